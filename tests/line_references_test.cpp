// The references of a line to other lines (GOTO 100, ON X GOSUB 10,20...),
// read as the board reads them, and the warnings a run gives where a
// reference names a line that is not stored.

#include "engine/convert/line_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/basic/line_scan.h"
#include "engine/convert/line_preparation.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::ConversionResult;
using testing::ConvertText;
using Texts = std::vector<std::string>;

// "GOTO 100" for each reference, as a warning names it.
Texts Named(std::string_view line, const std::vector<LineReference>& found) {
  Texts named;
  for (const LineReference& reference : found) {
    named.push_back(std::string(KeywordName(reference.keyword)) + " " +
                    std::string(line.substr(reference.digitsAt, reference.digitsLength)));
  }
  return named;
}

// A line read as a whole (scanned by basic::ScanLine), and as the run reads
// it: prepared, with the bits its preparation found, where it lies with
// bytes behind it that would make keywords and numbers of it. All must read
// alike.
Texts ReferencesIn(std::string_view line) {
  std::vector<LineReference> found;
  ReadReferences(line, found);
  const Texts whole = Named(line, found);

  PreparedLineBuffer buffer;
  const std::string_view prepared = NormalizeLine(line, buffer);
  const std::size_t textStart = basic::TextStart(prepared);
  const std::size_t end = textStart + basic::StoredLength(prepared.data() + textStart, prepared.size() - textStart);
  const std::string margin = std::string(line.substr(0, end)) + "OTO 99 OSUB 1,2 HEN 7 OTO 9";
  ReadReferences(ScannedLine{std::string_view(margin).substr(0, end), buffer.strings.data(), buffer.highs.data(),
                             buffer.starts.data(), textStart},
                 found);
  EXPECT_EQ(Named(line, found), whole) << "read as prepared: \"" << testing::Escaped(prepared) << '"';
  return whole;
}

struct ReadingCase {
  std::string name;
  std::string line;  // trimmed, as a run reads it
  Texts expected;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ReadReferencesTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadReferencesTest, FindsWhatTheBoardReads) {
  EXPECT_EQ(ReferencesIn(GetParam().line), GetParam().expected) << testing::Escaped(GetParam().line);

  // A run of the line alone, where it lies (most short lines) and as
  // prepared (ConvertText holds the two alike): each reference warns but
  // those to line 10, the line itself.
  Texts warned;
  for (const Warning& warning :
       ConvertText(CpuProfile::Others, "$4000", GetParam().line + "\n").warnings) {
    if (warning.kind == WarningKind::TargetNotStored) {
      warned.push_back(warning.text.substr(0, warning.text.find(':')));
    }
  }
  Texts expected;
  for (const std::string& reference : GetParam().expected) {
    if (std::stoul(reference.substr(reference.rfind(' ') + 1)) != 10) expected.push_back(reference);
  }
  EXPECT_EQ(warned, expected);
}

