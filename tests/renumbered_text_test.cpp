// Renumbering a program text in its own encoding: the digits change, every
// other byte stays, and the converted program's references reach the lines
// they reached before.

#include "codec/renumbered_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "codec/decoded_lines.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/line_references.h"
#include "engine/list/program_listing.h"
#include "engine/list/srecord_reader.h"
#include "engine_support.h"
#include "memory_sink.h"
#include "memory_source.h"

namespace tobrin::codec {
namespace {

class Quiet : public MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
};

// "テスト" in both encodings.
const std::string kTestUtf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";

TEST(RenumberText, KeepsEveryByteButTheDigitsInEachEncoding) {
  // Before the long Japanese string, GOTO's digits; behind it, in a UTF-8
  // text, a byte that is no character.
  const std::string utf8 = "5 PRINT \"" + kTestUtf8 + "\":GOTO 7 '" + kTestUtf8 + "\r\n7 REM \xFF GOSUB 5\r\n";
  const std::string expected = "10 PRINT \"" + kTestUtf8 + "\":GOTO 20 '" + kTestUtf8 + "\r\n20 REM \xFF GOSUB 5\r\n";
  const RenumberedText text = RenumberText("\xEF\xBB\xBF" + utf8, TextEncoding::Utf8, {}, Quiet());
  EXPECT_EQ(text.encoding, TextEncoding::Utf8);
  EXPECT_EQ(text.bytes, "\xEF\xBB\xBF" + expected);

  const std::string sjis = "5 PRINT \"" + kTestSjis + "\":GOTO 7\r7 END\r";
  EXPECT_EQ(RenumberText(sjis, std::nullopt, {}, Quiet()).bytes, "10 PRINT \"" + kTestSjis + "\":GOTO 20\r20 END\r");

  // UTF-16 with a lone surrogate and an odd last byte, both kept.
  const std::u16string units = u"5 GOTO 7:REM \xD800\n7 GOTO 5\n";
  for (const TextEncoding encoding : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
    const std::string bytes = std::string(ByteOrderMark(encoding)) + EncodeUtf16(units, encoding) + "\x01";
    const RenumberedText renumbered = RenumberText(bytes, std::nullopt, {}, Quiet());
    EXPECT_EQ(renumbered.encoding, encoding);
    EXPECT_EQ(renumbered.bytes, std::string(ByteOrderMark(encoding)) +
                                    EncodeUtf16(u"10 GOTO 20:REM \xD800\n20 GOTO 10\n", encoding) + "\x01");
  }
}

TEST(RenumberText, LeavesWhatFollowsTheNul) {
  const std::string text = std::string("1 GOTO 1\n", 9) + std::string("\0" "2 GOTO 1\n", 9);
  EXPECT_EQ(RenumberText(text, std::nullopt, {}, Quiet()).bytes, std::string("10 GOTO 10\n") + std::string("\0" "2 GOTO 1\n", 9));
}

TEST(RenumberText, MeasuresTheCutInCodePage932Bytes) {
  // 80 characters of three UTF-8 bytes are 160 of code page 932: the GOTO
  // behind them is within the 255 bytes the conversion keeps.
  std::string japanese;
  for (int i = 0; i < 80; ++i) japanese += "\xE3\x83\x86";
  const RenumberedText text = RenumberText("1 PRINT \"" + japanese + "\":GOTO 1\n", std::nullopt, {}, Quiet());
  EXPECT_EQ(text.bytes, "10 PRINT \"" + japanese + "\":GOTO 10\n");
  EXPECT_TRUE(text.renumbering.findings.empty());
}

TEST(RenumberUtf16, RenumbersAPaneText) {
  std::u16string pane = u"100 PRINT \"\u30C6\u30B9\u30C8\"\n200 GOTO 100\n";
  const Renumbering renumbering = RenumberUtf16(pane, {1000, 100}, Quiet());
  EXPECT_EQ(pane, u"1000 PRINT \"\u30C6\u30B9\u30C8\"\n1100 GOTO 1000\n");
  EXPECT_EQ(renumbering.linesRenumbered, 2u);
  EXPECT_EQ(renumbering.referencesChanged, 1u);
}

// The program a text converts to: each stored line's number and text.
std::vector<ProgramWalk::Line> StoredLines(const std::string& text, std::vector<std::string>& texts) {
  MemorySource source(text);
  DecodedLines lines(source, TextEncoding::ShiftJis);
  MemorySink sink;
  Quiet quiet;
  const CpuTraits& cpu = TraitsOf(CpuProfile::H8_3664);
  RunConversion(cpu, cpu.defaultAddress, lines, sink, quiet);
  const SRecordFile file = ReadSRecords(sink.Text());
  ProgramWalk walk(file.image, CpuProfile::H8_3664, static_cast<std::uint32_t>(cpu.defaultAddress));
  std::vector<ProgramWalk::Line> stored;
  texts.clear();
  while (const std::optional<ProgramWalk::Line> line = walk.Next()) {
    texts.emplace_back(line->text);
    stored.push_back({line->number, {}});
  }
  return stored;
}

// For each stored line, the place in the program (counted from 0) of each
// line its references reach; -1 for one that reaches none.
std::vector<std::vector<int>> ReachedLines(const std::string& text) {
  std::vector<std::string> texts;
  const std::vector<ProgramWalk::Line> lines = StoredLines(text, texts);
  std::map<std::uint32_t, int> placeOf;
  for (std::size_t i = 0; i < lines.size(); ++i) placeOf[lines[i].number] = static_cast<int>(i);
  std::vector<std::vector<int>> reached;
  std::vector<LineReference> references;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ReadReferences(std::to_string(lines[i].number) + " " + texts[i], false, references);
    std::vector<int> places;
    for (const LineReference& reference : references) {
      const auto place = placeOf.find(reference.target);
      places.push_back(place == placeOf.end() ? -1 : place->second);
    }
    reached.push_back(places);
  }
  return reached;
}

TEST(RenumberText, TheConvertedProgramReachesTheSameLines) {
  const std::string program =
      "5 REM " + kTestSjis + "\r\n"
      "7 ON X GOTO 5,9 ,40: GOSUB 300\r\n"
      "9 IF A THEN 7 ELSE 300\r\n"
      "40 RESTORE 9:ON ERROR GOTO 40\r\n"
      "300 PRINT \"GOTO 5\":GOTO 9999 'GOTO 7\r\n"
      "301 RUN 5\r\n";
  const std::vector<std::vector<int>> before = ReachedLines(program);
  ASSERT_EQ(before.size(), 6u);
  EXPECT_EQ(before[1], (std::vector<int>{0, 2, 3, 4}));
  for (const RenumberSettings settings : {RenumberSettings{10, 10, CpuProfile::H8_3664},
                                          RenumberSettings{1, 1, CpuProfile::H8_3664},
                                          RenumberSettings{60000, 1000, CpuProfile::H8_3664}}) {
    const RenumberedText renumbered = RenumberText(program, std::nullopt, settings, Quiet());
    ASSERT_FALSE(renumbered.renumbering.refused);
    EXPECT_EQ(ReachedLines(renumbered.bytes), before) << renumbered.bytes;
  }
}

}  // namespace
}  // namespace tobrin::codec
