#include "cli/convert_command.h"

#include "engine/conversion_run.h"
#include "engine/file_error.h"
#include "engine/messages.h"
#include "engine/output_path.h"
#include "engine/program_file_reader.h"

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
    ProgramFileReader program(InputPath(options.input));
    const std::string address =
        options.address.value_or(DefaultAddressText(options.profile));

    const bool toStandardOutput = options.output == "-";
    const std::string outputPath = options.output.value_or(OutputPathFor(options.input));
    // Checked before the output is created: creating it would empty the source.
    // Standard input redirected from the output file is caught here too.
    if (!toStandardOutput && NamesSameFile(outputPath, InputPath(options.input))) {
      messages.ShowMessage(std::string(kSameFileMessage) + ": " + outputPath);
      return kExitError;
    }
    OutputFile output =
        toStandardOutput ? OutputFile::StandardOutput() : OutputFile::Create(outputPath);
    const std::string outcome = RunConversion(program, options.profile, address, output, messages);
    messages.ShowMessage(outcome);
    return outcome == kOutcomeDone ? kExitDone : kExitInvalid;
  } catch (const FileError& error) {
    messages.ShowMessage(NameInput(error.what(), options.input));
    return kExitError;
  }
}

}  // namespace tobrin::cli
