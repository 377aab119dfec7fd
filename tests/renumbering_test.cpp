// Renumbering a program's lines: the new numbers, each reference following
// its line, and what is refused or left as written.

#include "engine/convert/renumbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tobrin {
namespace {

using Texts = std::vector<std::string>;

// Runs the renumbering over small programs written as one string and compares the resulting text,
// the findings and the refused flag with literals. RenumberRows is the path the program tests
// take: it splits the text into rows, hands Renumber views of them, turns the findings into
// strings and applies the returned changes to its own rows. The parameterized suites hold one
// program per case, for runs that succeed and for runs that are refused; the range suite runs one
// fixed program under different settings. Messages are dropped here, so a test sees only what the
// returned Renumbering holds. The last two tests check how the bounds and values are read from
// text.
class Quiet : public MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
};

struct Renumbered {
  std::string text;  // the rows renumbered, joined by LF
  Texts findings;    // "ROW: text", refusals "ROW! text"
  bool refused = false;
};

// Splits at each LF and keeps empty rows, so row numbers in findings match the text: n LFs give n
// + 1 rows, and empty text gives one empty row. On the last row end is npos, and substr cuts the
// oversized count down to what is left.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find('\n', at);
    rows.push_back(text.substr(at, end - at));
    if (end == std::string::npos) return rows;
    at = end + 1;
  }
}

Renumbered RenumberRows(const std::string& text, RenumberSettings settings = {}) {
  std::vector<std::string> rows = Rows(text);
  // The views point into rows, so rows may be edited only once Renumber has returned. A replace
  // can move a row's characters, and lines is not read after that.
  const std::vector<std::string_view> lines(rows.begin(), rows.end());
  const Renumbering renumbering = Renumber(lines, settings, Quiet());
  Renumbered result;
  result.refused = renumbering.refused;
  for (const RenumberFinding& finding : renumbering.findings) {
    result.findings.push_back(std::to_string(finding.place.row) + (finding.refusal ? "! " : ": ") + finding.text);
  }
  // From the last change back, so that the places before it hold.
  for (auto change = renumbering.changes.rbegin(); change != renumbering.changes.rend(); ++change) {
    // Rows count from 1, at is a byte offset from 0. In "1 GOTO 1" the numbers stand at 0 and 7;
    // writing 10 at 0 first would push the second one to 8, and its change would hit the wrong
    // byte.
    rows[change->row - 1].replace(change->at, change->length, change->Digits());
  }
  // LF goes between rows and not after the last, so a program without changes comes back exactly
  // as it was given.
  for (std::size_t i = 0; i < rows.size(); ++i) result.text += (i > 0 ? "\n" : "") + rows[i];
  return result;
}

struct RenumberCase {
  // Becomes the end of the test's name, so it must be unique within its suite and made of letters,
  // digits or underscores.
  std::string name;
  std::string text;
  std::string expected;
  // A case that leaves this out expects no finding at all, not merely that findings go unchecked.
  Texts findings = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const RenumberCase& c, std::ostream* os) { *os << c.name; }

class RenumberTest : public ::testing::TestWithParam<RenumberCase> {};

