#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "i18n/translate.h"

// Every text the engine shows to the user, in UTF-8.
namespace tobrin {

inline constexpr std::string_view kOutcomeDone = i18n::N_("convert done.");
inline constexpr std::string_view kOutcomeInvalid = i18n::N_("convert result is invalid.");

inline constexpr std::string_view kLineNumberMessage =
    i18n::N_("行番号が不正です。変換結果は正しくありません");
inline constexpr std::string_view kAddressMessage =
    i18n::N_("アドレスが不正です。変換結果は正しくありません");
// How messages name standard input when it is read as a file.
inline constexpr std::string_view kStandardInputName = "(standard input)";
inline constexpr std::string_view kStandardOutputName = "(standard output)";
inline constexpr std::string_view kSameFileMessage = i18n::N_("出力先が入力ファイルと同じです");

// "アドレス「%s」を読めません": an address text that is not a number.
std::string UnreadableAddressMessage(std::string_view text);
// "Shift_JIS にない文字「%s」は「?」になります": characters of a row that
// code page 932 lacks.
std::string MissingCharactersMessage(std::string_view characters);

// Each "%s" text names a path.
std::string CannotOpenMessage(std::string_view path);    // "ﾌｧｲﾙ %s は開けません"
std::string CannotCreateMessage(std::string_view path);  // "ﾌｧｲﾙ %s を作成できません"
std::string CannotWriteMessage(std::string_view path);   // "ﾌｧｲﾙ %s に書き込めません"

// Where in the program text something was found: the row (1-based position
// of the line in the text, as an editor shows it; 0 for none, as for the end
// record) and the line number written on it, when it has one.
struct SourcePlace {
  std::size_t row = 0;
  std::optional<std::uint32_t> lineNumber;

  bool operator==(const SourcePlace&) const = default;
};

// What a run or a reader did to the text that the user may not expect. None
// changes the run's outcome or its output.
enum class WarningKind {
  NoLineNumber,     // a line with content but no number: not stored
  LineCut,          // a prepared line cut at 255 bytes (254 before a double-byte character)
  ReadCut,          // a line cut at 4096 bytes when the text was read
  OutOfOrder,       // a line number not above every one stored before it
  StoppedAtCtrlZ,   // a Ctrl-Z ended the conversion with lines still to come
  EndsAtNul,        // the text ended at a NUL byte with bytes after it
  CommentInRem,     // an apostrophe inside a REM statement cut the line
  MissingCharacter, // characters the code page lacks, written as "?"
  NumberOnly,       // a row of nothing but a line number: not stored
  TabInString,      // tabs inside a string literal, stored as blanks
  NothingStored,    // no line was stored: the image is the end record alone
  StoppedAtError,   // a refused line ended the conversion with lines still to come
  PastAddressLimit, // the image runs past the last address the CPU type takes
  MaybeShiftJis,    // read as UTF-8, though its bytes read as Shift_JIS half-width katakana
  DecimalAddress,   // an address of digits alone, read as decimal, that looks hexadecimal
  TargetNotStored,  // a GOTO, GOSUB, THEN... to a line number that no line stored holds
  DollarTaken,      // an address of zeros alone, what a shell leaves of an unquoted $4000
};

// Why no line was stored under a number that a reference names.
enum class UnstoredLine : std::uint8_t {
  NoSuchLine,    // no line has it
  CommentOnly,   // its line holds only a comment
  NumberOnly,    // its line holds nothing behind its number
  Refused,       // its line was refused (its number, or an address)
  NotConverted,  // the conversion stopped before its line
};

struct Warning {
  SourcePlace place;
  WarningKind kind;
  std::string text;  // UTF-8, without the place
};

// Shows one message and returns when the user has seen it. The window shows a
// modal box, the command line prints a line, tests record.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(std::string_view text) = 0;
  // The same for a message that belongs to a place in the text.
  virtual void ShowMessageAt(std::string_view text, const SourcePlace& /*place*/) {
    ShowMessage(text);
  }
  // A warning: shown or listed, never waited for.
  virtual void Warn(const Warning& /*warning*/) {}
  // The program's own bytes (code page 932) as a message quotes them, safe
  // to print (VisibleText). A front end decodes them into its text; where
  // nothing can, each byte beyond ASCII shows as "\xNN".
  virtual std::string QuoteProgramBytes(std::string_view bytes) const;
};

