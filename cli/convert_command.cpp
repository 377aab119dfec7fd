#include "cli/convert_command.h"

#include <optional>

#include "cli/diagnostics.h"
#include "codec/decoded_lines.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/run_report.h"
#include "engine/convert/dest_addr.h"
#include "engine/error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin::cli {

namespace {

// Every message and warning as one line, named by the input and its row as
// compilers name theirs: "prog.txt:12: warning: ...".
class StderrMessages : public MessageSink {
 public:
  StderrMessages(std::ostream& err, std::string file, bool quiet)
      : err_(err), file_(std::move(file)), quiet_(quiet) {}

  // The run's messages (and the outcome) are the design's texts, which the
  // command line speaks in its run's language.
  void ShowMessage(std::string_view text) override { ShowLine(err_, Design(text)); }
  void ShowMessageAt(std::string_view text, const SourcePlace& place) override {
    ShowAt(err_, file_, place.row, {}, std::string(i18n::ErrorTag()) + Design(text));
  }
  void Warn(const Warning& warning) override {
    ++warnings_;
    if (!quiet_) ShowAt(err_, file_, warning.place.row, "warning", warning.text);
  }
  std::string QuoteProgramBytes(std::string_view bytes) const override {
    return codec::QuotedProgramText(bytes);
  }
  void Note(std::string_view text) {
    if (!quiet_) ShowAt(err_, file_, 0, "note", text);
  }

  std::size_t Warnings() const { return warnings_; }
  const std::string& File() const { return file_; }

 private:
  static std::string Design(std::string_view text) {
    return i18n::TranslateDesign(std::string(text).c_str());
  }

  std::ostream& err_;
  std::string file_;
  bool quiet_;
  std::size_t warnings_ = 0;
};

}  // namespace

int RunConvertCommand(const ConvertOptions& options, std::ostream& err) {
  StderrMessages messages(err, InputName(options.input), options.quiet);
  const CpuTraits& cpu = TraitsOf(options.profile);
  const std::string addressText = options.address.value_or(cpu.defaultAddressText);
  // Refused before anything is opened.
  const std::optional<std::int32_t> address = ReadDestAddr(addressText);
  if (!address) {
    ShowErrorLine(err, UnreadableAddressMessage(addressText));
    return kExitError;
  }
  if (const std::optional<Warning> warning = AddressWarning(addressText)) messages.Warn(*warning);
  try {
    // Read as the run goes: a large file is never held whole, unless it is
    // UTF-8, which is encoded whole.
    FileSource file = OpenInput(options.input);
    codec::DecodedLines program(file, ReadingEncoding(options.encoding));
    const std::string destination = options.output.value_or(OutputPathFor(options.input));
    OutputFile output = OutputFile::Open(destination, file, NonRegularFiles::Allow);
    FinishedRun result;
    // A result known to be wrong does not take the place of the previous
    // file, which may be the last one that worked.
    const bool kept = WriteAndCloseIf(output, [&](ByteSink& sink) {
      result = RunConversion(cpu, *address, program, sink, messages);
      return result.outcome == Outcome::Done || options.keepInvalid;
    });
    const bool written = kept || output.WritesInPlace();
    const RunReport report =
        ReportRun(result, {.name = destination,
                           .standardOutput = output.WritesInPlace() && destination == "-",
                           .written = written,
                           .previousKept = output.ReplacesFile()});
    const codec::TextEncoding read = program.Encoding();
    // Half-width katakana alone: the rule chose, not the user, and may have
    // chosen wrong.
    if (program.Katakana() == codec::KatakanaReading::KeptUtf8) {
      messages.Warn({{}, WarningKind::MaybeShiftJis, MaybeShiftJisWarning()});
    } else if (program.Katakana() == codec::KatakanaReading::ShiftJis) {
      messages.Note(KatakanaAsShiftJisNote());
    }
    // TRANSLATORS: the encoding read ("read as UTF-8"), then the summary.
    messages.Note(Format(i18n::Translate("%s; %s"),
                         {ReadAsNote(codec::EncodingName(read)), report.summary}));
    if (report.tooLarge) messages.Note(*report.tooLarge);
    if (written) {
      messages.Note(report.destination);
    } else {
      // Said under --quiet too: the file the user may look for is not new.
      ShowLine(err, report.destination);
    }
    messages.ShowMessage(report.outcome);
    if (result.outcome == Outcome::Invalid) return kExitInvalid;
    if (options.strict && messages.Warnings() > 0) {
      // The last line says why the status is 1, under --quiet too.
      const std::size_t count = messages.Warnings();
      ShowLine(err, Format(i18n::TranslatePlural("conversion failed: %s warning with --strict",
                                                 "conversion failed: %s warnings with --strict",
                                                 count),
                           {std::to_string(count)}));
      return kExitInvalid;
    }
    return kExitDone;
  } catch (const Error& error) {
    ShowError(err, error, messages.File());
    return kExitError;
  }
}

}  // namespace tobrin::cli
