/*
 * Turns the values behind each message into one finished string. A function picks its pattern
 * through the i18n calls, by count or by case, makes its numbers text with Number, GroupedCount or
 * DollarHex, passes paths and typed addresses through VisibleText, and hands pattern and values to
 * Format. Texts without values come straight from Translate. No state is kept here, so the
 * functions can be called in any order. Patterns and argument lists must agree in number and
 * order, as Format reports no mismatch and leaves the unmatched placeholder in the text.
 */
#include "engine/messages.h"

#include <cinttypes>
#include <cstdio>

#include "engine/text/visible_text.h"
#include "i18n/translate.h"

namespace tobrin {

using i18n::Translate;
using i18n::TranslateDesign;
using i18n::TranslatePlural;

// The fallback for sinks that do not override it: it works on the raw bytes and decodes no code
// page.
std::string MessageSink::QuoteProgramBytes(std::string_view bytes) const {
  return VisibleBytes(bytes);
}

std::string UnreadableAddressMessage(std::string_view text) {
  return Format(Translate("アドレス「%s」を読めません"), {VisibleText(text)});
}

std::string MissingCharactersMessage(std::string_view characters) {
  return Format(Translate("Shift_JIS にない文字「%s」は「?」になります"), {VisibleText(characters)});
}

// The window shows these as the design gives them; the command line speaks
// its run's language.
std::string CannotOpenMessage(std::string_view path) {
  return Format(TranslateDesign("ﾌｧｲﾙ %s は開けません"), {VisibleText(path)});
}

std::string CannotCreateMessage(std::string_view path) {
  return Format(TranslateDesign("ﾌｧｲﾙ %s を作成できません"), {VisibleText(path)});
}

std::string CannotWriteMessage(std::string_view path) {
  return Format(Translate("ﾌｧｲﾙ %s に書き込めません"), {VisibleText(path)});
}

namespace {

// Plain digits without grouping, so that a line number reads 1000 and not 1,000. Byte counts of
// written files use GroupedCount instead.
std::string Number(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string NoLineNumberWarning() { return Translate("no line number: the line is not stored"); }

// Any keptBytes below 255 selects the text about the double-byte character, so the caller must
// pass the length really kept. The plural form follows bytesLost, the second value, not keptBytes:
// 254 kept and 1 lost gives "cut at 254 bytes ... 1 byte lost".
std::string LineCutWarning(std::size_t keptBytes, std::size_t bytesLost, bool stringLeftOpen) {
  std::string text =
      keptBytes < 255
          ? Format(TranslatePlural("line cut at %s bytes to avoid splitting a double-byte "
                                   "character: %s byte lost",
                                   "line cut at %s bytes to avoid splitting a double-byte "
                                   "character: %s bytes lost",
                                   bytesLost),
                   {Number(keptBytes), Number(bytesLost)})
          : Format(TranslatePlural("line cut at %s bytes: %s byte lost",
                                   "line cut at %s bytes: %s bytes lost", bytesLost),
                   {Number(keptBytes), Number(bytesLost)});
  // A fragment that brings its own comma and blank, joined on after formatting; a translation of
  // it has to read on from either sentence above.
  if (stringLeftOpen) text += Translate(", and a string is left unclosed");
  return text;
}

// The 4096 is part of the text and not an argument: a change to the reader's limit has to be made
// in both plural forms here too.
std::string ReadCutWarning(std::size_t bytesLost) {
  return Format(TranslatePlural("line cut at 4096 bytes when the text was read: %s byte not read",
                                "line cut at 4096 bytes when the text was read: %s bytes not read",
                                bytesLost),
                {Number(bytesLost)});
}

std::string OutOfOrderWarning(std::uint32_t number, std::uint32_t earlier, std::size_t earlierRow) {
  // Both patterns take the same three values in the same order, so one argument list serves
  // either. An equal number is told as a repeat, any other as a line that follows the wrong one.
  return Format(number == earlier
                    ? Translate("line %s repeats line %s (row %s): the board keeps lines in "
                                "line-number order, so the program does not run as written")
                    : Translate("line %s follows line %s (row %s): the board keeps lines in "
                                "line-number order, so the program does not run as written"),
                {Number(number), Number(earlier), Number(earlierRow)});
}

std::string StoppedAtCtrlZWarning(std::size_t rowsNotConverted) {
  return Format(TranslatePlural("a Ctrl-Z ends the program here: %s row after it not converted",
                                "a Ctrl-Z ends the program here: %s rows after it not converted",
                                rowsNotConverted),
                {Number(rowsNotConverted)});
}

std::string EndsAtNulWarning(std::size_t bytesNotRead) {
  return Format(TranslatePlural("the text ends at a NUL byte: %s byte after it not read",
                                "the text ends at a NUL byte: %s bytes after it not read",
                                bytesNotRead),
                {Number(bytesNotRead)});
}

std::string CommentInRemWarning(std::string_view dropped) {
  return Format(Translate("an apostrophe in a REM statement starts a comment: \"%s\" dropped"),
                {dropped});
}

std::string NumberOnlyWarning() {
  return Translate("nothing but a line number: the line is not stored");
}

// The singular text has no placeholder, yet the count is passed all the same: Format ignores
// arguments that no placeholder asks for.
std::string TabInStringWarning(std::size_t tabs) {
  return Format(TranslatePlural("a tab in a string is stored as a blank",
                                "%s tabs in strings are stored as blanks", tabs),
                {Number(tabs)});
}

std::string NothingStoredWarning() {
  return Translate("no numbered line: the file holds only the end record");
}

std::string StoppedAtErrorWarning(std::size_t rowsNotConverted) {
  return Format(TranslatePlural("the conversion stops at this line: %s row after it not converted",
                                "the conversion stops at this line: %s rows after it not converted",
                                rowsNotConverted),
                {Number(rowsNotConverted)});
}

// This overload names the command-line option inside the text, so the wording has to follow if the
// option or its value is renamed. The overload with a key puts the caller's key name there
// instead.
std::string MaybeShiftJisWarning() {
  return Translate(
      "read as UTF-8, though every non-ASCII byte could also be Shift_JIS half-width "
      "katakana: if the text is Shift_JIS, convert it with --encoding shift_jis");
}

std::string MaybeShiftJisWarning(std::string_view key) {
  return Format(Translate("read as UTF-8, though every non-ASCII byte could also be Shift_JIS "
                          "half-width katakana: if the text is Shift_JIS, %s reads it as "
                          "Shift_JIS"),
                {key});
}

std::string KatakanaAsShiftJisNote() {
  return Translate(
      "read as Shift_JIS, as every non-ASCII byte could be Shift_JIS half-width katakana and "
      "the text read as UTF-8 holds characters Shift_JIS lacks: if the text is UTF-8, convert it "
      "with --encoding utf-8");
}

std::string KatakanaAsShiftJisNote(std::string_view key) {
  return Format(Translate("read as Shift_JIS, as every non-ASCII byte could be Shift_JIS "
                          "half-width katakana and the text read as UTF-8 holds characters "
                          "Shift_JIS lacks: if the text is UTF-8, %s reads it as UTF-8"),
                {key});
}

std::string ReadAsNote(std::string_view encoding) {
  return Format(Translate("read as %s"), {encoding});
}

std::string TargetNotStoredWarning(std::string_view reference, std::string_view number,
                                   UnstoredLine why, std::size_t row) {
  // There is no default label, so a compiler that checks switches over enums can point out a new
  // reason that has no text. The row is used wherever a line exists; for NoSuchLine it is ignored.
  switch (why) {
    case UnstoredLine::NoSuchLine:
      return Format(Translate("%s: there is no line %s"), {reference, number});
    case UnstoredLine::CommentOnly:
      return Format(Translate("%s: line %s (row %s) holds only a comment, so nothing is stored for it"),
                    {reference, number, Number(row)});
    case UnstoredLine::NumberOnly:
      return Format(
          Translate("%s: line %s (row %s) holds nothing after its number, so nothing is stored for it"),
          {reference, number, Number(row)});
    case UnstoredLine::Refused:
      return Format(Translate("%s: line %s (row %s) was refused, so it is not stored"),
                    {reference, number, Number(row)});
    // Leaves the switch for the return below it, which also gives the function a result on every
    // path.
    case UnstoredLine::NotConverted:
      break;
  }
  return Format(Translate("%s: line %s (row %s) is not stored: the conversion stopped before it"),
                {reference, number, Number(row)});
}

std::string PastAddressLimitWarning(std::uint32_t limit, std::uint32_t lastAddress,
                                    bool limitIsMemoryEnd) {
  // limit is the first address that does not fit, while the text names the last one that does:
  // 0x1000000 is shown as $FFFFFF. A limit of 0 would wrap round to $FFFFFFFF, so it must be above
  // 0.
  return Format(limitIsMemoryEnd ? Translate("the image runs past %s to %s, which does not fit the H8/3664")
                   : Translate("the image runs past %s to %s, beyond the 24-bit addresses of S2 "
                               "records"),
                {DollarHex(limit - 1), DollarHex(lastAddress)});
}

std::string DecimalAddressWarning(std::string_view text, std::uint32_t decimal, std::uint32_t hex) {
  const std::string asHex = DollarHex(hex);
  // asHex starts with "$", which substr(1) drops to build the other spelling: "$4000" gives
  // "0x4000". For a typed 4000 the decimal reading is shown as $0FA0.
  return Format(Translate("address %s is read as decimal (%s); write %s or %s for hexadecimal"),
                {VisibleText(text), DollarHex(decimal), asHex, "0x" + asHex.substr(1)});
}

std::string DollarTakenWarning(std::string_view text) {
  return Format(Translate("address %s is read as 0: a shell may have taken a $ and the digit after "
                          "it ($4000 unquoted arrives as 000); quote it as '$4000', or write "
                          "0x4000"),
                {VisibleText(text)});
}

// The plural form is chosen from the number itself, as the grouped text, such as "1,234", is only
// for display.
std::string WrittenNote(std::string_view name, std::size_t bytes) {
  return Format(TranslatePlural("%s: %s byte written", "%s: %s bytes written", bytes),
                {VisibleText(name), GroupedCount(bytes)});
}

std::string WrittenToStandardOutputNote(std::size_t bytes) {
  return Format(TranslatePlural("%s byte written to standard output",
                                "%s bytes written to standard output", bytes),
                {GroupedCount(bytes)});
}

// Only words the outcome: previousKept must tell what has already happened to the file, as nothing
// is kept or removed here.
std::string NotWrittenNote(std::string_view name, bool previousKept) {
  return Format(previousKept
                    ? Translate("%s not written: the result is invalid; the previous file is kept")
                    : Translate("%s not written: the result is invalid; no file was made"),
                {VisibleText(name)});
}

std::string InvalidWrittenNote(std::string_view name, std::size_t bytes) {
  return Format(TranslatePlural("%s: %s byte written, though the result is invalid",
                                "%s: %s bytes written, though the result is invalid", bytes),
                {VisibleText(name), GroupedCount(bytes)});
}

std::string GroupedCount(std::uintmax_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so an insertion never shifts the places still to be handled: 1234567
  // becomes 1234,567 with at = 7, then 1,234,567 with at = 4. Stopping at 3 keeps a comma from the
  // front of 123,456.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

std::string AddressHint() {
  return Translate(
      "Load address: hexadecimal after $ or 0x ($4000, 0x4000) or decimal (16384); "
      "blanks before and after it are ignored");
}

// Makes a single pass over the pattern and copies the values into a new string. The views in args
// are not kept, so callers may pass temporaries such as Number(n), which live until the call's
// full expression ends.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text;
  std::size_t next = 0;  // the argument a plain "%s" takes
  for (std::size_t from = 0;;) {
    const std::size_t at = pattern.find('%', from);
    if (at == std::string_view::npos) {
      text.append(pattern.substr(from));
      return text;
    }
    text.append(pattern.substr(from, at - from));
    // "%s", or "%N$s" for the Nth argument (from 1), as a translation that
    // puts the values in another order writes them.
    std::size_t end = at + 1;
    // A plain "%s" uses this index as it is; a positional one replaces it below and leaves next
    // alone. With the values a and b, "%2$s %s" therefore gives "b a".
    std::size_t index = next;
    bool positional = false;
    if (end < pattern.size() && pattern[end] >= '1' && pattern[end] <= '9') {
      std::size_t number = 0;
      // The bound stops the loop once number reaches 100, so a long run of digits cannot overflow
      // it; a further digit then fails the test for "$". As the first digit is 1 to 9, number - 1
      // cannot wrap below zero.
      while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' && number < 100) {
        number = number * 10 + static_cast<std::size_t>(pattern[end++] - '0');
      }
      positional = end < pattern.size() && pattern[end] == '$';
      if (positional) {
        index = number - 1;
        ++end;
      }
    }
    // The middle test refuses digits without a "$": "%5s" is no placeholder. The last one catches
    // both too few arguments and a position that is too high.
    if (end < pattern.size() && pattern[end] == 's' && (positional || end == at + 1) &&
        index < args.size()) {
      // The value goes to the output and the search goes on in the pattern, so a "%s" inside a
      // file name is not replaced.
      text.append(args.begin()[index]);
      if (!positional) ++next;
      from = end + 1;
    } else {
      // Not a value this call has: kept as written.
      text.push_back('%');
      // Goes on right behind the "%", so the characters after it are looked at again as pattern
      // text. "%%" is thus no escape: "%%s" gives a "%" and then the value.
      from = at + 1;
    }
  }
}

std::string DollarHex(std::uint32_t address) { return "$" + HexDigits(address); }

std::string HexDigits(std::uint64_t value) {
  char digits[24];
  // Four is a minimum width: 4000 gives 0FA0, and larger values take more digits. A 64-bit value
  // needs at most 16 digits and the closing NUL, which fits in the 24 characters.
  std::snprintf(digits, sizeof digits, "%04" PRIX64, value);
  return digits;
}

}  // namespace tobrin
