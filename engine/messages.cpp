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

}  // namespace tobrin
