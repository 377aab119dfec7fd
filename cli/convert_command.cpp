#include "cli/convert_command.h"

#include "engine/convert/conversion_run.h"
#include "engine/file_error.h"
#include "engine/messages.h"
#include "engine/io/output_path.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/text/program_text_reader.h"

namespace tobrin::cli {

namespace {

class StderrMessages : public MessageSink {
 public:
  explicit StderrMessages(std::ostream& err) : err_(err) {}
  void ShowMessage(std::string_view text) override { ShowLine(err_, text); }

 private:
  std::ostream& err_;
};

}  // namespace

int RunConvertCommand(const ConvertOptions& options, std::ostream& err) {
  StderrMessages messages(err);
  try {
    // Read as the run goes: a large file is never held whole.
    FileSource file(InputPath(options.input));
    ProgramTextReader program(file);
    const std::string address =
        options.address.value_or(DefaultAddressText(options.profile));
    OutputFile output = OutputFile::Open(options.output.value_or(OutputPathFor(options.input)),
                                         InputPath(options.input), SpecialFiles::Allow);
    Outcome outcome = Outcome::Done;
    WriteAndClose(output, [&](ByteSink& sink) {
      outcome = RunConversion(program, options.profile, address, sink, messages).outcome;
    });
    messages.ShowMessage(OutcomeText(outcome));
    return outcome == Outcome::Done ? kExitDone : kExitInvalid;
  } catch (const FileError& error) {
    ShowError(err, error, options.input);
    return kExitError;
  }
}

}  // namespace tobrin::cli
