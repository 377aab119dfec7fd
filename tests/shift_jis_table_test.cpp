// The Shift_JIS side of the shared codec, as every front end reads and
// writes a program text with it: code page 932 as Windows has it, every byte
// string read and written back unchanged.

#include "codec/text_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace tobrin::codec {
namespace {

std::string Hex(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X ", byte);
    text += digits;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Hex(std::u16string_view units) {
  std::string text;
  for (char16_t unit : units) {
    char digits[6];
    std::snprintf(digits, sizeof digits, "%04X ", static_cast<unsigned>(unit));
    text += digits;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// The characters of UTF-16 text, a surrogate without its other half as itself.
std::u32string Characters(std::u16string_view text) {
  std::u32string characters;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      characters += 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else {
      characters += unit;
    }
  }
  return characters;
}

// Keeps the first few byte strings that did not survive, for the failure message.
class LossRecord {
 public:
  void Check(const std::string& bytes) {
    if (EncodeShiftJis(DecodeShiftJis(bytes)) == bytes) return;
    ++count_;
    if (count_ <= 5) examples_.append("[").append(Hex(bytes.substr(0, 16))).append("] ");
  }
  int count() const { return count_; }
  const std::string& examples() const { return examples_; }

 private:
  int count_ = 0;
  std::string examples_;
};

TEST(ShiftJisRoundTrip, KeepsEveryByteAndEveryPairOfBytes) {
  LossRecord losses;
  for (unsigned first = 0; first < 0x100; ++first) {
    losses.Check(std::string{static_cast<char>(first)});
    for (unsigned second = 0; second < 0x100; ++second) {
      losses.Check(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
  }
  EXPECT_EQ(losses.count(), 0) << losses.examples();
}

TEST(ShiftJisRoundTrip, KeepsRandomBytes) {
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> shortLength(0, 40);
  std::uniform_int_distribution<std::size_t> longLength(1000, 300000);

  LossRecord losses;
  const auto check = [&](std::size_t length) {
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(byte(random));
    losses.Check(bytes);
  };
  for (int i = 0; i < 4000; ++i) check(shortLength(random));
  for (int i = 0; i < 10; ++i) check(longLength(random));
  EXPECT_EQ(losses.count(), 0) << losses.examples();
}

TEST(ShiftJisDecode, ReadsAsciiAndHalfWidthKatakanaAsThemselves) {
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const bool ascii = byte < 0x80;
    const bool katakana = byte >= 0xA1 && byte <= 0xDF;
    if (!ascii && !katakana) continue;
    const char32_t expected = ascii ? byte : 0xFF61 + (byte - 0xA1);
    EXPECT_EQ(Characters(DecodeShiftJis(std::string{static_cast<char>(byte)})),
              std::u32string{expected})
        << Hex(std::string{static_cast<char>(byte)});
  }
}

struct DecodeCase {
  std::string bytes;
  std::u32string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << Hex(c.bytes); }

class ShiftJisDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ShiftJisDecodeTest, ShowsTheBytesAs) {
  EXPECT_EQ(Characters(DecodeShiftJis(GetParam().bytes)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsTable, ShiftJisDecodeTest,
    ::testing::Values(
        DecodeCase{"\x83\x65\x83\x58\x83\x67", U"テスト"},
        DecodeCase{"A\x82\xA0" "B", U"AあB"},
        // Control characters stay themselves, 1A (Ctrl-Z) most of all.
        DecodeCase{std::string("\0\x1A\x1C\x7F\r\n\t", 7),
                   std::u32string(U"\0\x1A\x1C\x7F\r\n\t", 7)},
        DecodeCase{"\x81\x5F\x81\x60", U"\uFF3C\uFF5E"},
        DecodeCase{"\x87\x40", U"\u2460"},            // NEC row 13
        DecodeCase{"\xFA\x40\xFC\x4B", U"\u2170\u9ED1"},  // IBM extensions
        DecodeCase{"\xF0\x40\xF9\xFC", U"\uE000\uE757"}));  // user-defined area

// Where the code page has a character twice, the spelling that Windows writes
// back is shown as the character and the other one raw, so both survive.
INSTANTIATE_TEST_SUITE_P(
    Duplicates, ShiftJisDecodeTest,
    ::testing::Values(
        DecodeCase{"\x81\xE0\x87\x90", U"\u2252\U000F8790"},  // JIS X 0208 before NEC row 13
        DecodeCase{"\xFA\x5C\xED\x40", U"\u7E8A\U000FED40"},  // IBM before NEC-selected IBM
        DecodeCase{"\x87\x54\xFA\x4A", U"\u2160\U000FFA4A"},  // NEC row 13 before IBM
        DecodeCase{"\xFA\x40\xEE\xEF", U"\u2170\U000FEEEF"},
        DecodeCase{"\x81\xCA\xEE\xF9\xFA\x54", U"\uFFE2\U000FEEF9\U000FFA54"},
        DecodeCase{"\x81\xE6\x87\x9A\xFA\x5B", U"\u2235\U000F879A\U000FFA5B"}));

INSTANTIATE_TEST_SUITE_P(
    InvalidBytes, ShiftJisDecodeTest,
    ::testing::Values(
        DecodeCase{"\x80\xA0\xFD\xFE\xFF", U"\U000F0080\U000F00A0\U000F00FD\U000F00FE\U000F00FF"},
        DecodeCase{"\x82", U"\U000F0082"},                 // lead byte at the end
        DecodeCase{"\x82\x0A", U"\U000F0082\n"},           // trail byte out of range
        DecodeCase{"\x81\x7F", U"\U000F0081\x7F"},
        DecodeCase{"\x81\x81\x40", U"\uFF1D@"},            // a lead byte can be a trail byte
        DecodeCase{"\x85\x40", U"\U000F8540"},             // unassigned pair: one character
        DecodeCase{"\xFC\xFC", U"\U000FFCFC"}));

struct EncodeCase {
  std::u16string text;
  std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << Hex(c.text); }

class ShiftJisEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(ShiftJisEncodeTest, WritesTheTextAs) {
  EXPECT_EQ(Hex(EncodeShiftJis(GetParam().text)), Hex(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Characters, ShiftJisEncodeTest,
    ::testing::Values(
        EncodeCase{u"テスト", "\x83\x65\x83\x58\x83\x67"},
        EncodeCase{u"\\~\uFF71", "\x5C\x7E\xB1"},
        EncodeCase{u"\u2252\u7E8A\u2160\u2170", "\x81\xE0\xFA\x5C\x87\x54\xFA\x40"},
        EncodeCase{u"\uFFE2\u2235", "\x81\xCA\x81\xE6"},
        EncodeCase{u"\uE000\uE757", "\xF0\x40\xF9\xFC"},
        EncodeCase{u"a\u2029b\u2028c\r\nd\re", "a?b?c\r\nd\re"},
        EncodeCase{u"\x1A\x1C\x7F", "\x1A\x1C\x7F"}));

INSTANTIATE_TEST_SUITE_P(
    RawBytes, ShiftJisEncodeTest,
    ::testing::Values(
        EncodeCase{u"\U000F0082\U000F00FF", "\x82\xFF"},
        EncodeCase{u"\U000FED40\U000F8790\U000F8540", "\xED\x40\x87\x90\x85\x40"},
        // Private-use characters the decoder never makes are typed characters
        // the code page lacks.
        EncodeCase{u"\U000F0041", "?"},   // 'A' has a character
        EncodeCase{u"\U000F8140", "?"},   // so has 81 40
        EncodeCase{u"\U000F0100", "?"},
        EncodeCase{u"\U000F7F40", "?"},   // 7F is no lead byte
        EncodeCase{u"\U000F817F", "?"}));  // nor 7F a trail byte

INSTANTIATE_TEST_SUITE_P(
    MissingCharacters, ShiftJisEncodeTest,
    ::testing::Values(
        EncodeCase{u"\u00E9", "?"}, EncodeCase{u"\U0001F600", "?"},
        EncodeCase{u"\u00E9\U0001F600x", "??x"}, EncodeCase{u"\u203E\u2015\u00A6", "?\x81\x5C?"},
        EncodeCase{u"\uE758", "?"}, EncodeCase{u"\U00100000", "?"},
        EncodeCase{u"a\xD800" u"b", "a?b"}, EncodeCase{u"\xDC00", "?"},
        EncodeCase{u"x\xD83D", "x?"}, EncodeCase{u"\xDE00\xD83D", "??"}));

}  // namespace
}  // namespace tobrin::codec