// The texts of the warnings.
std::string NoLineNumberWarning();
// keptBytes is 255, or 254 where a double-byte character would be split.
std::string LineCutWarning(std::size_t keptBytes, std::size_t bytesLost, bool stringLeftOpen);
std::string ReadCutWarning(std::size_t bytesLost);
std::string OutOfOrderWarning(std::uint32_t number, std::uint32_t earlier, std::size_t earlierRow);
std::string StoppedAtCtrlZWarning(std::size_t rowsNotConverted);
std::string EndsAtNulWarning(std::size_t bytesNotRead);
std::string CommentInRemWarning(std::string_view dropped);
std::string NumberOnlyWarning();
std::string TabInStringWarning(std::size_t tabs);
std::string NothingStoredWarning();
std::string StoppedAtErrorWarning(std::size_t rowsNotConverted);
// A text read as UTF-8 whose bytes beyond ASCII are all Shift_JIS half-width
// katakana: how to read it as Shift_JIS, on the command line or, in the
// window, with the key that reads the file again in the other encoding.
std::string MaybeShiftJisWarning();
std::string MaybeShiftJisWarning(std::string_view key);
// A valid UTF-8 text read as Shift_JIS, as its bytes beyond ASCII are all
// half-width katakana and its UTF-8 holds characters Shift_JIS lacks: why,
// and how to read it as UTF-8 (on the command line, or with the key).
std::string KatakanaAsShiftJisNote();
std::string KatakanaAsShiftJisNote(std::string_view key);
// "read as UTF-8": encoding names how the program text was read.
std::string ReadAsNote(std::string_view encoding);
// reference is the keyword and the target as written ("GOSUB 100"), number
// the target's number; row is the row of the line that was not stored.
std::string TargetNotStoredWarning(std::string_view reference, std::string_view number,
                                   UnstoredLine why, std::size_t row);
// limit is the first address the CPU type cannot take; lastAddress the last
// byte of the image; limitIsMemoryEnd whether the limit is the board's
// memory (H8/3664) rather than the records' addresses.
std::string PastAddressLimitWarning(std::uint32_t limit, std::uint32_t lastAddress,
                                    bool limitIsMemoryEnd);

// pattern with each "%s" replaced by the next of args, in order, and each
// "%N$s" by the Nth (from 1); one without an argument stays. The texts keep
// their words and their values apart, and a translation may put the values
// in the order its language needs ("%2$s ... %1$s").
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// "address 4000 is read as decimal ($0FA0); write $4000 or 0x4000 for
// hexadecimal": text is the address as typed, decimal its value, hex what its
// digits give when read as hexadecimal.
std::string DecimalAddressWarning(std::string_view text, std::uint32_t decimal, std::uint32_t hex);

// "address 000 is read as 0: a shell may have taken ...": text is the
// address as typed, zeros alone.
std::string DollarTakenWarning(std::string_view text);

// The output's fate, as the front ends tell it. name is the file as the user
// knows it.
std::string WrittenNote(std::string_view name, std::size_t bytes);  // "prog.mot: 1,234 bytes written"
std::string WrittenToStandardOutputNote(std::size_t bytes);
// An invalid result not put in place: "prog.mot not written: the result is
// invalid", and whether a previous file was there and is kept.
std::string NotWrittenNote(std::string_view name, bool previousKept);
// An invalid result written all the same (where it cannot be taken back, or
// when asked to).
std::string InvalidWrittenNote(std::string_view name, std::size_t bytes);

// The count with its thousands grouped: "1,234,567".
std::string GroupedCount(std::uintmax_t count);

// How an address is typed, for the window's address field.
std::string AddressHint();

// "$4000": an address as the address field writes it.
std::string DollarHex(std::uint32_t address);

// value as at least four upper-case hexadecimal digits ("0FA0"), as every
// address a message names is written.
std::string HexDigits(std::uint64_t value);

}  // namespace tobrin
