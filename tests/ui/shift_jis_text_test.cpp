// The pane's Qt wrapper of the shared codec: the same bytes and characters
// on QString. The codec's own tables are tested in tests/shift_jis_table_test.cpp.

#include "ui/shift_jis_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "codec/text_codec.h"

namespace tobrin::ui {
namespace {

std::u16string Units16(const QString& text) { return std::u16string(Units(text)); }

TEST(ShiftJisText, DecodesAsTheCodec) {
  // ASCII, double-byte, half-width katakana, bytes that are no character
  // (each two UTF-16 units: the most the wrapper makes room for), and none.
  const std::string texts[] = {"", "10 PRINT", "\x83\x65\x83\x58\x83\x67", "\xB1\xB2",
                               "\x80\xFD\xFE\xFF\x82", std::string("a\0b", 3)};
  for (const std::string& bytes : texts) {
    EXPECT_EQ(Units16(DecodeShiftJis(bytes)), codec::DecodeShiftJis(bytes)) << bytes;
  }
}

TEST(ShiftJisText, EncodesAsTheCodec) {
  const std::u16string texts[] = {u"", u"テスト", u"\uFF5E\u00E9", u"\U000F0082x", u"a\u2029b"};
  for (const std::u16string& text : texts) {
    EXPECT_EQ(EncodeShiftJis(QString::fromStdU16String(text)), codec::EncodeShiftJis(text));
  }
}

TEST(ShiftJisText, KeepsEveryByteAndEveryPairOfBytes) {
  int losses = 0;
  for (unsigned first = 0; first < 0x100; ++first) {
    for (unsigned second = 0; second < 0x100; ++second) {
      const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
      if (EncodeShiftJis(DecodeShiftJis(bytes)) != bytes) ++losses;
    }
  }
  EXPECT_EQ(losses, 0);
}

TEST(ShiftJisText, UnitsAreTheStringsOwn) {
  const QString text = QStringLiteral("テスト");
  const std::u16string_view units = Units(text);
  EXPECT_EQ(static_cast<const void*>(units.data()), static_cast<const void*>(text.utf16()));
  EXPECT_EQ(units, u"テスト");
}

}  // namespace
}  // namespace tobrin::ui
