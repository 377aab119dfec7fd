// Quoted texts are printed as one line that cannot steer the terminal.

#include "engine/text/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrin {
namespace {

TEST(VisibleText, ShowsControlsAsEscapesAndKeepsTheRest) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"10 PRINT \"テスト\" ｱｲ", "10 PRINT \"テスト\" ｱｲ"},
      {"é€😀 \\x41", "é€😀 \\x41"},
      // C0 and DEL: a title and a clear screen, a bell, line ends, a tab.
      {"x'\x1B]0;PWNED\x07\x1B[2J", "x'\\x1B]0;PWNED\\x07\\x1B[2J"},
      {"0x4000\r", "0x4000\\r"},
      {"a\nb\tc\x7F", "a\\nb\\tc\\x7F"},
      {std::string("a\0b", 3), "a\\x00b"},
      // C1 controls, the separators that break a line, the bidirectional ones.
      {"\xC2\x85\xC2\x9B" "2J", "\\u0085\\u009B2J"},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
      {"\xE2\x80\xAEtxt.exe", "\\u202Etxt.exe"},
      {"\xE2\x81\xA6\xE2\x81\xA9\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "\\u2066\\u2069\\u200E\\u200F\\u061C"},
      // Bytes that are not UTF-8: Shift_JIS, a cut sequence, an overlong form,
      // a surrogate.
      {"\x83\x65\x83\x58", "\\x83e\\x83X"},
      {"a\xE3\x83", "a\\xE3\\x83"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleText(c.text), c.shown) << testing::PrintToString(c.text);
    EXPECT_EQ(VisibleText(c.shown), c.shown) << "shown once, it stays as it is";
  }
}

TEST(VisibleBytes, ShowsEveryByteBeyondAsciiAsAnEscape) {
  EXPECT_EQ(VisibleBytes("REM \x83\x65\x1B[2J \xC3\xA9"), "REM \\x83e\\x1B[2J \\xC3\\xA9");
}

}  // namespace
}  // namespace tobrin
