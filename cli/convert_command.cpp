#include "cli/convert_command.h"

#include <optional>

#include "cli/diagnostics.h"
#include "codec/decoded_lines.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/dest_addr.h"
#include "engine/error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
#include "engine/text/byte_search.h"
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

// Watches the bytes of a text as they are read: whether every byte beyond
// ASCII, up to the first NUL, is one Shift_JIS keeps for a half-width
// katakana. Such a text can be valid UTF-8 by chance (ﾃｽ, C3 BD, reads as
// "ý"), where a UTF-8 Japanese text has the bytes of three-byte sequences.
class KatakanaWatch : public ByteSource {
 public:
  explicit KatakanaWatch(ByteSource& source) : source_(source) {}

  std::size_t Read(char* buffer, std::size_t count) override {
    const std::size_t read = source_.Read(buffer, count);
    // Once a byte of another kind is seen, or the text has ended, the answer
    // is known: the rest of the text passes unread, as it does on most texts.
    const std::string_view bytes(buffer, read);
    for (std::size_t i = FindNulOrBeyondAscii(bytes, 0); i < read && !ended_ && !other_;
         i = FindNulOrBeyondAscii(bytes, i + 1)) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0) {
        ended_ = true;
      } else {
        beyondAscii_ = true;
        if (byte < 0xA1 || byte > 0xDF) other_ = true;
      }
    }
    return read;
  }
  std::size_t BytesLeft() const override { return source_.BytesLeft(); }

  bool OnlyKatakana() const { return beyondAscii_ && !other_; }

 private:
  ByteSource& source_;
  bool ended_ = false;
  bool beyondAscii_ = false;
  bool other_ = false;
};

// Where the records went.
std::string WhereWrittenNote(const OutputFile& output, const std::string& destination,
                             std::size_t written, Outcome outcome) {
  const bool toStandardOutput = output.WritesInPlace() && destination == "-";
  if (outcome == Outcome::Invalid) {
    return InvalidWrittenNote(toStandardOutput ? std::string_view(kStandardOutputName) : destination,
                              written);
  }
  return toStandardOutput ? WrittenToStandardOutputNote(written)
                          : WrittenNote(destination, written);
}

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
  if (const std::optional<std::string> warning = WarningForDecimalAddress(addressText)) {
    messages.Warn({{}, WarningKind::DecimalAddress, *warning});
  }
  try {
    // Read as the run goes: a large file is never held whole, unless it is
    // UTF-8, which is encoded whole.
    FileSource file = OpenInput(options.input);
    std::optional<codec::TextEncoding> encoding;
    if (options.encoding == InputEncoding::ShiftJis) encoding = codec::TextEncoding::ShiftJis;
    if (options.encoding == InputEncoding::Utf8) encoding = codec::TextEncoding::Utf8;
    KatakanaWatch watch(file);
    codec::DecodedLines program(watch, encoding);
    const std::string destination = options.output.value_or(OutputPathFor(options.input));
    OutputFile output = OutputFile::Open(destination, file, NonRegularFiles::Allow);
    RunResult result;
    std::size_t written = 0;
    // A result known to be wrong does not take the place of the previous
    // file, which may be the last one that worked.
    const bool kept = WriteAndCloseIf(output, [&](ByteSink& sink) {
      CountingSink counted(sink);
      result = RunConversion(cpu, *address, program, counted, messages);
      written = counted.Count();
      return result.outcome == Outcome::Done || options.keepInvalid;
    });
    const codec::TextEncoding read = program.Encoding();
    // Chosen by the rule, not by the user: the rule may have guessed wrong.
    if (read == codec::TextEncoding::Utf8 && !encoding && watch.OnlyKatakana()) {
      messages.Warn({{}, WarningKind::MaybeShiftJis, MaybeShiftJisWarning()});
    }
    messages.Note(ReadAsNote(codec::EncodingName(read)) + "; " + SummaryText(result, cpu));
    if (const std::optional<std::string> tooLarge = TooLargeText(result, cpu)) {
      messages.Note(*tooLarge);
    }
    if (kept || output.WritesInPlace()) {
      messages.Note(WhereWrittenNote(output, destination, written, result.outcome));
    } else {
      // Said under --quiet too: the file the user may look for is not new.
      ShowLine(err, NotWrittenNote(destination, output.ReplacesFile()));
    }
    messages.ShowMessage(OutcomeText(result.outcome));
    if (result.outcome == Outcome::Invalid) return kExitInvalid;
    if (options.strict && messages.Warnings() > 0) {
      // The last line says why the status is 1, under --quiet too.
      const std::size_t count = messages.Warnings();
      ShowLine(err, Format(i18n::TranslatePlural("convert failed: %s warning under --strict",
                                                 "convert failed: %s warnings under --strict",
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
