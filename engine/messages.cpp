#include "engine/messages.h"

namespace tobrin {

namespace {

std::string NamePath(std::string_view before, std::string_view path, std::string_view after) {
  std::string text;
  text.reserve(before.size() + path.size() + after.size());
  text.append(before).append(path).append(after);
  return text;
}

}  // namespace

std::string UnreadableAddressMessage(std::string_view text) {
  return NamePath("アドレス「", text, "」を読めません");
}

std::string MissingCharactersMessage(std::string_view characters) {
  return NamePath("Shift_JIS にない文字「", characters, "」は「?」になります");
}

std::string CannotOpenMessage(std::string_view path) {
  return NamePath("ﾌｧｲﾙ ", path, " は開けません");
}

std::string CannotCreateMessage(std::string_view path) {
  return NamePath("ﾌｧｲﾙ ", path, " を作成できません");
}

std::string CannotWriteMessage(std::string_view path) {
  return NamePath("ﾌｧｲﾙ ", path, " に書き込めません");
}

namespace {

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string NoLineNumberWarning() { return "no line number: the line is not stored"; }

std::string LineCutWarning(std::size_t keptBytes, std::size_t bytesLost, bool stringLeftOpen) {
  std::string text = "line cut at " + std::to_string(keptBytes) + " bytes";
  if (keptBytes < 255) text += ", not to split a double-byte character";
  text += ": " + Count(bytesLost, "byte", "bytes") + " lost";
  if (stringLeftOpen) text += ", and a string is left unclosed";
  return text;
}

std::string ReadCutWarning(std::size_t bytesLost) {
  return "line cut at 4096 bytes when the text was read: " + Count(bytesLost, "byte", "bytes") +
         " not read";
}

std::string OutOfOrderWarning(std::uint32_t number, std::uint32_t earlier, std::size_t earlierRow) {
  return "line " + std::to_string(number) + (number == earlier ? " repeats" : " follows") +
         " line " + std::to_string(earlier) + " of row " + std::to_string(earlierRow) +
         ": the board keeps its lines in ascending order, so the program does not run as "
         "written";
}

std::string StoppedAtCtrlZWarning(std::size_t rowsNotConverted) {
  return "a Ctrl-Z ends the program here: " + Count(rowsNotConverted, "row", "rows") +
         " after it not converted";
}

std::string EndsAtNulWarning(std::size_t bytesNotRead) {
  return "the text ends at a NUL byte: " + Count(bytesNotRead, "byte", "bytes") +
         " after it not read";
}

std::string CommentInRemWarning(std::string_view dropped) {
  return "an apostrophe in a REM statement starts a comment: \"" + std::string(dropped) +
         "\" dropped";
}

std::string NumberOnlyWarning() { return "nothing but a line number: the line is not stored"; }

std::string TabInStringWarning(std::size_t tabs) {
  return tabs == 1 ? "a tab in a string is stored as a blank"
                   : std::to_string(tabs) + " tabs in strings are stored as blanks";
}

std::string NothingStoredWarning() {
  return "no numbered line: the file holds only the end record";
}

std::string StoppedAtErrorWarning(std::size_t rowsNotConverted) {
  return "the conversion stops at this line: " + Count(rowsNotConverted, "row", "rows") +
         " after it not converted";
}

std::string MaybeShiftJisWarning() {
  return "read as UTF-8, yet every byte beyond ASCII is a Shift_JIS half-width katakana: "
         "if the text is Shift_JIS, convert it with --encoding shift_jis";
}

std::string ReadAsNote(std::string_view encoding) { return Format("read as %s", {encoding}); }

std::string PastAddressLimitWarning(std::uint32_t limit, std::uint32_t lastAddress, bool h8) {
  return "the image runs past " + DollarHex(limit - 1) + " to " + DollarHex(lastAddress) +
         (h8 ? ", which H8/3664 cannot take" : ", beyond the 24-bit addresses of S2 records");
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text;
  auto arg = args.begin();
  for (std::size_t from = 0;;) {
    const std::size_t at = pattern.find("%s", from);
    if (at == std::string_view::npos || arg == args.end()) {
      text.append(pattern.substr(from));
      return text;
    }
    text.append(pattern.substr(from, at - from)).append(*arg++);
    from = at + 2;
  }
}

std::string AddressHint() {
  return "Load address: hexadecimal after $ or 0x ($4000, 0x4000) or decimal (16384); "
         "blanks before and after it are ignored";
}

std::string DollarHex(std::uint32_t address) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[address & 15]);
    address >>= 4;
  } while (address != 0 || digits.size() < 4);
  return "$" + digits;
}

}  // namespace tobrin