const std::string kLong = std::string(60, 'x');  // puts what follows beyond the first 64 bytes

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadReferencesTest,
    ::testing::Values(
        // Each keyword, spaced and glued, in either case.
        ReadingCase{"Goto", "10 GOTO 100", {"GOTO 100"}},
        ReadingCase{"GotoGlued", "10 goto100", {"GOTO 100"}},
        ReadingCase{"GoTo", "10 go  to 100", {"GO TO 100"}},
        ReadingCase{"GoToTab", "10 GO\tTO\t100", {"GO TO 100"}},
        ReadingCase{"Gosub", "10 GoSub 2000", {"GOSUB 2000"}},
        ReadingCase{"GosubGlued", "10 GOSUB2000", {"GOSUB 2000"}},
        ReadingCase{"GoSub", "10 go sub 2000", {"GO SUB 2000"}},
        ReadingCase{"Then", "10 IF A>9 THEN 30", {"THEN 30"}},
        ReadingCase{"ThenGlued", "10 IFA=1THEN100", {"THEN 100"}},
        ReadingCase{"ThenElse", "10 if a then 100 else 200", {"THEN 100", "ELSE 200"}},
        ReadingCase{"ThenElseGlued", "10 IFATHEN100ELSE200", {"THEN 100", "ELSE 200"}},
        ReadingCase{"ThenGoto", "10 IF A THEN GOTO 100 ELSE GOSUB 200", {"GOTO 100", "GOSUB 200"}},
        ReadingCase{"Restore", "10 restore 500", {"RESTORE 500"}},
        ReadingCase{"Resume", "10 RESUME 20", {"RESUME 20"}},
        ReadingCase{"Run", "10 RUN 30", {"RUN 30"}},
        ReadingCase{"Statements", "10 A=1:GOTO 20:B=2 : GOSUB 30", {"GOTO 20", "GOSUB 30"}},
        ReadingCase{"EndsAtAComment", "10 GOTO 100 'back", {"GOTO 100"}},
        ReadingCase{"LeadingZeros", "10 GOTO 0100", {"GOTO 0100"}},
        ReadingCase{"LineZero", "10 GOTO 0", {"GOTO 0"}},
        // No number: nothing to check.
        ReadingCase{"NoTarget", "10 RESTORE:RUN:RESUME NEXT:GOTO", {}},
        ReadingCase{"ForTo", "10 FOR I=1 TO 10:NEXT", {}},
        ReadingCase{"OtherWords", "10 GOAL=THE+ELF+RETURN+RE", {}},
        // GO and TO apart at the end of a name are no keyword; glued, or
        // behind the line number, a trail byte or THEN, they are.
        ReadingCase{"GoToEndsAName", "10 FOR I=ALGO TO 100", {}},
        ReadingCase{"GoSubEndsAName", "10 X=CARGO SUB 5:GOTO 20", {"GOTO 20"}},
        ReadingCase{"GoToBehindANumberInAName", "10 X=A1GO TO 5", {}},
        ReadingCase{"GoToBehindTheLineNumber", "10GO TO 5", {"GO TO 5"}},
        ReadingCase{"GoToBehindATrailByte", "10 \x83\x41GO TO 5", {"GO TO 5"}},
        ReadingCase{"GoToBehindThen", "10 IF A THENGO TO 5", {"GO TO 5"}},
        ReadingCase{"GoToBehindAnOperator", "10 IF A=1 THEN X=2:GO TO 5", {"GO TO 5"}},
        ReadingCase{"EndsBeforeTheBytesBehindIt", "10 A=G", {}},
        // ON lists: every number.
        ReadingCase{"OnGoto", "10 ON X GOTO 100, 200 ,300", {"GOTO 100", "GOTO 200", "GOTO 300"}},
        ReadingCase{"OnGosubThenStatement", "10 on x gosub 10,20:goto 30",
                    {"GOSUB 10", "GOSUB 20", "GOTO 30"}},
        ReadingCase{"OnAfterThen", "10 IF A THEN ON X GOTO 1,2 ELSE 3", {"GOTO 1", "GOTO 2", "ELSE 3"}},
        ReadingCase{"OnAfterColon", "10 A=1: ON X GO TO 5,6", {"GO TO 5", "GO TO 6"}},
        ReadingCase{"OnListWithAnExpression", "10 ON X GOTO 100,A,300", {"GOTO 100"}},
        ReadingCase{"ListWithoutOn", "10 GOTO 100,200", {}},
        ReadingCase{"OnErrorGotoZero", "10 ON ERROR GOTO 0", {}},
        ReadingCase{"OnErrorGoto", "10 on error goto 900", {"GOTO 900"}},
        ReadingCase{"ResumeZero", "10 RESUME 0", {}},
        // Expressions are not read.
        ReadingCase{"Variable", "10 GOTO A", {}},
        ReadingCase{"Sum", "10 GOTO 100+X", {}},
        ReadingCase{"SumSpaced", "10 GOSUB 100 + X:GOTO 5", {"GOTO 5"}},
        ReadingCase{"Decimal", "10 GOTO 1.5", {}},
        ReadingCase{"TwoNumbers", "10 GOTO 1 0", {}},
        // Strings and comments are passed over.
        ReadingCase{"InAString", "10 PRINT \"GOTO 100\":GOTO 20", {"GOTO 20"}},
        ReadingCase{"ColonInAString", "10 A$=\"x:REM\":GOTO 20", {"GOTO 20"}},
        ReadingCase{"ApostropheInAString", "10 PRINT \"it's\":GOTO 20", {"GOTO 20"}},
        ReadingCase{"StringLeftOpen", "10 PRINT \"GOTO 5", {}},
        ReadingCase{"Comment", "10 A=1 ' GOTO 100", {}},
        ReadingCase{"Rem", "10 REM GOTO 100", {}},
        ReadingCase{"RemStatement", "10 GOTO 5:rem goto 100", {"GOTO 5"}},
        ReadingCase{"RemBehindTheTarget", "10 GOTO 5 REM GOTO 100", {"GOTO 5"}},
        ReadingCase{"RemAfterThen", "10 IF A THEN REM GOTO 5", {}},
        ReadingCase{"RemInAName", "10 PREM=1:GOTO 20", {"GOTO 20"}},
        ReadingCase{"CtrlZEndsTheText", "10 GOTO 20\x1AGOTO 30", {"GOTO 20"}},
        ReadingCase{"CtrlZInAStringEndsTheText", "10 PRINT \"\x1A\":GOTO 30", {}},
        ReadingCase{"CtrlZBehindTheNumberIsABlank", "10\x1AGOTO 20", {"GOTO 20"}},
        // A trail byte (G is one behind 82) begins no keyword; a byte that
        // cannot be one leaves the next as it is.
        ReadingCase{"TrailByte", "10 X\x82GOTO 100", {}},
        ReadingCase{"NoTrailByte", "10 X\x82 GOTO 100", {"GOTO 100"}},
        ReadingCase{"AfterADoubleByteCharacter", "10 \x83\x65GOTO 100", {"GOTO 100"}},
        ReadingCase{"TrailByteThatLooksLikeALead", "10 \x83\x83GOTO 100", {"GOTO 100"}},
        ReadingCase{"TrailByteInAString", "10 PRINT \"\x82\":GOTO 100", {"GOTO 100"}},
        // Beyond the first 64 bytes, strings and all.
        ReadingCase{"Long", "10 A$=\"" + kLong + "\":GOTO 20:PRINT \"GOTO 5\"", {"GOTO 20"}},
        ReadingCase{"LongStringAcross", "10 PRINT \"" + kLong + " GOTO 5\":ON X GOSUB 7,8",
                    {"GOSUB 7", "GOSUB 8"}},
        ReadingCase{"LongComment", "10 A=" + kLong + "'GOTO 5", {}},
        // Only the bytes the conversion keeps (255) are read: a target cut
        // behind its digits is a number, one past the cut is not read.
        ReadingCase{"CutBehindTheTarget", "100 A=" + std::string(240, 'Z') + ":GOTO 110+X", {"GOTO 110"}},
        ReadingCase{"PastTheCut", "100 A=" + std::string(250, 'Z') + ":GOTO 110", {}},
        ReadingCase{"CutInAString", "100 A$=\"" + std::string(250, 'Z') + "\":GOTO 110", {}}),
    [](const auto& info) { return info.param.name; });