TEST_P(RenumberTest, ChangesOnlyTheDigits) {
  const Renumbered result = RenumberRows(GetParam().text);
  EXPECT_FALSE(result.refused);
  EXPECT_EQ(result.text, GetParam().expected);
  EXPECT_EQ(result.findings, GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RenumberTest,
    ::testing::Values(
        RenumberCase{"EveryKeyword",
                     "5 goto 7\n7 GO TO 9\n9 gosub 5:GO SUB 7\n11 IF A THEN 5 ELSE 7\n13 RESTORE 9:RESUME 11:RUN 13",
                     "10 goto 20\n20 GO TO 30\n30 gosub 10:GO SUB 20\n40 IF A THEN 10 ELSE 20\n"
                     "50 RESTORE 30:RESUME 40:RUN 50"},
        RenumberCase{"GluedAndSpaced", "1 GOTO1\n2 IFA=1THEN1\n3 GO  TO   2", "10 GOTO10\n20 IFA=1THEN10\n30 GO  TO   20"},
        RenumberCase{"GoToEndingAName", "1 FOR I=ALGO TO 3:X=CARGO TO 2\n2 NEXT\n3 GO TO 2",
                     "10 FOR I=ALGO TO 3:X=CARGO TO 2\n20 NEXT\n30 GO TO 20"},
        RenumberCase{"OnLists", "1 ON X GOTO 1, 2 ,3\n2 ON Y GOSUB 3,1\n3 ON ERROR GOTO 0:RESUME 0",
                     "10 ON X GOTO 10, 20 ,30\n20 ON Y GOSUB 30,10\n30 ON ERROR GOTO 0:RESUME 0"},
        RenumberCase{"StringsAndComments",
                     "1 PRINT \"GOTO 1\":GOTO 1 'GOTO 1\n2 REM GOTO 1\n3 A=1:REM GOTO 2",
                     "10 PRINT \"GOTO 1\":GOTO 10 'GOTO 1\n20 REM GOTO 1\n30 A=1:REM GOTO 2"},
        RenumberCase{"BlanksAndRowsWithoutNumber",
                     "  1\tGOTO 2\n\nPRINT 1: GOTO 1\n2 END  ", "  10\tGOTO 20\n\nPRINT 1: GOTO 1\n20 END  "},
        RenumberCase{"Japanese", "1 PRINT \"\x83\x65\x83\x58\x83\x67\":GOTO 2\n2 REM \x83\x65 GOTO 1",
                     "10 PRINT \"\x83\x65\x83\x58\x83\x67\":GOTO 20\n20 REM \x83\x65 GOTO 1"},
        RenumberCase{"LeadingZeros", "0001 GOTO 0002\n0002 END", "10 GOTO 20\n20 END"},
        RenumberCase{"Expressions", "1 GOTO A\n2 GOTO 100+X\n3 ON X GOTO 1,B",
                     "10 GOTO A\n20 GOTO 100+X\n30 ON X GOTO 10,B",
                     {"1: GOTO A: the target is an expression, so it is left as written",
                      "2: GOTO 100+X: the target is an expression, so it is left as written",
                      "3: GOTO B: the target is an expression, so it is left as written"}},
        RenumberCase{"FindingsInTheOrderOfTheLine", "1 GOTO A:GOSUB 99", "10 GOTO A:GOSUB 99",
                     {"1: GOTO A: the target is an expression, so it is left as written",
                      "1: GOSUB 99: there is no line 99, so it is left as written"}},
        RenumberCase{"MissingTargets", "100 GOTO 150\n200 GOSUB 20:GOTO 100",
                     "10 GOTO 150\n20 GOSUB 20:GOTO 10",
                     {"1: GOTO 150: there is no line 150, so it is left as written",
                      "2: GOSUB 20: there is no line 20, so it is left as written; the renumbered "
                      "program has a line 20 (row 2), which it now reaches"}}),
    [](const auto& info) { return info.param.name; });

TEST(Renumber, NumbersGrowAndShrinkInWidth) {
  // Start and step choose the widths; every change keeps the rest in place.
  const std::string text = "7 GOTO 99999:GOSUB 123456\n99999 GOTO 7\n123456 RETURN";
  // One row changes in both directions: 7 grows to 10 while 99999 shrinks to 20 and 123456 to 30.
  EXPECT_EQ(RenumberRows(text).text, "10 GOTO 20:GOSUB 30\n20 GOTO 10\n30 RETURN");
  EXPECT_EQ(RenumberRows(text, {100000, 5}).text,
            "100000 GOTO 100005:GOSUB 100010\n100005 GOTO 100000\n100010 RETURN");
  EXPECT_EQ(RenumberRows(text, {1, 1}).text, "1 GOTO 2:GOSUB 3\n2 GOTO 1\n3 RETURN");
}

// The second run starts from numbers that already follow the start and step, so it maps each line
// to itself. The 99 names no line in either run, whichever settings are used, and stays.
TEST(Renumber, TwiceIsOnce) {
  const std::string text = "3 GOTO 9\n9 ON X GOSUB 3,9,12\n12 IF A THEN 3 ELSE 99\n40 RUN 9";
  for (const RenumberSettings settings : {RenumberSettings{}, RenumberSettings{1000, 7}, RenumberSettings{1, 1}}) {
    const Renumbered once = RenumberRows(text, settings);
    EXPECT_EQ(RenumberRows(once.text, settings).text, once.text);
  }
}

TEST(Renumber, ReferencesPastTheCutAreLeft) {
  // The conversion keeps 255 bytes: a reference there or beyond is not
  // the board's, and its digits would be cut. Read with the line, the
  // strings and statements going on across the cut.
  const std::string line = "10 PRINT \"" + std::string(238, 'x') + "\":GOTO 10:GOTO 10";
  // Counting from 0, the closing quote is at offset 248 and the first GOTO's digits at 255 and
  // 256, just behind 254, the last byte kept. The line's own number goes from 10 to 10, so the
  // whole text must stay equal.
  const Renumbered result = RenumberRows(line);
  EXPECT_FALSE(result.refused);
  EXPECT_EQ(result.text, line);
  EXPECT_EQ(result.findings,
            (Texts{"1: GOTO 10: past the 255 bytes the conversion keeps of the line, so left as written",
                   "1: GOTO 10: past the 255 bytes the conversion keeps of the line, so left as written"}));
  // A string open at the cut goes on behind it.
  const std::string inAString = "10 PRINT \"" + std::string(250, 'x') + " GOTO 10\":GOTO 10";
  // One finding, not two: the GOTO 10 inside the string is no reference, even though it also lies
  // past the cut.
  EXPECT_EQ(RenumberRows(inAString).findings,
            (Texts{"1: GOTO 10: past the 255 bytes the conversion keeps of the line, so left as written"}));
  // One whole before the cut follows its line, where the cut stays.
  const std::string before = "1 GOTO 1:PRINT \"" + std::string(300, 'x') + "\"";
  // Starting at 7 keeps both numbers one digit wide, so the same bytes stay in front of the cut.
  EXPECT_EQ(RenumberRows(before, {7, 1}).text, "7 GOTO 7:PRINT \"" + std::string(300, 'x') + "\"");
  // One cut behind its digits is a number to the board, and follows its line.
  const std::string cutBehind = "100 A=" + std::string(240, 'Z') + ":GOTO 110+X\n110 END";
  // The digits 110 fill offsets 252 to 254 and +X starts at 255. What is kept therefore ends in a
  // plain number, not an expression, and no finding is due. The new numbers have three digits too,
  // so the cut does not move.
  const Renumbered followed = RenumberRows(cutBehind, {200, 10});
  EXPECT_EQ(followed.text, "200 A=" + std::string(240, 'Z') + ":GOTO 210+X\n210 END");
  EXPECT_EQ(followed.findings, Texts{});
}

struct RefusalCase {
  std::string name;
  std::string text;
  RenumberSettings settings;
  // The one finding expected: a refused run reports a single reason, even where the program gives
  // more than one.
  std::string finding;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RenumberRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RenumberRefusalTest, NamesTheRowAndChangesNothing) {
  const Renumbered result = RenumberRows(GetParam().text, GetParam().settings);
  EXPECT_TRUE(result.refused);
  // RenumberRows applies changes even after a refusal, so equal text shows that none came back
  // that would alter the program.
  EXPECT_EQ(result.text, GetParam().text);
  EXPECT_EQ(result.findings, Texts{GetParam().finding});
}

// With 241 Zs the target 2 stands at offset 251. Line number 100000 is five digits wider and moves
// it to 256, past the cut; 100 moves it to 253, where the last digit of 101 would be lost. In
// PullsTextIn both numbers lose a digit, so +X moves in to 253 and 254 and the target would turn
// into an expression. For the limits, 65530 + 2 * 3 = 65536 exceeds 65534, and an existing 70000
// is refused although it would have become 20.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RenumberRefusalTest,
    ::testing::Values(
        RefusalCase{"OutOfOrder", "10 GOTO 20\n30 END\n20 GOTO 10\n5 END", {},
                    "3! line 20 follows line 30 (row 2): renumbering would change which line a reference "
                    "means; nothing renumbered"},
        // A number grown wider pushes text past the cut, one grown
        // narrower pulls text in: the board would store another line.
        RefusalCase{"PushesAReferencePastTheCut", "1 A=" + std::string(241, 'Z') + ":GOTO 2\n2 END", {100000, 1},
                    "1! line 1 would become 100000, and the conversion, which keeps 255 bytes of a line, would "
                    "then store other text of it: nothing renumbered"},
        RefusalCase{"CutsAReferenceShorter", "1 A=" + std::string(241, 'Z') + ":GOTO 2\n2 END", {100, 1},
                    "1! line 1 would become 100, and the conversion, which keeps 255 bytes of a line, would "
                    "then store other text of it: nothing renumbered"},
        RefusalCase{"PullsTextIn", "100 A=" + std::string(240, 'Z') + ":GOTO 110+X\n110 END", {10, 10},
                    "1! line 100 would become 10, and the conversion, which keeps 255 bytes of a line, would "
                    "then store other text of it: nothing renumbered"},
        RefusalCase{"Repeated", "10 A=1\n10 GOTO 10", {},
                    "2! line 10 repeats line 10 (row 1): renumbering would change which line a reference "
                    "means; nothing renumbered"},
        RefusalCase{"NewNumberTooLargeForH8", "1 A\n2 B\n3 C", {65530, 3, CpuProfile::H8_3664},
                    "3! line 3 would become 65536, above 65534, the largest H8/3664 stores: nothing "
                    "renumbered"},
        RefusalCase{"NumberTheRunRefuses", "1 A\n70000 B", {10, 10, CpuProfile::H8_3664},
                    "2! line number 70000 is above 65534, the largest H8/3664 stores: nothing renumbered"},
        RefusalCase{"NumberBeyond32Bits", "1 A\n99999999999 B", {},
                    "2! line number 99999999999 is above 2147483647, the largest Others stores: nothing "
                    "renumbered"},
        // A range's new numbers must stay between the lines kept around it.
        RefusalCase{"RangeRunsIntoTheLineAfter", "10 A\n20 B\n30 GOTO 20\n40 C", {35, 10, CpuProfile::Others, 20, 30},
                    "4! lines 30 and 40 (rows 3 and 4) would become 45 and 40, out of ascending order: nothing "
                    "renumbered"},
        RefusalCase{"RangeFallsBelowTheLineBefore", "10 A\n20 B\n30 C", {5, 10, CpuProfile::Others, 20, std::nullopt},
                    "2! lines 10 and 20 (rows 1 and 2) would become 10 and 5, out of ascending order: nothing "
                    "renumbered"},
        RefusalCase{"NewNumberTooLargeForOthers", "1 A\n2 B", {2147483647, 1},
                    "2! line 2 would become 2147483648, above 2147483647, the largest Others stores: "
                    "nothing renumbered"}),
    [](const auto& info) { return info.param.name; });

