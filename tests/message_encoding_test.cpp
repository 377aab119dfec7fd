// The messages' UTF-8 in the encoding the user reads: every character the
// encoding has as its bytes, any other as a visible escape, line ends as
// the system writes them.

#include "engine/io/message_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrin {
namespace {

#if defined(_WIN32)
const std::string kShiftJis = "932", kUtf8 = "65001", kLatin = "1252";
#else
const std::string kShiftJis = "SHIFT_JIS", kUtf8 = "UTF-8", kLatin = "ISO-8859-1";
#endif

TEST(MessageEncoding, WritesWhatTheEncodingHasAndEscapesTheRest) {
  const struct {
    std::string name;
    bool crLf;
    std::string utf8;
    std::string expected;
  } cases[] = {
      // ﾌｧｲﾙ 日本語: half-width katakana and kanji.
      {kShiftJis, false,
       "\xEF\xBE\x8C\xEF\xBD\xA7\xEF\xBD\xB2\xEF\xBE\x99 \xE6\x97\xA5\xE6\x9C\xAC\n",
       "\xCC\xA7\xB2\xD9 \x93\xFA\x96\x7B\n"},
      // é and an emoji are not Shift_JIS; the text around them is kept.
      {kShiftJis, false, "a\xC3\xA9\xE3\x83\x86\xF0\x9F\x98\x80z", "a\\u00E9\x83\x65\\U0001F600z"},
      // A byte that is no UTF-8 stays visible, as VisibleText shows it.
      {kShiftJis, false, "\xFF\xE3\x83", "\\xFF\\xE3\\x83"},
      {kShiftJis, true, "one\ntwo\n", "one\r\ntwo\r\n"},
      {kLatin, false, "caf\xC3\xA9 \xE3\x83\x86", "caf\xE9 \\u30C6"},
      {kUtf8, false, "\xE3\x83\x86\xF0\x9F\x98\x80\n", "\xE3\x83\x86\xF0\x9F\x98\x80\n"},
      {kUtf8, true, "\xE3\x83\x86\n", "\xE3\x83\x86\r\n"},
      {kUtf8, false, "\xFF", "\\xFF"},
      // An encoding the system does not know writes UTF-8.
      {"no-such-encoding", false, "\xE3\x83\x86\n", "\xE3\x83\x86\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + (c.crLf ? " CR LF: " : ": ") + c.utf8);
    const MessageEncoding encoding(c.name, c.crLf);
    EXPECT_EQ(encoding.Encode(c.utf8), c.expected);
    EXPECT_EQ(encoding.KeepsText(), c.name != kShiftJis && c.name != kLatin && !c.crLf);
  }
}

#if !defined(_WIN32)
// An encoding with shift states goes back to ASCII before an escape, so
// that the escape reads as the characters it is.
TEST(MessageEncoding, ShiftStatesEndBeforeAnEscape) {
  const MessageEncoding jis("ISO-2022-JP");
  EXPECT_EQ(jis.Encode("\xE3\x83\x86\xC3\xA9"), "\x1B$B%F\x1B(B\\u00E9");
}
#endif

}  // namespace
}  // namespace tobrin
