#pragma once

#include <string>
#include <string_view>

// Every text the engine shows to the user, in UTF-8.
namespace tobrin {

inline constexpr std::string_view kOutcomeDone = "convert done.";
inline constexpr std::string_view kOutcomeInvalid = "convert result is invalid.";

inline constexpr std::string_view kLineNumberMessage =
    "行番号が不正です。変換結果は正しくありません";
inline constexpr std::string_view kAddressMessage =
    "アドレスが不正です。変換結果は正しくありません";
inline constexpr std::string_view kSameFileMessage = "出力先が入力ファイルと同じです";

// "アドレス「%s」を読めません": an address text that is not a number.
std::string UnreadableAddressMessage(std::string_view text);
// "Shift_JIS にない文字「%s」は「?」になります": characters of a row that
// code page 932 lacks.
std::string MissingCharactersMessage(std::string_view characters);

// Each "%s" text names a path.
std::string CannotOpenMessage(std::string_view path);    // "ﾌｧｲﾙ %s は開けません"
std::string CannotCreateMessage(std::string_view path);  // "ﾌｧｲﾙ %s を作成できません"
std::string CannotWriteMessage(std::string_view path);   // "ﾌｧｲﾙ %s に書き込めません"

// Shows one message and returns when the user has seen it. The window shows a
// modal box, the command line prints a line, tests record.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(std::string_view text) = 0;
};

}  // namespace tobrin