// Holds no program: the cases share the one in the test body and differ in settings, given as
// start, step, CPU, first and last line.
struct RangeCase {
  std::string name;
  RenumberSettings settings;
  std::string expected;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RenumberRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RenumberRangeTest, LinesOutsideKeepTheirNumbersAndReferencesFollow) {
  // A line outside keeps its number as written, leading zeros and all.
  const std::string text = "010 GOTO 30\n20 GOSUB 40\n30 GOTO 20\n40 RETURN\n050 GOTO 010";
  const Renumbered result = RenumberRows(text, GetParam().settings);
  EXPECT_FALSE(result.refused);
  EXPECT_EQ(result.text, GetParam().expected);
  // Each target in the program exists, inside the range or outside it, so no finding may appear.
  EXPECT_EQ(result.findings, Texts{});
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RenumberRangeTest,
    ::testing::Values(
        RangeCase{"Middle", {21, 2, CpuProfile::Others, 20, 40},
                  "010 GOTO 23\n21 GOSUB 25\n23 GOTO 21\n25 RETURN\n050 GOTO 010"},
        RangeCase{"FromOnly", {100, 100, CpuProfile::Others, 30, std::nullopt},
                  "010 GOTO 100\n20 GOSUB 200\n100 GOTO 20\n200 RETURN\n300 GOTO 010"},
        RangeCase{"ToOnly", {1, 1, CpuProfile::Others, std::nullopt, 20},
                  "1 GOTO 30\n2 GOSUB 40\n30 GOTO 2\n40 RETURN\n050 GOTO 1"},
        RangeCase{"EndsBetweenLines", {31, 1, CpuProfile::Others, 25, 45},
                  "010 GOTO 31\n20 GOSUB 32\n31 GOTO 20\n32 RETURN\n050 GOTO 010"},
        RangeCase{"NoLineInside", {1, 1, CpuProfile::Others, 41, 49}, "010 GOTO 30\n20 GOSUB 40\n30 GOTO 20\n40 RETURN\n050 GOTO 010"},
        RangeCase{"Whole", {10, 10, CpuProfile::Others, 0, 2147483647},
                  "10 GOTO 30\n20 GOSUB 40\n30 GOTO 20\n40 RETURN\n50 GOTO 10"}),
    [](const auto& info) { return info.param.name; });

// A bound may be 0, unlike a value below, and spaces around it are accepted. Blank input gives
// nullopt rather than 0.
TEST(ReadRenumberBound, TakesWholeNumbersFromZero) {
  EXPECT_EQ(ReadRenumberBound(" 0 "), 0u);
  EXPECT_EQ(ReadRenumberBound("000"), 0u);
  EXPECT_EQ(ReadRenumberBound("2147483647"), 2147483647u);
  for (const char* bad : {"", " ", "-1", "1.5", "2147483648", "x"}) EXPECT_EQ(ReadRenumberBound(bad), std::nullopt) << bad;
}

TEST(ReadRenumberValue, TakesWholeNumbersFromOne) {
  EXPECT_EQ(ReadRenumberValue("10"), 10u);
  EXPECT_EQ(ReadRenumberValue(" 2147483647 "), 2147483647u);
  // The twenty nines do not fit in 64 bits either, so a reader that wrapped around would be
  // caught. In "1 0" the space is inside the number, where it is not skipped.
  for (const char* bad : {"", "0", "-1", "+1", "1.5", "0x10", "2147483648", "99999999999999999999", "1 0"}) {
    EXPECT_EQ(ReadRenumberValue(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace tobrin
