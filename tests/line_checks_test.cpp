// The warnings a run gives about what the stored program does not keep of
// the text, the places of its messages, and its summary. None of them
// changes the records.

#include "engine/convert/line_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::ConversionResult;
using testing::ConvertText;

struct WarningCase {
  std::string name;
  std::string text;  // a whole program text, as a file holds it
  std::vector<Warning> expected;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

SourcePlace At(std::size_t row) { return {row, std::nullopt}; }
SourcePlace At(std::size_t row, std::uint32_t number) { return {row, number}; }

class WarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningTest, SaysWhatWasNotKeptAndWhere) {
  for (const CpuProfile profile : {CpuProfile::H8_3664, CpuProfile::Others}) {
    const ConversionResult result = ConvertText(profile, "$4000", GetParam().text);
    ASSERT_EQ(result.warnings.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < result.warnings.size(); ++i) {
      EXPECT_EQ(result.warnings[i].place, GetParam().expected[i].place) << i;
      EXPECT_EQ(result.warnings[i].kind, GetParam().expected[i].kind) << i;
      EXPECT_EQ(result.warnings[i].text, GetParam().expected[i].text) << i;
    }
    EXPECT_EQ(result.outcome, "convert done.") << "warnings change nothing of the outcome";
  }
}

const std::string k300 = std::string(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Texts, WarningTest,
    ::testing::Values(
        WarningCase{"CleanProgram", "10 print 1\r\n20 goto 10\r\n", {}},
        WarningCase{"BlankAndCommentLinesAreSilent", "\r\n   \r\n' a comment\r\n\t\r\n10 end\r\n", {}},
        WarningCase{"NoLineNumber",
                    "10 a=1\nprint a\n20 end\n",
                    {{At(2), WarningKind::NoLineNumber, NoLineNumberWarning()}}},
        WarningCase{"CutAt255",
                    "10 " + k300 + "\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(255, 48, false)}}},
        WarningCase{"CutAt255UpToAComment",
                    "10 " + std::string(262, 'x') + " 'note\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(255, 10, false)}}},
        WarningCase{"CutAt255InsideAString",
                    "10 print \"" + std::string(250, 'y') + "\" : a=1\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(255, 12, true)}}},
        WarningCase{"CutAt255BehindTheLimitIsNoLoss", "10 " + std::string(252, 'x') + "'" + k300 + "\n", {}},
        WarningCase{"CutWhenRead",
                    "10 a\n20 " + std::string(5000, 'z') + "\n",
                    {{At(2, 20), WarningKind::ReadCut, ReadCutWarning(5003 - 4096)},
                     {At(2, 20), WarningKind::LineCut, LineCutWarning(255, 4096 - 255, false)}}},
        WarningCase{"OutOfOrder",
                    "10 a\n30 b\n20 c\n",
                    {{At(3, 20), WarningKind::OutOfOrder, OutOfOrderWarning(20, 30, 2)}}},
        WarningCase{"RepeatedAdjacent",
                    "10 a\n10 b\n",
                    {{At(2, 10), WarningKind::OutOfOrder, OutOfOrderWarning(10, 10, 1)}}},
        WarningCase{"RepeatedFarApart",
                    "10 a\n20 b\n30 c\n5 d\n20 e\n",
                    {{At(4, 5), WarningKind::OutOfOrder, OutOfOrderWarning(5, 30, 3)},
                     {At(5, 20), WarningKind::OutOfOrder, OutOfOrderWarning(20, 20, 2)}}},
        WarningCase{"RepeatOfAnOutOfOrderLine",
                    "10 a\n30 b\n20 c\n20 d\n",
                    {{At(3, 20), WarningKind::OutOfOrder, OutOfOrderWarning(20, 30, 2)},
                     {At(4, 20), WarningKind::OutOfOrder, OutOfOrderWarning(20, 20, 3)}}},
        WarningCase{"StoppedAtCtrlZ",
                    "10 a\n20 b\x1A c\n30 d\n\n' only a comment\n40 e\n",
                    {{At(2, 20), WarningKind::StoppedAtCtrlZ, StoppedAtCtrlZWarning(2)}}},
        WarningCase{"CtrlZOnTheLastLineIsSilent", "10 a\n20 b\x1A c\n\n", {}},
        WarningCase{"EndsAtNul",
                    std::string("10 a\n20 b\0junk\n30 c\n", 20),
                    {{At(2), WarningKind::EndsAtNul, EndsAtNulWarning(10)}}},
        WarningCase{"RemWithAnApostrophe",
                    "10 rem dealer's hand\n20 a=1:REM it's here\n30 print \"it's\"\n40 a=1 'note\n",
                    {{At(1, 10), WarningKind::CommentInRem, CommentInRemWarning("'s hand")},
                     {At(2, 20), WarningKind::CommentInRem, CommentInRemWarning("'s here")}}},
        // A statement begins behind THEN and ELSE too, as the references read it.
        WarningCase{"RemAfterThenOrElse",
                    "10 IF A THEN REM it's done\n20 IF A THEN 10 ELSE rem it's not\n30 a=1:xrem=2 'note\n",
                    {{At(1, 10), WarningKind::CommentInRem, CommentInRemWarning("'s done")},
                     {At(2, 20), WarningKind::CommentInRem, CommentInRemWarning("'s not")}}},
        WarningCase{"RemInsideAStringIsNoStatement",
                    "10 print \"a:rem\" 'note\n", {}},
        // The cut never splits a double-byte character (テ, 83 65): where one
        // would straddle it, the line keeps 254 bytes.
        WarningCase{"CutAt254InFrontOfADoubleByteCharacter",
                    "10 " + std::string(251, 'x') + "\x83\x65yyy\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(254, 5, false)}}},
        WarningCase{"CutAt255BehindADoubleByteCharacter",
                    "10 " + std::string(250, 'x') + "\x83\x65zz\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(255, 2, false)}}},
        // A trail byte in the lead range (83 83) is no lead byte at 254.
        WarningCase{"CutAt255BehindATrailByteThatLooksLikeALead",
                    "10 " + std::string(250, 'x') + "\x83\x83\x65z\n",
                    {{At(1, 10), WarningKind::LineCut, LineCutWarning(255, 2, false)}}},
        WarningCase{"NumberOnly",
                    "10 a\n20\n  0030\t\n40 b\n",
                    {{At(2, 20), WarningKind::NumberOnly, NumberOnlyWarning()},
                     {At(3, 30), WarningKind::NumberOnly, NumberOnlyWarning()}}},
        WarningCase{"NumberAndACommentIsSilent", "10 a\n20 'note\n20'\n", {}},
        WarningCase{"TabsInStrings",
                    "10 print \"a\tb\"\t;c\n20 a$=\"\t\tx\n30 print\t\"x\" \n",
                    {{At(1, 10), WarningKind::TabInString, TabInStringWarning(1)},
                     {At(2, 20), WarningKind::TabInString, TabInStringWarning(2)}}},
        // The stored text ends at a Ctrl-Z: the tab behind it, in a string
        // by then, is not stored.
        WarningCase{"TabsBehindACtrlZAreNotStored", "10 a\tb\"\x1A\t\"\n", {}},
        // A Ctrl-Z among the blanks behind the number is one of them: the
        // stored text ends at the next, behind the tab in the string.
        WarningCase{"TabInAStringWhenACtrlZIsAmongTheBlanks",
                    "10 \x1A print \"a\tb\x1A\"\n",
                    {{At(1, 10), WarningKind::TabInString, TabInStringWarning(1)}}},
        WarningCase{"EmptyText", "", {{At(0), WarningKind::NothingStored, NothingStoredWarning()}}},
        WarningCase{"NoNumberedLine",
                    "\n' comment\n\x01\x02\xFF\xFE\n",
                    {{At(3), WarningKind::NoLineNumber, NoLineNumberWarning()},
                     {At(0), WarningKind::NothingStored, NothingStoredWarning()}}},
        WarningCase{"OnlyNumbers",
                    "10\n",
                    {{At(1, 10), WarningKind::NumberOnly, NumberOnlyWarning()},
                     {At(0), WarningKind::NothingStored, NothingStoredWarning()}}},
        WarningCase{"NulBeforeAnyLine",
                    std::string("\0" "10 a\n", 6),
                    {{At(1), WarningKind::EndsAtNul, EndsAtNulWarning(5)},
                     {At(0), WarningKind::NothingStored, NothingStoredWarning()}}}),
    [](const auto& info) { return info.param.name; });

// Lines across many checkpoints, with gaps of every size: each number is
// found with its row, and no number between them is.
TEST(AscendingLines, FindsEveryStoredNumberAndNoOther) {
  AscendingLines lines;
  std::vector<std::pair<std::uint32_t, std::size_t>> stored;
  std::uint32_t number = 0;
  std::size_t row = 0;
  for (int i = 0; i < 2000; ++i) {
    number += i % 7 == 0 ? 1 : (i % 5 == 0 ? 100000 : 10);
    row += i % 3 == 0 ? 1 : 2;
    lines.Append(number, row);
    stored.emplace_back(number, row);
  }
  lines.Append(0xFFFFFFFFu, row + 1);
  stored.emplace_back(0xFFFFFFFFu, row + 1);
  for (const auto& [n, r] : stored) EXPECT_EQ(lines.RowOf(n), r) << n;
  EXPECT_EQ(lines.RowOf(0), std::nullopt);
  for (std::size_t i = 1; i < stored.size(); ++i) {
    if (stored[i].first - stored[i - 1].first > 1) {
      EXPECT_EQ(lines.RowOf(stored[i].first - 1), std::nullopt) << stored[i].first - 1;
    }
  }
  EXPECT_EQ(lines.LastNumber(), 0xFFFFFFFFu);
}

// Most programs: runs of lines in equal steps, counted rather than kept,
// of every length up to past a checkpoint, broken by other steps. Each
// number is found with its row, and no number inside a step is.
TEST(AscendingLines, FindsNumbersInRunsOfEqualSteps) {
  AscendingLines lines;
  std::vector<std::pair<std::uint32_t, std::size_t>> stored;
  std::uint32_t number = 5;
  std::size_t row = 1;
  const auto append = [&](std::uint32_t numberStep, std::size_t rowStep) {
    number += numberStep;
    row += rowStep;
    lines.Append(number, row);
    stored.emplace_back(number, row);
  };
  for (const int runLength : {1, 2, 3, 17, 254, 255, 256, 300, 1, 600}) {
    const std::uint32_t step = runLength % 2 == 0 ? 10 : 3;
    for (int i = 0; i < runLength; ++i) append(step, runLength % 3 == 0 ? 2 : 1);
    append(1000, 5);  // a step of its own between the runs
  }
  for (const auto& [n, r] : stored) EXPECT_EQ(lines.RowOf(n), r) << n;
  for (std::size_t i = 1; i < stored.size(); ++i) {
    const std::uint32_t last = std::min(stored[i].first, stored[i - 1].first + 12);
    for (std::uint32_t between = stored[i - 1].first + 1; between < last; ++between) {
      EXPECT_EQ(lines.RowOf(between), std::nullopt) << between;
    }
  }
  EXPECT_EQ(lines.RowOf(number + 10), std::nullopt);
}

TEST(RunMessages, NameTheRowAndLineNumberThatBroughtThem) {
  // Line 70000 is refused under H8/3664; the address of the end record is
  // refused too when the program starts just below $10000.
  const ConversionResult number =
      ConvertText(CpuProfile::H8_3664, "$4000", "10 a\n\n70000 b\n80 c\n");
  EXPECT_EQ(number.messages, std::vector<std::string>{std::string(kLineNumberMessage)});
  EXPECT_EQ(number.places, std::vector<SourcePlace>{At(3, 70000)});

  // A refused number is named as written when it fits 32 bits, else not at
  // all: never by the bits it wraps to.
  const ConversionResult fits = ConvertText(CpuProfile::Others, "$4000", "10 a\n4294967295 b\n");
  EXPECT_EQ(fits.places, std::vector<SourcePlace>{At(2, 4294967295u)});
  const ConversionResult wraps =
      ConvertText(CpuProfile::Others, "$4000", "10 a\n4294967306 b\n");
  EXPECT_EQ(wraps.places, std::vector<SourcePlace>{At(2)});

  const ConversionResult address = ConvertText(CpuProfile::H8_3664, "$FFFA", "10 a\n");
  EXPECT_EQ(address.messages, (std::vector<std::string>{std::string(kAddressMessage)}));
  EXPECT_EQ(address.places, std::vector<SourcePlace>{At(0)}) << "the end record has no row";
}

TEST(RunSummary, CountsLinesAndGivesTheImage) {
  const struct {
    CpuProfile profile;
    std::string address;
    std::string text;
    std::string summary;
  } cases[] = {
      {CpuProfile::H8_3664, "$4000", "10 print 1\r\n",
       "1 line stored, 16 bytes at $4000-$400F, 49136 bytes free below $10000"},
      {CpuProfile::Others, "$10000", "10 print 1\r\n20 a\r\nno number\r\n",
       "2 lines stored, 28 bytes at $10000-$1001B"},
      {CpuProfile::H8_3664, "$4000", "", "0 lines stored, 4 bytes at $4000-$4003, 49148 bytes free below $10000"},
      {CpuProfile::H8_3664, "$FFF0", "10 print 1\r\n",
       "1 line stored, 16 bytes at $FFF0-$FFFF, 0 bytes free below $10000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertText(c.profile, c.address, c.text).summary, c.summary) << c.text;
  }
}

}  // namespace
}  // namespace tobrin