TEST(ReadReferences, GivesTheTargetsNumber) {
  std::vector<LineReference> found;
  ReadReferences("10 GOTO 0100:GOSUB 4294967295:RUN 4294967296", found);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].target, 100u);
  EXPECT_FALSE(found[0].beyond32Bits);
  EXPECT_EQ(found[1].target, 4294967295u);
  EXPECT_FALSE(found[1].beyond32Bits);
  EXPECT_TRUE(found[2].beyond32Bits);
}

// Whole runs: what a reference to a line not stored tells, and where.
struct RunCase {
  std::string name;
  CpuProfile profile;
  std::string text;
  Texts told;  // every message and warning, as RecordedMessages has them
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ReferenceWarningTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ReferenceWarningTest, NamesTheReferenceAndWhyItsLineIsNotStored) {
  const ConversionResult result = ConvertText(GetParam().profile, "$4000", GetParam().text);
  EXPECT_EQ(result.told, GetParam().told);
  for (const Warning& warning : result.warnings) {
    if (warning.kind == WarningKind::TargetNotStored) {
      EXPECT_TRUE(warning.place.lineNumber) << "the referring row's line number: " << warning.text;
    }
  }
}

const std::string kLineNumber(kLineNumberMessage);

// A classic program, whose every reference has its line.
const std::string kGuess =
    "10 REM GUESS THE NUMBER\r\n"
    "20 RESTORE 600:READ L,H\r\n"
    "30 N=INT(RND(1)*(H-L+1))+L:T=0\r\n"
    "40 PRINT \"GUESS (\";L;\"-\";H;\")\";\r\n"
    "50 INPUT G:T=T+1\r\n"
    "60 IF G<L OR G>H THEN 40\r\n"
    "70 ON SGN(G-N)+2 GOSUB 200,300,400\r\n"
    "80 IF G<>N THEN GOTO 50\r\n"
    "90 PRINT \"AGAIN\";:INPUT A$\r\n"
    "100 IF A$=\"Y\" THEN 30 ELSE 500\r\n"
    "200 PRINT \"TOO LOW\":RETURN\r\n"
    "300 PRINT \"RIGHT IN\";T;\"TRIES\":RETURN\r\n"
    "400 PRINT \"TOO HIGH\":RETURN ' GOTO 999 is a comment\r\n"
    "500 END\r\n"
    "600 DATA 1,100\r\n";

