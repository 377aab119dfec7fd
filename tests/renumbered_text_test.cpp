// Renumbering a program text in its own encoding: the digits change, every
// other byte stays, and the converted program's references reach the lines
// they reached before.

#include "codec/renumbered_text.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <random>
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

TEST(RenumberText, ReadsBrokenUtf8AsTheConversionDoes) {
  // Each broken sequence (E3 81, then a blank) is one U+FFFD to the decoder,
  // so one "?" to the conversion: the GOTO behind 80 of them is within the
  // 255 bytes it keeps, and follows its line.
  std::string broken;
  for (int i = 0; i < 80; ++i) broken += "\xE3\x81 ";
  const std::string text = "\xEF\xBB\xBF" "10 PRINT \"" + broken + "\":GOTO 20\r\n20 END\r\n";
  const RenumberedText renumbered = RenumberText(text, std::nullopt, {100, 10}, Quiet());
  EXPECT_EQ(renumbered.bytes, "\xEF\xBB\xBF" "100 PRINT \"" + broken + "\":GOTO 110\r\n110 END\r\n");
  EXPECT_EQ(renumbered.renumbering.referencesChanged, 1u);
  EXPECT_TRUE(renumbered.renumbering.findings.empty());
}

TEST(RenumberUtf16, RenumbersAPaneText) {
  std::u16string pane = u"100 PRINT \"\u30C6\u30B9\u30C8\"\n200 GOTO 100\n";
  const Renumbering renumbering = RenumberUtf16(pane, {1000, 100}, Quiet());
  EXPECT_EQ(pane, u"1000 PRINT \"\u30C6\u30B9\u30C8\"\n1100 GOTO 1000\n");
  EXPECT_EQ(renumbering.linesRenumbered, 2u);
  EXPECT_EQ(renumbering.referencesChanged, 1u);
}

// The program a text converts to: each stored line's number and text.
struct StoredLine {
  std::uint32_t number;
  std::string text;
};
std::vector<StoredLine> Converted(const std::string& bytes, TextEncoding encoding, CpuProfile profile) {
  MemorySource source(bytes);
  DecodedLines lines(source, encoding);
  MemorySink sink;
  Quiet quiet;
  const CpuTraits& cpu = TraitsOf(profile);
  RunConversion(cpu, cpu.defaultAddress, lines, sink, quiet);
  const SRecordFile file = ReadSRecords(sink.Text());
  ProgramWalk walk(file.image, profile, static_cast<std::uint32_t>(cpu.defaultAddress));
  std::vector<StoredLine> stored;
  while (const std::optional<ProgramWalk::Line> line = walk.Next()) stored.push_back({line->number, std::string(line->text)});
  return stored;
}

// For each stored line, the place in the program (counted from 0) of each
// line its references reach; -1 for one that reaches none.
std::vector<std::vector<int>> ReachedLines(const std::string& text) {
  const std::vector<StoredLine> lines = Converted(text, TextEncoding::ShiftJis, CpuProfile::H8_3664);
  std::map<std::uint32_t, int> placeOf;
  for (std::size_t i = 0; i < lines.size(); ++i) placeOf[lines[i].number] = static_cast<int>(i);
  std::vector<std::vector<int>> reached;
  std::vector<LineReference> references;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ReadReferences(std::to_string(lines[i].number) + " " + lines[i].text, references);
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

// Programs made to try renumbering where it is hard: lines near the cut at
// 255 bytes (Japanese, strings across the cut, references behind and across
// it), references to lines that are there and that are not, ON lists, THEN
// and ELSE, and new numbers wider and narrower than the old.
class RenumberProgramGenerator {
 public:
  explicit RenumberProgramGenerator(std::uint32_t seed) : random_(seed) {}

  // Code page 932 rows.
  std::vector<std::string> Generate() {
    std::vector<std::uint32_t> numbers;
    std::uint32_t number = 1 + Pick(Chance(2) ? 9 : 9999);
    const int count = 2 + static_cast<int>(Pick(8));
    for (int i = 0; i < count; ++i) {
      numbers.push_back(number);
      number += 1 + Pick(Chance(2) ? 9 : 999);
    }
    std::vector<std::string> rows;
    for (const std::uint32_t n : numbers) {
      if (Chance(6)) rows.push_back("REM " + Filler(Pick(20)));
      std::string line = std::to_string(n) + " ";
      const std::size_t padding = Chance(2) ? 200 + Pick(70) : Pick(40);
      line += Statement(numbers);
      while (line.size() < padding) line += ":" + Statement(numbers);
      rows.push_back(line);
    }
    return rows;
  }

 private:
  std::uint32_t Pick(std::uint32_t below) { return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random_); }
  bool Chance(std::uint32_t oneIn) { return Pick(oneIn) == 0; }

  std::string Target(const std::vector<std::uint32_t>& numbers) {
    if (Chance(5)) return std::to_string(1 + Pick(99999));  // most likely no line
    return std::to_string(numbers[Pick(static_cast<std::uint32_t>(numbers.size()))]);
  }
  std::string Filler(std::uint32_t length) {
    std::string text;
    while (text.size() < length) text += Chance(4) ? kTestSjis : std::string(1, static_cast<char>('A' + Pick(26)));
    return text;
  }
  std::string Statement(const std::vector<std::uint32_t>& numbers) {
    switch (Pick(9)) {
      case 0: return "GOTO " + Target(numbers);
      case 1: return "GOSUB " + Target(numbers);
      case 2: return "IF A THEN " + Target(numbers) + " ELSE " + Target(numbers);
      case 3: return "ON X GOTO " + Target(numbers) + "," + Target(numbers);
      case 4: return "PRINT \"" + Filler(Pick(60)) + "\"";
      case 5: return "A=" + Filler(1 + Pick(60));
      case 6: return "GOTO " + Target(numbers) + "+X";
      case 7: return "FOR I=ALGO TO " + Target(numbers);
      default: return "B=" + std::to_string(Pick(1000));
    }
  }

  std::mt19937 random_;
};

