// The shared codec: which encoding a text is read in, the code page 932
// twins of characters, the rows reported for characters it lacks, and the
// streamed reading of the command line agreeing with reading a text whole.

#include "codec/decoded_lines.h"
#include "codec/decoding_source.h"
#include "codec/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/byte_streams.h"
#include "engine_support.h"

namespace tobrin::codec {
namespace {

// "テスト" in both encodings.
const std::string kTestUtf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";
// "ﾃｽ ﾏｽ" in Shift_JIS: valid UTF-8 too, "\u00FD \u03FD", which code page 932 lacks.
const std::string kKatakana = "\xC3\xBD\x20\xCF\xBD";

TEST(DetectEncoding, ReadsUtf8OnlyWhenItIsValidAndBeyondAscii) {
  const struct {
    std::string bytes;
    TextEncoding expected;
    const char* why;
  } cases[] = {
      {"10 REM " + kTestUtf8 + "\r\n", TextEncoding::Utf8, "valid, multi-byte"},
      {"\xEF\xBB\xBF" "10 PRINT 1\r\n", TextEncoding::Utf8, "a byte order mark, ASCII behind"},
      {"\xEF\xBB\xBF" "10 \x83\x65\r\n", TextEncoding::Utf8, "a byte order mark decides"},
      {"10 PRINT 1\r\n", TextEncoding::ShiftJis, "ASCII alone"},
      {"", TextEncoding::ShiftJis, "empty"},
      {"10 REM " + kTestSjis + "\r\n", TextEncoding::ShiftJis, "Shift_JIS"},
      {"10 REM " + kTestUtf8 + " \x83\x65", TextEncoding::ShiftJis, "UTF-8 then Shift_JIS"},
      {"10 \xC0\xAF", TextEncoding::ShiftJis, "overlong"},
      {"10 \xED\xA0\x80", TextEncoding::ShiftJis, "a surrogate"},
      {"10 \xF4\x90\x80\x80", TextEncoding::ShiftJis, "beyond U+10FFFF"},
      {"10 \xE3\x83", TextEncoding::ShiftJis, "cut off at the end"},
      {std::string("10 A\0", 5) + kTestUtf8, TextEncoding::ShiftJis, "behind the NUL"},
      {std::string("10 ") + kTestUtf8 + std::string("\0\x83", 2), TextEncoding::Utf8,
       "before the NUL"},
      // Half-width katakana alone, valid UTF-8 by chance.
      {"10 PRINT \"" + kKatakana + "\"\r\n", TextEncoding::ShiftJis,
       "katakana whose UTF-8 (\u00FD, \u03FD) code page 932 lacks"},
      {"10 PRINT \"caf\xC3\xA9\"\r\n", TextEncoding::ShiftJis, "\u00E9 is the bytes of \uFF83\uFF69"},
      {"10 PRINT \"" + kKatakana + kTestUtf8 + "\"\r\n", TextEncoding::Utf8,
       "katakana and a UTF-8 kana"},
      {"10 PRINT \"\xC3\x84\xC3\xA9\"\r\n", TextEncoding::Utf8, "Latin letters, \u00C4 not katakana"},
      {"10 PRINT \"\xCE\xB1\xC2\xA7\xC2\xA5\"\r\n", TextEncoding::Utf8,
       "katakana whose UTF-8 (\u03B1, \u00A7, \u00A5 as 0x5C) code page 932 has"},
      {"\xEF\xBB\xBF" "10 PRINT \"" + kKatakana + "\"\r\n", TextEncoding::Utf8,
       "katakana behind a byte order mark"},
      {"10 " + kKatakana + std::string("\0", 1) + kTestUtf8, TextEncoding::ShiftJis,
       "katakana, UTF-8 behind the NUL"},
      // A UTF-16 byte order mark decides, whatever follows.
      {std::string("\xFF\xFE" "1\0" "0\0", 6), TextEncoding::Utf16Le, "UTF-16 LE"},
      {std::string("\xFE\xFF" "\0" "1\0" "0", 6), TextEncoding::Utf16Be, "UTF-16 BE"},
      {"\xFF\xFE", TextEncoding::Utf16Le, "a UTF-16 LE mark alone"},
      {"\xFF\xFE" + kTestSjis, TextEncoding::Utf16Le, "a mark, then bytes of any kind"},
      {"\xFE" "10 A", TextEncoding::ShiftJis, "half a mark"},
      {"\xFF\xFF" "10 A", TextEncoding::ShiftJis, "no mark"},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectEncoding(c.bytes), c.expected) << c.why;
}

TEST(ReadKatakana, TellsWhetherTheRuleHadToChoose) {
  const struct {
    std::string bytes;
    KatakanaReading expected;
  } cases[] = {
      {"10 PRINT \"" + kKatakana + "\"", KatakanaReading::ShiftJis},
      {"10 PRINT \"\xCE\xB1\"", KatakanaReading::KeptUtf8},
      {"10 PRINT \"\xCE\xB1\xC3\xBD\"", KatakanaReading::ShiftJis},
      {"10 PRINT \"\xCE\xB1" + kTestUtf8 + "\"", KatakanaReading::None},
      {"10 PRINT 1", KatakanaReading::None},
      {std::string("10 \xCE\xB1\0\xC3\xBD", 8), KatakanaReading::KeptUtf8},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadKatakana(c.bytes), c.expected) << testing::Escaped(c.bytes);
}

// UTF-16 as Notepad saves it ("Unicode"), little endian, or big endian.
std::string Utf16(TextEncoding encoding, std::u16string_view text) {
  std::string bytes = encoding == TextEncoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += encoding == TextEncoding::Utf16Le ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(DecodeUtf16, ReadsEitherByteOrderAndMarksWhatIsNoCharacter) {
  const struct {
    std::u16string units;  // as written, in either byte order
    std::u16string read;
    std::size_t replaced;
    const char* why;
  } cases[] = {
      {u"10 A\r\n", u"10 A\r\n", 0, "ASCII"},
      {u"\u30C6\u30B9\u30C8", u"\u30C6\u30B9\u30C8", 0, "kana"},
      {u"\U0001F600!", u"\U0001F600!", 0, "a surrogate pair"},
      {u"A\xD83D" u"B", u"A\uFFFD" u"B", 1, "a high surrogate alone"},
      {u"A\xDE00" u"B", u"A\uFFFD" u"B", 1, "a low surrogate alone"},
      {u"\xDE00\xD83D", u"\uFFFD\uFFFD", 2, "a pair the wrong way round"},
      {u"A\xD83D", u"A\uFFFD", 1, "a high surrogate at the end"},
      {std::u16string(u"A\0B", 3), std::u16string(u"A\0B", 3), 0, "a NUL is a character here"},
      {u"\uFFFD\xD83D", u"\uFFFD\uFFFD", 1, "U+FFFD written, then a surrogate alone"},
  };
  for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
    for (const auto& c : cases) {
      const std::string bytes = Utf16(encoding, c.units).substr(2);
      std::size_t replaced = 99;
      EXPECT_TRUE(DecodeUtf16(bytes, encoding, &replaced) == c.read) << c.why << ", " << EncodingName(encoding);
      EXPECT_EQ(replaced, c.replaced) << c.why << ", " << EncodingName(encoding);
      EXPECT_EQ(EncodeUtf16(c.units, encoding), bytes) << c.why << ", " << EncodingName(encoding);
    }
    // An odd last byte is half a unit.
    std::size_t replaced = 0;
    EXPECT_TRUE(DecodeUtf16(Utf16(encoding, u"AB").substr(2, 3), encoding, &replaced) == u"A\uFFFD");
    EXPECT_EQ(replaced, 1u);
  }
  EXPECT_TRUE(DecodeUtf16("\x41\x30", TextEncoding::Utf16Le) == u"\u3041");
  EXPECT_TRUE(DecodeUtf16("\x41\x30", TextEncoding::Utf16Be) == u"\u4130");
}

TEST(EncodeShiftJis, WritesTheTwinsCodePage932HasUnderOtherCodePoints) {
  const struct {
    char16_t character;
    std::string bytes;
  } twins[] = {
      {0x301C, "\x81\x60"},  // as U+FF5E
      {0x2212, "\x81\x7C"},  // as U+FF0D
      {0x00A2, "\x81\x91"},  // as U+FFE0
      {0x00A3, "\x81\x92"},  // as U+FFE1
      {0x00AC, "\x81\xCA"},  // as U+FFE2
      {0x2016, "\x81\x61"},  // as U+2225
      {0x2014, "\x81\x5C"},  // as U+2015
      {0x00A5, "\x5C"},
  };
  for (const auto& twin : twins) {
    const std::u16string text(1, twin.character);
    EXPECT_EQ(EncodeShiftJis(text), twin.bytes) << std::hex << static_cast<unsigned>(twin.character);
    EXPECT_TRUE(FindMissingCharacters(text).empty()) << std::hex << static_cast<unsigned>(twin.character);
  }
  // The twins themselves, as the code page has them.
  EXPECT_EQ(EncodeShiftJis(u"\uFF5E\uFF0D\uFFE0\uFFE1\uFFE2\u2225\u2015\\"),
            "\x81\x60\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x61\x81\x5C\x5C");
  // ICU knows more fallbacks (OVERLINE as "~"); those stay missing.
  EXPECT_EQ(EncodeShiftJis(u"\u203E\u00A6"), "??");
}

TEST(FindMissingCharacters, NamesEachRowWithItsCharactersOnce) {
  const std::u16string text =
      u"10 PRINT \"\u00E9\"\r\n20 REM \u30C6\u30B9\u30C8\u301C\n30 REM \u00E9\U0001F600\u00E9?"
      u"\r40 A\r\n50 \u00FC";
  const std::vector<MissingCharacters> rows = FindMissingCharacters(text);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].row, 1u);
  EXPECT_EQ(rows[0].characters, "\xC3\xA9");
  EXPECT_EQ(rows[1].row, 3u);
  EXPECT_EQ(rows[1].characters, "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(rows[2].row, 5u);
  EXPECT_EQ(EncodeShiftJis(text).substr(0, 12), "10 PRINT \"?\"");

  EXPECT_EQ(FindMissingCharacters(u"\u00E9", 40).at(0).row, 40u);
  EXPECT_TRUE(FindMissingCharacters(std::u16string(u"A\0\u00E9", 3)).empty()) << "behind a NUL";
  EXPECT_TRUE(FindMissingCharacters(u"10 REM \u30C6\u30B9\u30C8 ?\r\n").empty());
}

// U+2028 and U+2029 are characters code page 932 lacks: "?" and named on
// their row, which they do not end; only CR LF, CR and LF do.
TEST(EncodeShiftJis, LineAndParagraphSeparatorsAreCharactersItLacks) {
  const struct {
    std::u16string text;
    std::string bytes;
    std::vector<std::pair<std::size_t, std::string>> missing;  // row, characters
    std::size_t rowAfter;
  } cases[] = {
      {u"10 A\u2028" u"20 B", "10 A?20 B", {{1, "\xE2\x80\xA8"}}, 2},
      {u"10 A\u2029\r\n20 B\u2028\u2029\u2028", "10 A?\r\n20 B???",
       {{1, "\xE2\x80\xA9"}, {2, "\xE2\x80\xA8\xE2\x80\xA9"}}, 3},
      {u"\u2029\n\u00E9\u2028", "?\n??", {{1, "\xE2\x80\xA9"}, {2, "\xC3\xA9\xE2\x80\xA8"}}, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeShiftJis(c.text), c.bytes) << testing::Escaped(c.bytes);
    // The pass that encodes notes the same.
    const EncodedShiftJis encoded = EncodeShiftJisNotingMissing(c.text);
    EXPECT_EQ(encoded.bytes, c.bytes) << testing::Escaped(c.bytes);
    std::vector<std::pair<std::size_t, std::string>> missing;
    for (const MissingCharacters& row : encoded.missing) missing.emplace_back(row.row, row.characters);
    EXPECT_EQ(missing, c.missing) << testing::Escaped(c.bytes);
    EXPECT_EQ(encoded.rowAfter, c.rowAfter) << testing::Escaped(c.bytes);
  }
}

// A U+FFFD the bytes spell is a character; only those made of bytes that
// are no UTF-8 count as replaced.
TEST(DecodeUtf8, CountsWhatItReplaced) {
  const struct {
    std::string bytes;
    std::u16string text;
    std::size_t replaced;
  } cases[] = {
      {"10 \xEF\xBF\xBD", u"10 \uFFFD", 0},
      {"\xEF\xBB\xBF\xEF\xBF\xBD\xEF\xBF\xBD", u"\uFFFD\uFFFD", 0},
      {"A\xFF", u"A\uFFFD", 1},
      {"\xEF\xBF\xBD\xFF\xEF\xBF", u"\uFFFD\uFFFD\uFFFD", 2},  // spelled, a bad byte, cut off
      {"\xE3\xEF\xBF\xBD", u"\uFFFD\uFFFD", 1},                  // a lead byte, then U+FFFD
      {"\xEF\xBF\xEF\xBF\xBD\xBD", u"\uFFFD\uFFFD\uFFFD", 2},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},                // a surrogate
      {"", u"", 0},
  };
  for (const auto& c : cases) {
    std::size_t replaced = 99;
    EXPECT_EQ(DecodeUtf8(c.bytes, true, &replaced), c.text) << testing::Escaped(c.bytes);
    EXPECT_EQ(replaced, c.replaced) << testing::Escaped(c.bytes);
  }
}