INSTANTIATE_TEST_SUITE_P(
    Programs, ReferenceWarningTest,
    ::testing::Values(
        RunCase{"EveryTargetStored", CpuProfile::H8_3664, kGuess, {}},
        RunCase{"NoSuchLine", CpuProfile::Others, "10 GOTO 150\n20 END\n",
                {":1: warning: GOTO 150: there is no line 150"}},
        RunCase{"LeadingZerosAsWritten", CpuProfile::Others, "10 goto 0150\n20 goto 020\n",
                {":1: warning: GOTO 0150: there is no line 150"}},
        RunCase{"BeyondEveryLineNumber", CpuProfile::Others,
                "10 GOTO 4294967295:GOSUB 99999999999\n",
                {":1: warning: GOTO 4294967295: there is no line 4294967295",
                 ":1: warning: GOSUB 99999999999: there is no line 99999999999"}},
        RunCase{"CommentOnly", CpuProfile::H8_3664,
                "10 GOSUB 100\r\n20 END\r\n100 ' --- \x89\xb9\x82\xf0\x96\xc2\x82\xe7\x82\xb7 ---\r\n"
                "110 BEEP\r\n120 RETURN\r\n",
                {":1: warning: GOSUB 100: line 100 (row 3) holds only a comment, so nothing is "
                 "stored for it"}},
        RunCase{"NumberOnly", CpuProfile::Others, "10 GOSUB 30\n30\n40 END\n",
                {":2: warning: " + NumberOnlyWarning(),
                 ":1: warning: GOSUB 30: line 30 (row 2) holds nothing after its number, so "
                 "nothing is stored for it"}},
        RunCase{"Refused", CpuProfile::H8_3664, "10 GOTO 70000\n70000 A\n",
                {":2: " + kLineNumber,
                 ":1: warning: GOTO 70000: line 70000 (row 2) was refused, so it is not stored"}},
        RunCase{"NotRefusedUnderOthers", CpuProfile::Others, "10 GOTO 70000\n70000 A\n", {}},
        // The run stops: the rows after it are read for their numbers.
        RunCase{"AfterACtrlZ", CpuProfile::Others,
                "10 GOTO 500:GOSUB 600:GOTO 700\n20 A\x1A B\n500 C\n600 'D\n\n700\n",
                {":2: warning: " + StoppedAtCtrlZWarning(3),
                 ":1: warning: GOTO 500: line 500 (row 3) is not stored: the conversion stopped "
                 "before it",
                 ":1: warning: GOSUB 600: line 600 (row 4) holds only a comment, so nothing is "
                 "stored for it",
                 ":1: warning: GOTO 700: line 700 (row 6) holds nothing after its number, so "
                 "nothing is stored for it"}},
        RunCase{"AfterARefusedNumber", CpuProfile::H8_3664, "10 GOTO 500\n70000 A\n500 B\n",
                {":2: " + kLineNumber, ":2: warning: " + StoppedAtErrorWarning(1),
                 ":1: warning: GOTO 500: line 500 (row 3) is not stored: the conversion stopped "
                 "before it"}},
        // A line with content tells more than a comment of the same number.
        RunCase{"AfterAStopBeforeAComment", CpuProfile::Others,
                "10 GOTO 500\n500 'later\n20 A\x1A B\n500 C\n",
                {":3: warning: " + StoppedAtCtrlZWarning(1),
                 ":1: warning: GOTO 500: line 500 (row 4) is not stored: the conversion stopped "
                 "before it"}},
        RunCase{"StoredOutOfOrder", CpuProfile::Others, "10 GOTO 5\n20 END\n5 PRINT\n",
                {":3: warning: " + OutOfOrderWarning(5, 20, 2)}},
        RunCase{"StoredAfterACommentOfItsNumber", CpuProfile::Others,
                "10 GOTO 100\n100 'x\n100 A\n", {}},
        // Each reference once, after the run's own warnings, in the order of
        // the rows.
        RunCase{"InTheOrderOfTheRows", CpuProfile::Others,
                "10 ON X GOTO 99,98,99:GOTO 99\n20 GOTO 1\n15 A\n",
                {":3: warning: " + OutOfOrderWarning(15, 20, 2),
                 ":1: warning: GOTO 99: there is no line 99",
                 ":1: warning: GOTO 98: there is no line 98",
                 ":2: warning: GOTO 1: there is no line 1"}},
        RunCase{"AsTheBoardReads", CpuProfile::Others,
                "10 PRINT \"GOTO 1\":ON ERROR GOTO 0:RESUME 0:GOTO A:GOTO 2+X ' GOTO 3\n"
                "20 REM GOTO 4\n",
                {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tobrin