// A program's rows in an encoding, as a file holds them; in UTF-8, with a
// byte order mark where asked, and with broken sequences where asked (each
// "テ" cut to its first two bytes, which read as one character).
std::string Written(const std::vector<std::string>& rows, TextEncoding encoding, bool mark, bool broken) {
  std::string sjis;
  for (const std::string& row : rows) sjis += row + "\r\n";
  if (encoding == TextEncoding::ShiftJis) return sjis;
  const std::u16string characters = DecodeShiftJis(sjis);
  if (encoding == TextEncoding::Utf8) {
    std::string utf8 = EncodeUtf8(characters);
    for (std::size_t at = 0; broken && (at = utf8.find("\xE3\x83\x86", at)) != std::string::npos;) {
      utf8.erase(at + 2, 1);
    }
    return (mark ? std::string(kUtf8Bom) : "") + utf8;
  }
  return std::string(ByteOrderMark(encoding)) + EncodeUtf16(characters, encoding);
}

// A stored line's references, read as the board reads its stored text.
std::vector<LineReference> StoredReferences(const std::string& text) {
  std::vector<LineReference> references;
  ReadReferences("0" + text, references);  // the text begins with no digit
  return references;
}

TEST(RenumberText, StoresTheSameProgramButForTheNumbersOrRefuses) {
  std::size_t renumbered = 0;
  std::size_t refused = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    RenumberProgramGenerator generator(seed);
    const std::vector<std::string> rows = generator.Generate();
    const TextEncoding encoding = std::array{TextEncoding::ShiftJis, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                             TextEncoding::Utf16Be}[seed % 4];
    const std::string before = Written(rows, encoding, seed % 8 == 1 || seed % 8 == 5, seed % 8 == 5);
    const RenumberSettings settings{std::array<std::uint32_t, 4>{1, 10, 1000, 100000}[seed / 4 % 4],
                                    std::array<std::uint32_t, 3>{1, 10, 7}[seed % 3], CpuProfile::Others};
    const RenumberedText after = RenumberText(before, std::nullopt, settings, Quiet());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", start " << settings.start << ", step "
                                      << settings.step << ": " << testing::Escaped(after.bytes));
    if (after.renumbering.refused) {
      ++refused;
      EXPECT_EQ(after.bytes, before);
      continue;
    }
    ++renumbered;
    const std::vector<StoredLine> was = Converted(before, encoding, CpuProfile::Others);
    const std::vector<StoredLine> is = Converted(after.bytes, encoding, CpuProfile::Others);
    ASSERT_EQ(was.size(), is.size());
    std::map<std::uint32_t, std::size_t> placeWas, placeIs;
    for (std::size_t i = 0; i < was.size(); ++i) {
      placeWas[was[i].number] = i;
      placeIs[is[i].number] = i;
    }
    const auto placeOf = [](const std::map<std::uint32_t, std::size_t>& places, const LineReference& reference) {
      const auto place = places.find(reference.target);
      return place == places.end() || reference.beyond32Bits ? std::optional<std::size_t>() : place->second;
    };
    for (std::size_t i = 0; i < was.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "line " << was[i].number);
      const std::vector<LineReference> referencesWas = StoredReferences(was[i].text);
      const std::vector<LineReference> referencesIs = StoredReferences(is[i].text);
      ASSERT_EQ(referencesWas.size(), referencesIs.size());
      // The texts without the references' digits are the same.
      const auto skeleton = [](std::string text, const std::vector<LineReference>& references) {
        for (auto reference = references.rbegin(); reference != references.rend(); ++reference) {
          text.erase(reference->digitsAt - 1, reference->digitsLength);
        }
        return text;
      };
      EXPECT_EQ(skeleton(is[i].text, referencesIs), skeleton(was[i].text, referencesWas));
      bool named = false;
      for (const RenumberFinding& finding : after.renumbering.findings) {
        named = named || finding.place.lineNumber == was[i].number;
      }
      for (std::size_t r = 0; r < referencesWas.size(); ++r) {
        EXPECT_EQ(referencesIs[r].keyword, referencesWas[r].keyword);
        const std::optional<std::size_t> reached = placeOf(placeWas, referencesWas[r]);
        if (reached) {
          EXPECT_EQ(placeOf(placeIs, referencesIs[r]), reached) << KeywordName(referencesWas[r].keyword);
        } else {
          EXPECT_TRUE(named) << "a reference left as written is named";
        }
      }
    }
  }
  // Both outcomes are tried.
  EXPECT_GT(renumbered, 50u);
  EXPECT_GT(refused, 5u);
}

}  // namespace
}  // namespace tobrin::codec