TEST(DecodeUtf8, DropsTheByteOrderMarkAndMarksBadBytes) {
  EXPECT_EQ(DecodeUtf8("\xEF\xBB\xBF" "A" + kTestUtf8), u"A\u30C6\u30B9\u30C8");
  EXPECT_EQ(DecodeUtf8("A\xFF" "B"), u"A\uFFFD" u"B");
  EXPECT_EQ(EncodeShiftJis(DecodeUtf8("10 REM " + kTestUtf8)), "10 REM " + kTestSjis);
  EXPECT_EQ(EncodeUtf8(DecodeShiftJis("10 " + kTestSjis + "\x82")), "10 " + kTestUtf8 +
                                                                       "\xF3\xB0\x82\x82");
}

// A source that hands its bytes over in pieces of the given sizes, in turn.
class PiecesSource : public ByteSource {
 public:
  PiecesSource(std::string bytes, std::vector<std::size_t> pieces)
      : bytes_(std::move(bytes)), pieces_(std::move(pieces)) {}
  std::size_t Read(char* buffer, std::size_t count) override {
    const std::size_t piece = pieces_[next_++ % pieces_.size()];
    const std::size_t n = std::min({count, piece, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return n;
  }
  std::size_t BytesLeft() const override { return bytes_.size() - at_; }

 private:
  std::string bytes_;
  std::vector<std::size_t> pieces_;
  std::size_t next_ = 0, at_ = 0;
};

// The text read from source, up to its first NUL, where the reader stops.
std::string ReadAll(ByteSource& source) {
  std::string bytes;
  char buffer[4096];
  while (const std::size_t n = source.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  return bytes.substr(0, bytes.find('\0'));
}

// What reading the text whole gives: the bytes the conversion takes.
std::string WholeText(std::string_view bytes) {
  const TextEncoding encoding = DetectEncoding(bytes);
  if (IsUtf16(encoding)) {
    const std::u16string units = DecodeUtf16(bytes.substr(2), encoding);
    return EncodeShiftJis(std::u16string_view(units).substr(0, units.find(u'\0')));
  }
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  return encoding == TextEncoding::Utf8 ? EncodeShiftJis(DecodeUtf8(bytes)) : std::string(bytes);
}

TEST(DecodingSource, GivesWhatReadingTheTextWholeGives) {
  const std::string asciiBlock(DecodingSource::kBlockSize + 17, 'A');
  const std::string lines = "10 A\r\n20 B\r30 C\n";
  const struct {
    std::string bytes;
    TextEncoding encoding;
    const char* why;
  } cases[] = {
      {"10 REM " + kTestUtf8 + "\r\n", TextEncoding::Utf8, "UTF-8"},
      {"10 REM " + kTestSjis + "\r\n", TextEncoding::ShiftJis, "Shift_JIS"},
      {"\xEF\xBB\xBF" "10 A\r\n", TextEncoding::Utf8, "a byte order mark"},
      {"\xEF\xBB" "10 A", TextEncoding::ShiftJis, "most of a byte order mark"},
      {lines + asciiBlock + "\r\n90 REM " + kTestUtf8, TextEncoding::Utf8,
       "UTF-8 beyond the first block"},
      {lines + asciiBlock + "\r\n90 REM " + kTestSjis, TextEncoding::ShiftJis,
       "Shift_JIS beyond the first block"},
      {"10 " + kTestUtf8 + asciiBlock + kTestUtf8 + "\x83", TextEncoding::ShiftJis,
       "valid UTF-8 for more than a block, then not"},
      {"10 " + kTestUtf8 + std::string("\0\x83", 2), TextEncoding::Utf8, "a NUL ends the text"},
      {lines, TextEncoding::ShiftJis, "ASCII"},
      {"", TextEncoding::ShiftJis, "empty"},
      {"10 PRINT \"" + kKatakana + "\"\r\n", TextEncoding::ShiftJis, "katakana"},
      {lines + asciiBlock + "\r\n90 REM " + kKatakana, TextEncoding::ShiftJis,
       "katakana beyond the first block"},
      {"10 " + kKatakana + asciiBlock + kTestUtf8, TextEncoding::Utf8,
       "katakana, then UTF-8 beyond the first block"},
      {"10 PRINT \"\xCE\xB1\"\r\n", TextEncoding::Utf8, "katakana code page 932 has as UTF-8"},
      {"\xEF\xBB\xBF" "10 " + kKatakana, TextEncoding::Utf8, "katakana behind a byte order mark"},
      {Utf16(TextEncoding::Utf16Le, u"10 REM \u30C6\u30B9\u30C8\r\n20 \u00E9\r"),
       TextEncoding::Utf16Le, "UTF-16 LE"},
      {Utf16(TextEncoding::Utf16Be, u"10 REM \u30C6\u30B9\u30C8\r\n20 \u00E9\n"),
       TextEncoding::Utf16Be, "UTF-16 BE"},
      {Utf16(TextEncoding::Utf16Le, std::u16string(u"10 A\r\n\0" u"20 B", 11)),
       TextEncoding::Utf16Le, "UTF-16 up to its NUL"},
      {Utf16(TextEncoding::Utf16Be, u"10 A") + "\x30", TextEncoding::Utf16Be, "UTF-16, an odd byte"},
      {"\xFF\xFE", TextEncoding::Utf16Le, "a UTF-16 mark alone"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::size_t>& pieces :
         {std::vector<std::size_t>{1 << 30}, {1}, {2, 7, 1}, {DecodingSource::kBlockSize - 1}}) {
      PiecesSource pieced(c.bytes, pieces);
      DecodingSource source(pieced);
      EXPECT_EQ(ReadAll(source), WholeText(c.bytes)) << c.why << ", pieces of " << pieces[0];
      EXPECT_EQ(source.Encoding(), c.encoding) << c.why << ", pieces of " << pieces[0];
      EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.why;
    }
  }
}

// The rule on half-width katakana is the same streamed as whole, and the
// source tells what it made of them.
TEST(DecodingSource, TellsWhatTheRuleMadeOfKatakana) {
  const struct {
    std::string bytes;
    KatakanaReading katakana;
  } cases[] = {
      {"10 PRINT \"" + kKatakana + "\"\r\n", KatakanaReading::ShiftJis},
      {"10 PRINT \"\xCE\xB1\"\r\n", KatakanaReading::KeptUtf8},
      {"10 PRINT \"" + kTestUtf8 + "\"\r\n", KatakanaReading::None},
      {"10 PRINT \"" + kTestSjis + "\"\r\n", KatakanaReading::None},
      {"\xEF\xBB\xBF" "10 " + kKatakana, KatakanaReading::None},
      {Utf16(TextEncoding::Utf16Le, u"10 \u00FD"), KatakanaReading::None},
  };
  for (const auto& c : cases) {
    PiecesSource pieced(c.bytes, {3});
    DecodingSource source(pieced);
    ReadAll(source);
    EXPECT_EQ(source.Katakana(), c.katakana) << testing::Escaped(c.bytes);
  }
  PiecesSource forced("10 " + kKatakana, {3});
  DecodingSource source(forced, true);
  ReadAll(source);
  EXPECT_EQ(source.Katakana(), KatakanaReading::None) << "read as told";
}

TEST(DecodingSource, CountsRowsFromTheTextsFirstLine) {
  const std::string asciiBlock(DecodingSource::kBlockSize, 'A');
  // Six line breaks (a CR LF split over two reads among them) before row 7.
  const std::string text =
      "10 A\r\n20 B\r30 C\n" + asciiBlock + "\r" + "\n40\n\n60 \xC3\xA9\r\n70 \xC3\xA9" + kTestUtf8;
  PiecesSource pieced(text, {1000, 3});
  DecodingSource source(pieced);
  ReadAll(source);
  ASSERT_EQ(source.Missing().size(), 2u);
  EXPECT_EQ(source.Missing()[0].row, 7u);
  EXPECT_EQ(source.Missing()[1].row, 8u);
}

// A UTF-8 or UTF-16 text of many blocks is encoded a piece at a time: the
// same bytes, missing characters (é) on the same rows, and the same
// characters kept, as the text encoded whole. Its line ends vary, so that a
// piece may end at a CR with its LF behind it, and one line is longer than a
// block.
TEST(DecodingSource, EncodesATextInPiecesAsItWouldWhole) {
  std::u16string units;
  const char16_t* const breaks[] = {u"\r\n", u"\n", u"\r", u"\r\n\r\n"};
  for (int row = 1; units.size() < 3 * DecodingSource::kBlockSize; ++row) {
    const std::string number = std::to_string(row);
    units += std::u16string(number.begin(), number.end()) + u" PRINT \"\u30C6\u30B9\u30C8" +
             (row % 3 == 0 ? u"\u00E9" : u"") + u"\"" + breaks[row % 4];
    if (row == 2000) units += u"9 REM " + std::u16string(DecodingSource::kBlockSize + 5, u'x') + u"\u00E9\n";
  }
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
    const std::string text = encoding == TextEncoding::Utf8 ? EncodeUtf8(units) : Utf16(encoding, units);
    for (const std::vector<std::size_t>& pieces :
         {std::vector<std::size_t>{1 << 30}, {DecodingSource::kBlockSize - 3, 5}}) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) + ", pieces of " + std::to_string(pieces[0]));
      PiecesSource pieced(text, pieces);
      DecodingSource source(pieced, false, true);
      // What is left counts each byte once: those encoded and not handed on,
      // and those still to be encoded, which take more bytes as UTF-8.
      // (The first read hands on the ASCII bytes in front, before any piece.)
      std::string read;
      char some[16];
      while (read.size() < 32) read.append(some, source.Read(some, sizeof some));
      EXPECT_LT(source.BytesLeft() + read.size(), text.size());
      read += ReadAll(source);
      EXPECT_TRUE(read == EncodeShiftJis(units));
      EXPECT_EQ(source.BytesLeft(), 0u);
      EXPECT_EQ(source.Encoding(), encoding);
      const std::vector<MissingCharacters> whole = FindMissingCharacters(units);
      ASSERT_EQ(source.Missing().size(), whole.size());
      for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(source.Missing()[i].row, whole[i].row) << i;
        EXPECT_EQ(source.Missing()[i].characters, whole[i].characters) << i;
      }
      // Behind the ASCII bytes handed on before the text showed itself UTF-8.
      EXPECT_TRUE(source.TakeCharacters() == units.substr(source.AsciiBytes()));
    }
  }
}

