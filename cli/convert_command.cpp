#include "cli/convert_command.h"

#include "engine/conversion_run.h"
#include "engine/file_error.h"
#include "engine/messages.h"
#include "engine/output_path.h"
#include "engine/program_text.h"

namespace tobrin::cli {

namespace {

class StderrMessages : public MessageSink {
 public:
  explicit StderrMessages(std::ostream& err) : err_(err) {}
  void ShowMessage(std::string_view text) override {
    err_ << kProgramName << ": " << text << std::endl;
  }

 private:
  std::ostream& err_;
};

}  // namespace

int RunConvertCommand(const ConvertOptions& options, std::ostream& err) {
  StderrMessages messages(err);
  try {
    const ProgramText program = ProgramText::FromBytes(ReadWholeFile(options.input));
    const std::vector<std::string_view> lines = program.Lines();
    const std::string address =
        options.address.value_or(DefaultAddressText(options.profile));

    std::string outcome;
    if (options.output == "-") {
      OutputFile output = OutputFile::StandardOutput();
      outcome = RunConversion(lines, options.profile, address, output, messages);
    } else {
      const std::string outputPath = options.output.value_or(OutputPathFor(options.input));
      // Checked before the output is created: creating it would empty the source.
      if (NamesSameFile(outputPath, options.input)) {
        messages.ShowMessage(std::string(kSameFileMessage) + ": " + outputPath);
        return kExitError;
      }
      outcome = RunConversion(lines, options.profile, address, outputPath, messages);
    }
    messages.ShowMessage(outcome);
    return outcome == kOutcomeDone ? kExitDone : kExitInvalid;
  } catch (const FileError& error) {
    messages.ShowMessage(error.what());
    return kExitError;
  }
}

}  // namespace tobrin::cli
