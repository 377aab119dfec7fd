#include "cli/convert_command.h"

#include <optional>

#include "codec/decoding_source.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/dest_addr.h"
#include "engine/file_error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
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

// One warning line per row with characters code page 932 lacks.
void WarnOfMissingCharacters(const std::vector<codec::MissingCharacters>& rows,
                             const std::string& input, std::ostream& err) {
  for (const codec::MissingCharacters& row : rows) {
    ShowLine(err, InputName(input) + ":" + std::to_string(row.row) +
                      ": warning: " + MissingCharactersMessage(row.characters));
  }
}

}  // namespace

int RunConvertCommand(const ConvertOptions& options, std::ostream& err) {
  StderrMessages messages(err);
  const std::string address = options.address.value_or(DefaultAddressText(options.profile));
  // Refused before anything is opened: any other text would stand for
  // $10000, where the board does not look.
  if (!ReadDestAddr(address)) {
    ShowLine(err, UnreadableAddressMessage(address));
    return kExitError;
  }
  try {
    // Read as the run goes: a large file is never held whole, unless it is
    // UTF-8, which is encoded whole.
    FileSource file(InputPath(options.input));
    std::optional<codec::DecodingSource> decoding;
    if (options.encoding != InputEncoding::ShiftJis) {
      decoding.emplace(file, options.encoding == InputEncoding::Utf8);
    }
    ProgramTextReader program(decoding ? static_cast<ByteSource&>(*decoding) : file);
    OutputFile output = OutputFile::Open(options.output.value_or(OutputPathFor(options.input)),
                                         InputPath(options.input), SpecialFiles::Allow);
    Outcome outcome = Outcome::Done;
    WriteAndClose(output, [&](ByteSink& sink) {
      outcome = RunConversion(program, options.profile, address, sink, messages).outcome;
    });
    if (decoding) WarnOfMissingCharacters(decoding->Missing(), options.input, err);
    messages.ShowMessage(OutcomeText(outcome));
    return outcome == Outcome::Done ? kExitDone : kExitInvalid;
  } catch (const FileError& error) {
    ShowError(err, error, options.input);
    return kExitError;
  }
}

}  // namespace tobrin::cli
