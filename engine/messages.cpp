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

std::string LineCutWarning(std::size_t charactersLost, bool stringLeftOpen) {
  std::string text = "line cut at 255 characters: " +
                     Count(charactersLost, "character", "characters") + " lost";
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