// A piece that would end between the CR and the LF of a line break ends
// behind both, so the row behind them is still row 2.
TEST(DecodingSource, KeepsACrLfInOnePiece) {
  // The text is held from its first byte beyond ASCII on (a UTF-16 text from
  // its mark): the CR is the last byte (unit) of the first piece's worth.
  const std::string utf8 = "\xC3\xA9" + std::string(DecodingSource::kEncodePiece - 3, 'x') +
                           "\r\n10 \xC3\xA9" + kTestUtf8 + "\r\n";
  const std::u16string units = u"\u00E9" + std::u16string(DecodingSource::kEncodePiece / 2 - 2, u'x') +
                               u"\r\n10 \u00E9\r\n";
  for (const std::string& text : {utf8, Utf16(TextEncoding::Utf16Le, units), Utf16(TextEncoding::Utf16Be, units)}) {
    PiecesSource pieced(text, {1 << 30});
    DecodingSource source(pieced);
    ReadAll(source);
    ASSERT_EQ(source.Missing().size(), 2u);
    EXPECT_EQ(source.Missing()[1].row, 2u) << EncodingName(source.Encoding());
  }
}

TEST(DecodingSource, ForcedUtf8ReadsAnyText) {
  PiecesSource pieced("10 \x83\x65", {5});
  DecodingSource source(pieced, true);
  EXPECT_EQ(ReadAll(source), "10 ?e");
  EXPECT_EQ(source.Encoding(), TextEncoding::Utf8);
  ASSERT_EQ(source.Missing().size(), 1u);
  EXPECT_EQ(source.Missing()[0].characters, "\xEF\xBF\xBD");
}

