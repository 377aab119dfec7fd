// The pane's text without a toolkit: a file read for the pane shows what the
// command line reads from it and hands back the same lines, whatever pieces a
// toolkit hands the rows over in.

#include "ui/pane_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/decoding_source.h"
#include "engine/io/file_source.h"
#include "engine/text/program_text_reader.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordedMessages;

std::string Repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Bytes in memory as a file gives them, a few at a time.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes, std::size_t chunk = SIZE_MAX)
      : bytes_(bytes), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t count) override {
    const std::size_t n = std::min({count, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  std::size_t BytesLeft() const override { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// The lines the command line reads from bytes: through the decoding source.
Lines CommandLineLines(std::string_view bytes) {
  MemorySource file(bytes);
  codec::DecodingSource decoding(file);
  ProgramTextReader reader(decoding);
  Lines lines;
  while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// A pane's text handed over in pieces: the whole text, or a row a piece as a
// line-based control gives it, or paragraphs of several rows as Qt's grouped
// document gives them.
enum class Pieces { Whole, Rows, Paragraphs };

class PieceReader : public ui::PanePieces {
 public:
  PieceReader(std::u16string_view text, Pieces pieces) {
    if (pieces == Pieces::Whole) {
      pieces_.emplace_back(text);
      return;
    }
    std::size_t row = 0;
    for (std::size_t pos = 0;; ++row) {
      const std::size_t end = std::min(text.find(u'\n', pos), text.size());
      const std::u16string_view part = text.substr(pos, end - pos);
      if (pieces == Pieces::Paragraphs && row % 3 != 0) {
        pieces_.back() += u'\n';
        pieces_.back() += part;
      } else {
        pieces_.emplace_back(part);
      }
      if (end == text.size()) break;
      pos = end + 1;
    }
  }
  std::optional<std::u16string_view> Next() override {
    if (next_ == pieces_.size()) return std::nullopt;
    return pieces_[next_++];
  }

 private:
  std::vector<std::u16string> pieces_;
  std::size_t next_ = 0;
};

// The lines, each row told to messages as a run tells it.
Lines PaneLinesOf(std::u16string_view text, Pieces pieces, RecordedMessages& messages,
                  std::size_t* bytesAfterNul = nullptr) {
  PieceReader reader(text, pieces);
  ui::PaneLineSource lines(reader);
  Lines read;
  while (const auto line = lines.NextLine()) {
    read.emplace_back(*line);
    lines.TellRow(read.size(), messages);
  }
  EXPECT_FALSE(lines.NextLine()) << "still nothing after the last line";
  if (bytesAfterNul) *bytesAfterNul = lines.BytesAfterNul();
  return read;
}

struct ReadingCase {
  std::string name;
  std::string bytes;
  std::u16string shown;  // the pane's text, rows separated by u'\n'
  std::string encoding = "Shift_JIS";
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class PaneTextTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(PaneTextTest, ShowsTheTextAndHandsBackTheLinesTheCommandLineReads) {
  const ReadingCase& c = GetParam();
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
    MemorySource file(c.bytes, chunk);
    const ui::PaneFile pane = ui::ReadPaneText(file);
    EXPECT_TRUE(pane.text == c.shown) << "read " << chunk << " bytes at a time";
    EXPECT_EQ(pane.lineBreaks,
              static_cast<std::size_t>(std::count(c.shown.begin(), c.shown.end(), u'\n')));
    EXPECT_EQ(codec::EncodingName(pane.encoding), c.encoding);
  }
  const Lines expected = CommandLineLines(c.bytes);
  for (const Pieces pieces : {Pieces::Whole, Pieces::Rows, Pieces::Paragraphs}) {
    RecordedMessages messages;
    EXPECT_EQ(PaneLinesOf(c.shown, pieces, messages), expected) << static_cast<int>(pieces);
    PieceReader reader(c.shown, pieces);
    EXPECT_EQ(ui::PaneHasLines(reader), !expected.empty());
  }
}

const std::string kUtf8Japanese = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x9C";  // テスト〜

// text as UTF-16 in the byte order of encoding, behind its byte order mark.
std::string Utf16(codec::TextEncoding encoding, std::u16string_view text) {
  return std::string(codec::ByteOrderMark(encoding)) + codec::EncodeUtf16(text, encoding);
}
const auto kLe = codec::TextEncoding::Utf16Le;
const auto kBe = codec::TextEncoding::Utf16Be;

INSTANTIATE_TEST_SUITE_P(
    Texts, PaneTextTest,
    ::testing::Values(
        ReadingCase{"Empty", "", u""}, ReadingCase{"OneLineBreak", "\r\n", u"\n"},
        ReadingCase{"NoFinalBreak", "10 A\r\n20 B", u"10 A\n20 B"},
        ReadingCase{"CrLf", "10 A\r\n20 B\r\n", u"10 A\n20 B\n"},
        ReadingCase{"LfOnly", "10 A\n20 B\n", u"10 A\n20 B\n"},
        ReadingCase{"CrOnly", "10 A\r20 B\r", u"10 A\n20 B\n"},
        ReadingCase{"LfCrIsTwoBreaks", "10 A\n\r20 B", u"10 A\n\n20 B"},
        ReadingCase{"EmptyLinesInside", "\n\n10 A\n\n", u"\n\n10 A\n\n"},
        ReadingCase{"EndsAtNul", std::string("10 A\r\n20 B\0" "30 C\r\n", 18), u"10 A\n20 B"},
        ReadingCase{"NulFirst", std::string("\0" "10 A", 5), u""},
        ReadingCase{"CrBeforeNul", std::string("10 A\r\0\n", 7), u"10 A\n"},
        ReadingCase{"CtrlZ", "10 A\x1A" "B\r\n\x1A\r\n20 C\r\n", u"10 A\x1A" "B\n\x1A\n20 C\n"},
        ReadingCase{"ShiftJis", "10 PRINT \"\x83\x65\x83\x5C\"\r\n", u"10 PRINT \"テソ\"\n"},
        // Bytes that are no Shift_JIS are shown as characters that carry them.
        ReadingCase{"InvalidBytes", "10 \x80\xFD\x82\r\n", u"10 \U000F0080\U000F00FD\U000F0082\n"},
        ReadingCase{"LongLine", "10 " + std::string(5000, 'x') + "\r\n20 B\r\n",
                    u"10 " + std::u16string(5000, u'x') + u"\n20 B\n"},
        // UTF-8 shows its own characters: 〜 stays WAVE DASH and é stays é,
        // though the lines hand back their code page 932 twins and "?".
        ReadingCase{"Utf8", "10 print \"" + kUtf8Japanese + "\"\r\n20 \xC3\xA9\r\n",
                    u"10 print \"テスト〜\"\n20 é\n", "UTF-8"},
        ReadingCase{"Utf8WithBom", "\xEF\xBB\xBF" "10 print \"" + kUtf8Japanese + "\"\r\n",
                    u"10 print \"テスト〜\"\n", "UTF-8"},
        ReadingCase{"Utf8AfterManyAsciiLines",
                    Repeated("10 A\r\n", 20000) + "20 \xC3\xA9\xE3\x83\x86\n",
                    [] {
                      std::u16string text;
                      for (int i = 0; i < 20000; ++i) text += u"10 A\n";
                      return text + u"20 éテ\n";
                    }(),
                    "UTF-8"},
        // The line and paragraph separators are characters, not line breaks.
        ReadingCase{"Utf8LineAndParagraphSeparators", "10 A\xE2\x80\xA8" "20 \xC3\xA9\xE2\x80\xA9\r\n30 B",
                    u"10 A\u2028" u"20 é\u2029\n30 B", "UTF-8"},
        ReadingCase{"Utf8EndsAtNul", std::string("10 \xC3\xA9\xE3\x83\x86\r\n20 B\0junk", 19), u"10 éテ\n20 B",
                    "UTF-8"},
        // Half-width katakana alone, valid UTF-8 by chance: as Shift_JIS
        // when the UTF-8 would lose a character (ý), else as UTF-8 (α).
        ReadingCase{"Katakana", "10 PRINT \"\xC3\xBD\"\r\n", u"10 PRINT \"ﾃｽ\"\n"},
        ReadingCase{"KatakanaAsUtf8", "10 PRINT \"\xCE\xB1\"\r\n", u"10 PRINT \"α\"\n", "UTF-8"},
        ReadingCase{"Utf16Le", Utf16(kLe, u"10 print \"テスト〜\"\r\n20 é\r\n"),
                    u"10 print \"テスト〜\"\n20 é\n", "UTF-16LE"},
        ReadingCase{"Utf16BeEveryLineBreak", Utf16(kBe, u"10 A\r20 B\n30 \U0001F600\u2028" u"40 D\u2029\r\n"),
                    u"10 A\n20 B\n30 \U0001F600\u2028" u"40 D\u2029\n", "UTF-16BE"},
        ReadingCase{"Utf16EndsAtNul", Utf16(kLe, std::u16string(u"10 A\r\n20 B\0junk", 15)),
                    u"10 A\n20 B", "UTF-16LE"},
        ReadingCase{"Utf16OddByte", Utf16(kBe, u"10 A") + "B", u"10 A\uFFFD", "UTF-16BE"}),
    [](const auto& info) { return info.param.name; });

TEST(PaneFile, NotesTheFilesBytesRowsAndWhatTheConversionWillNotTake) {
  const struct {
    std::string bytes;
    std::size_t size;
    std::size_t rows;
    Lines warnings;
  } cases[] = {
      {"10 A\r\n20 B\r\n", 12, 2, {}},
      {"\xEF\xBB\xBF" "10 \xC3\xA9\r\n", 10, 1, {}},  // the file's own bytes, its mark included
      {std::string("10 A\r\n20 B\0junk", 15), 10, 2, {":2: warning: " + EndsAtNulWarning(4)}},
      {std::string("\xEF\xBB\xBF" "10 \xC3\xA9\0junk!", 14), 8, 1, {":1: warning: " + EndsAtNulWarning(5)}},
      {std::string("\0", 1), 0, 0, {}},
      {std::string("\0x", 2), 0, 0, {":1: warning: " + EndsAtNulWarning(1)}},
      // UTF-16: the mark counted, the NUL two bytes.
      {Utf16(kLe, u"10 A\r\n20 B\r\n"), 26, 2, {}},
      {Utf16(kBe, std::u16string(u"10 A\r\n\0xy", 9)) + "!", 14, 1,
       {":1: warning: " + EndsAtNulWarning(5)}},
      // Cut by the bytes the conversion reads: 3000 characters of two bytes each.
      {"10 " + Repeated("\xE3\x81\x82", 3000) + "\r\n20 B", 9009, 2,
       {":1: warning: " + ReadCutWarning(3 + 6000 - 4096)}},
  };
  for (const auto& c : cases) {
    MemorySource file(c.bytes);
    const ui::PaneFile pane = ui::ReadPaneText(file);
    EXPECT_EQ(pane.notes.bytes, c.size) << testing::Escaped(c.bytes);
    EXPECT_EQ(pane.notes.rows, c.rows) << testing::Escaped(c.bytes);
    RecordedMessages told;
    for (const Warning& warning : pane.notes.warnings) told.Warn(warning);
    EXPECT_EQ(told.told, c.warnings) << testing::Escaped(c.bytes);
  }
}

// The limit counts the text as the pane holds it: each line break one byte.
TEST(PaneFile, RefusesATextLargerThanThePaneTakes) {
  constexpr std::size_t kLimit = ui::kMaxPaneTextBytes;
  const std::string crLf = Repeated("\r\n", kLimit);
  MemorySource exact(crLf);
  EXPECT_EQ(ui::ReadPaneText(exact).lineBreaks, kLimit);
  for (const std::string& bytes : {std::string(kLimit + 1, 'A'), crLf + "A"}) {
    MemorySource file(bytes);
    EXPECT_THROW(ui::ReadPaneText(file), FileTooLarge);
  }
  // A larger file is refused before it is read; so is a device.
  testing::TempDir dir;
  testing::WriteFile(dir / "large.txt", "");
  std::filesystem::resize_file(dir / "large.txt", 2 * kLimit + 1);
  EXPECT_THROW(ui::ReadPaneFile(dir / "large.txt"), FileTooLarge);
  EXPECT_THROW(ui::ReadPaneFile("/dev/zero"), FileError);
  // In UTF-16 a CR LF is four bytes: a file of twice as many fits.
  testing::WriteFile(dir / "utf16.txt", "\xFF\xFE" + Repeated(std::string("\r\0\n\0", 4), kLimit));
  EXPECT_EQ(ui::ReadPaneFile(dir / "utf16.txt").lineBreaks, kLimit);
  EXPECT_THROW(ui::ReadPaneFile(dir / "utf16.txt", codec::TextEncoding::ShiftJis), FileTooLarge)
      << "read as Shift_JIS, as the user may choose";
  std::filesystem::resize_file(dir / "utf16.txt", 4 * kLimit + 3);
  EXPECT_THROW(ui::ReadPaneFile(dir / "utf16.txt"), FileTooLarge);
}

// Saving gives back the file's bytes: U+2028, U+2029 and a U+FFFD the file
// spells are characters of its rows. Only U+FFFD made of bytes that are no
// character count as replaced.
TEST(PaneFileBytes, GivesBackTheSeparatorsAndAReplacementCharacterTheFileHolds) {
  const struct {
    std::string name;
    std::string bytes;
    bool replaced;
  } cases[] = {
      {"UTF-8", "10 A\xE2\x80\xA8" "B\xE2\x80\xA9\r\n20 \xEF\xBF\xBD\r\n\xE2\x80\xA8", false},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" "\xE2\x80\xA9\n\xEF\xBF\xBD", false},
      {"UTF-16LE", Utf16(kLe, u"10 A\u2028" u"B\u2029\r\n20 \uFFFD\r\n"), false},
      {"UTF-16BE", Utf16(kBe, u"\u2029\r\uFFFD\r\u2028"), false},
      {"UTF-8, a byte that is no character", "\xEF\xBB\xBF" "10 \xFF\xEF\xBF\xBD\r\n", true},
      {"UTF-16, a surrogate alone", Utf16(kLe, u"10 \uFFFD\xD800\r\n"), true},
      {"UTF-16, an odd byte", Utf16(kBe, u"10 \uFFFD") + "!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource file(c.bytes);
    const ui::PaneFile pane = ui::ReadPaneText(file);
    EXPECT_EQ(pane.bytesReplaced, c.replaced);
    if (c.replaced) continue;
    for (const Pieces pieces : {Pieces::Whole, Pieces::Rows, Pieces::Paragraphs}) {
      PieceReader reader(pane.text, pieces);
      EXPECT_EQ(testing::Escaped(ui::PaneFileBytes(reader, pane)), testing::Escaped(c.bytes))
          << static_cast<int>(pieces);
    }
  }
}

// What saving gives opens again: a text larger than an open takes is refused
// with its size, by the limit on the text (code page 932, each line break
// one byte) or, where the text fits, the one on the file.
TEST(PaneFileBytes, RefusesWhatWouldNotOpenAgain) {
  constexpr std::size_t kLimit = ui::kMaxPaneTextBytes;
  constexpr std::size_t kFileLimit = 2 * kLimit;  // for a file without a UTF-16 mark
  const auto sjis = codec::TextEncoding::ShiftJis;
  const auto utf8 = codec::TextEncoding::Utf8;
  const struct {
    std::string why;
    codec::TextEncoding encoding;
    std::string lineBreak;
    std::u16string text;
    std::size_t refused;  // 0: saved
  } cases[] = {
      {"at the limit", sjis, "\r\n", std::u16string(kLimit - 1, u'A') + u"\n", 0},
      {"a byte more", sjis, "\r\n", std::u16string(kLimit, u'A') + u"\n", kLimit + 1},
      {"line breaks one byte each, CR LF in the file", sjis, "\r\n", std::u16string(kLimit, u'\n'), 0},
      {"a kana of two bytes more", sjis, "\r\n", std::u16string(kLimit, u'\n') + u"ア", kLimit + 2},
      // Half-width katakana: one byte of code page 932, three of UTF-8.
      {"UTF-8 up to the file's limit", utf8, "\n", std::u16string(kFileLimit / 3, u'ｱ'), 0},
      {"UTF-8 past the file's limit", utf8, "\n", std::u16string(kFileLimit / 3 + 1, u'ｱ'),
       3 * (kFileLimit / 3 + 1)},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ui::PaneFile form;
    form.encoding = c.encoding;
    form.lineBreak = c.lineBreak;
    PieceReader reader(c.text, Pieces::Whole);
    if (c.refused != 0) {
      try {
        ui::PaneFileBytes(reader, form);
        ADD_FAILURE() << "saved";
      } catch (const ui::PaneTooLarge& error) {
        EXPECT_EQ(error.Bytes(), c.refused);
        EXPECT_STREQ(error.what(), ui::kTextTooLargeMessage) << "as an open says it";
      }
      continue;
    }
    testing::WriteFile(dir / "saved.txt", ui::PaneFileBytes(reader, form));
    EXPECT_TRUE(ui::ReadPaneFile(dir / "saved.txt", c.encoding).text == c.text) << "opens again";
  }
}

// Qt's document breaks lines at U+2028 and paragraphs at U+2029: the pane
// shows a text's own as stand-ins, and takes every text back exactly.
TEST(SeparatorStandIns, ShowTheSeparatorsAsCharactersAndTakeThemBack) {
  const struct {
    std::u16string text;
    std::u16string shown;
  } cases[] = {
      {u"10 A\n20 B", u"10 A\n20 B"},
      {u"A\u2028" u"B\u2029\nC", u"A\uFDD2" u"B\uFDD3\nC"},
      // The stand-ins themselves, behind an escape.
      {u"\uFDD2\uFDD3\uFDD4\u2028", u"\uFDD4\uFDD2\uFDD4\uFDD3\uFDD4\uFDD4\uFDD2"},
      {u"\uFDD4" u"A\uFDD1\uFDD5", u"\uFDD4\uFDD4" u"A\uFDD1\uFDD5"},
  };
  for (const auto& c : cases) {
    std::u16string shown = c.text;
    ui::ShowSeparatorsAsStandIns(shown);
    EXPECT_EQ(codec::EncodeUtf8(shown), codec::EncodeUtf8(c.shown));
    EXPECT_EQ(shown.find(u'\u2028'), std::u16string::npos);
    EXPECT_EQ(codec::EncodeUtf8(ui::TakeBackStandIns(shown)), codec::EncodeUtf8(c.text));
    EXPECT_EQ(ui::HoldsStandInsOrLineSeparators(shown), shown != c.text);
  }
  // The document's own line separators (grouped rows, Shift+Enter) are line
  // breaks; an escape that edits left alone is itself.
  EXPECT_EQ(codec::EncodeUtf8(ui::TakeBackStandIns(u"A\u2028" u"B\uFDD4")), "A\nB\xEF\xB7\x94");
  EXPECT_TRUE(ui::HoldsStandInsOrLineSeparators(u"A\u2028"));
}

TEST(PaneRowReader, TheEndOfAPieceEndsARowAndACrThereWithIt) {
  const struct {
    std::vector<std::u16string> pieces;
    Lines rows;
    std::size_t lineBreaks;
  } cases[] = {
      {{}, {}, 0},
      {{u""}, {}, 0},
      {{u"", u""}, {""}, 1},
      {{u"A", u"B"}, {"A", "B"}, 1},
      {{u"A", u""}, {"A"}, 1},
      {{u"A\r", u"B"}, {"A", "B"}, 1},      // CR and the piece's end are one line break
      {{u"A\r", u""}, {"A"}, 1},
      {{u"A\r", u"\nB"}, {"A", "", "B"}, 2},  // an LF in the next piece is a break of its own
      {{u"A\r\nB\rC\nD\u2028E\u2029F"}, {"A", "B", "C", "D\xE2\x80\xA8" "E\xE2\x80\xA9" "F"}, 3},
      {{u"A\n"}, {"A"}, 1},
      {{u"A\n\n"}, {"A", ""}, 2},
  };
  for (const auto& c : cases) {
    class Reader : public ui::PanePieces {
     public:
      explicit Reader(const std::vector<std::u16string>& pieces) : pieces_(pieces) {}
      std::optional<std::u16string_view> Next() override {
        if (next_ == pieces_.size()) return std::nullopt;
        return pieces_[next_++];
      }

     private:
      const std::vector<std::u16string>& pieces_;
      std::size_t next_ = 0;
    } reader(c.pieces);
    ui::PaneRowReader rows(reader);
    Lines read;
    while (const auto row = rows.Next()) read.push_back(codec::EncodeUtf8(*row));
    EXPECT_EQ(read, c.rows) << c.pieces.size() << " pieces";
    EXPECT_EQ(rows.LineBreaks(), c.lineBreaks) << testing::Escaped(c.rows.empty() ? "" : c.rows[0]);
  }
}

// A NUL typed or pasted into the pane ends the text there, as in a file, and
// the run is told how many bytes it did not read.
TEST(PaneLineSource, ANulEndsTheText) {
  const struct {
    std::u16string text;
    Lines lines;
    std::size_t bytesAfterNul;
  } cases[] = {
      {std::u16string(u"10 A\n20 B\0C\n30 D\n", 17), {"10 A", "20 B"}, 1 + 1 + 4 + 1},
      {std::u16string(u"10 A\n\0", 6), {"10 A"}, 0},
      {std::u16string(u"\0テ", 2), {}, 2},
  };
  for (const Pieces pieces : {Pieces::Whole, Pieces::Rows, Pieces::Paragraphs}) {
    for (const auto& c : cases) {
      RecordedMessages messages;
      std::size_t bytesAfterNul = 0;
      EXPECT_EQ(PaneLinesOf(c.text, pieces, messages, &bytesAfterNul), c.lines);
      EXPECT_EQ(bytesAfterNul, c.bytesAfterNul);
    }
  }
}

TEST(PaneLineSource, CutsLinesAt4096BytesOfCodePage932) {
  PieceReader reader(u"10 " + std::u16string(3000, u'テ') + u"\n20 B", Pieces::Rows);
  ui::PaneLineSource lines(reader);
  EXPECT_EQ(lines.NextLine()->size(), 4096u);
  EXPECT_EQ(lines.CutBytes(), 3u + 6000 - 4096);
  EXPECT_EQ(*lines.NextLine(), "20 B");
  EXPECT_EQ(lines.CutBytes(), 0u);
}

// Characters the code page lacks become "?", and each row that has them is
// told when the run asks.
TEST(PaneLineSource, TellsTheCharactersTheCodePageLacksRowByRow) {
  RecordedMessages messages;
  const Lines lines = PaneLinesOf(u"10 PRINT \"é😀é?\"\n20 PRINT \"〜\"\n30 REM ü\n40 A\u2028" u"B\u2029\n",
                                  Pieces::Paragraphs, messages);
  EXPECT_EQ(lines, (Lines{"10 PRINT \"????\"", "20 PRINT \"\x81\x60\"", "30 REM ?", "40 A?B?"}));
  EXPECT_EQ(messages.told, (Lines{":1: warning: " + MissingCharactersMessage("é😀"),
                                  ":3: warning: " + MissingCharactersMessage("ü"),
                                  ":4: warning: " + MissingCharactersMessage("\u2028\u2029")}));
}

}  // namespace
}  // namespace tobrin