// The characters code page 932 lacks are told as the run converts their
// row, among the run's own warnings in row order; a row the run does not
// convert (after a Ctrl-Z) brings none, however the file comes in pieces.
TEST(DecodedLines, TellsMissingCharactersAsTheRunConvertsTheirRow) {
  const std::string utf8 = "10 " + kTestUtf8 + "\r\n20 \xC3\xA9\r\nno number\r\n40 \xC3\xA9\xC3\xB1\r\n50 b\x1A" "c\r\n60 \xC3\xA9\r\n";
  const std::vector<std::string> expected = {
      ":2: warning: " + MissingCharactersMessage("\xC3\xA9"),
      ":3: warning: " + NoLineNumberWarning(),
      ":4: warning: " + MissingCharactersMessage("\xC3\xA9\xC3\xB1"),
      ":5: warning: " + StoppedAtCtrlZWarning(1),
  };
  for (const std::size_t piece : {std::size_t{1} << 30, std::size_t{3}}) {
    PiecesSource pieced(utf8, {piece});
    DecodedLines lines(pieced);
    EXPECT_EQ(testing::ConvertFrom(lines, CpuProfile::Others, "$10000").told, expected)
        << "pieces of " << piece;
  }
}

TEST(DecodedLines, ReadsForcedShiftJisAsItIs) {
  PiecesSource pieced("10 \xC3\xA9\r\n", {1 << 30});
  DecodedLines lines(pieced, TextEncoding::ShiftJis);
  const testing::ConversionResult result = testing::ConvertFrom(lines, CpuProfile::Others, "$10000");
  EXPECT_TRUE(result.told.empty());
  EXPECT_NE(result.records.find("C3A9"), std::string::npos);
}

// A NUL ends a UTF-8 text as it ends a Shift_JIS one: the conversion warns
// on the same row that the bytes behind it, counted in the file, are not read.
struct NulCase {
  std::string name;
  std::string bytes;
  bool forceUtf8;
  std::size_t row;
  std::size_t bytesAfterNul;
};

void PrintTo(const NulCase& c, std::ostream* os) { *os << c.name; }

class NulTest : public ::testing::TestWithParam<NulCase> {};

TEST_P(NulTest, EndsTheTextWithAWarning) {
  const NulCase& c = GetParam();
  for (const std::size_t piece : {std::size_t{1} << 30, std::size_t{3}}) {
    PiecesSource pieced(c.bytes, {piece});
    DecodingSource decoding(pieced, c.forceUtf8);
    ProgramTextReader reader(decoding);
    const testing::ConversionResult result =
        testing::ConvertFrom(reader, CpuProfile::Others, "$10000");
    ASSERT_FALSE(result.warnings.empty()) << "pieces of " << piece;
    const Warning& warning = result.warnings.front();
    EXPECT_EQ(warning.kind, WarningKind::EndsAtNul);
    EXPECT_EQ(warning.place.row, c.row);
    EXPECT_EQ(warning.text, EndsAtNulWarning(c.bytesAfterNul)) << "pieces of " << piece;
    EXPECT_EQ(result.summary.substr(0, 14), "2 lines stored") << "nothing of the text is lost";
  }
}

const std::string kBehind = "30 C\r\n" + std::string(3 * DecodingSource::kBlockSize, 'z');

// Comment rows over two blocks.
std::string CommentRows(std::size_t count) {
  std::string rows;
  for (std::size_t i = 0; i < count; ++i) rows += "' c\n";
  return rows;
}
const std::size_t kRows = DecodingSource::kBlockSize / 2;

INSTANTIATE_TEST_SUITE_P(
    Texts, NulTest,
    ::testing::Values(
        NulCase{"ShiftJis", "10 REM " + kTestSjis + "\r\n20 B" + '\0' + "30 C", false, 2, 4},
        NulCase{"Utf8", "10 REM " + kTestUtf8 + "\r\n20 B" + '\0' + "30 C", false, 2, 4},
        NulCase{"Utf8WithAByteOrderMark", "\xEF\xBB\xBF" "10 A\n20 B\n" + std::string(1, '\0') + "x",
                false, 2, 1},
        NulCase{"ForcedUtf8", "10 A\r\n20 B\r\n" + std::string(1, '\0') + "xyz", true, 2, 3},
        NulCase{"Utf8AfterAsciiBlocks",
                CommentRows(kRows) + "10 " + kTestUtf8 + "\n20 B" + '\0' + kBehind, false,
                kRows + 2, kBehind.size()},
        NulCase{"Utf16Le",
                Utf16(TextEncoding::Utf16Le, std::u16string(u"10 A\r\n20 B\0" u"30 C", 15)), false,
                2, 8},
        NulCase{"Utf16BeWithAnOddByteBehind",
                Utf16(TextEncoding::Utf16Be, std::u16string(u"10 A\n20 B\n\0" u"x", 12)) + "!",
                false, 2, 3},
        NulCase{"Utf8WithAFarNul",
                "10 " + kTestUtf8 + "\n20 B\n" + CommentRows(kRows) + '\0' + kBehind, false,
                kRows + 2, kBehind.size()}),
    [](const auto& info) { return info.param.name; });

// Any bytes, in random pieces: the same as reading them whole.
TEST(DecodingSource, AgreesWithTheWholeTextOnRandomTexts) {
  std::mt19937 random(932);
  const std::vector<std::string> parts = {"10 A\r\n", kTestUtf8, kTestSjis, "\xEF\xBB\xBF",
                                          "\xC3", "\xA9", std::string(1, '\0'), "\r", "\n",
                                          std::string(3000, 'B'), kKatakana, "\xCE\xB1",
                                          "\xFF\xFE", "\xFE\xFF", "\xD8", "\xDC"};
  std::uniform_int_distribution<std::size_t> part(0, parts.size() - 1), count(0, 30),
      piece(1, 5000);
  for (int i = 0; i < 400; ++i) {
    std::string bytes;
    for (std::size_t n = count(random); n > 0; --n) bytes += parts[part(random)];
    PiecesSource pieced(bytes, {piece(random), piece(random)});
    DecodingSource source(pieced);
    ASSERT_EQ(ReadAll(source), WholeText(bytes)) << i;
    ASSERT_EQ(source.Encoding(), DetectEncoding(bytes)) << i;
  }
}

}  // namespace
}  // namespace tobrin::codec
