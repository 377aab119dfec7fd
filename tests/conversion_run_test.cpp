/*
 * Checks the way from numbered program lines to S-records, and what a run says about itself
 * afterwards. Convert and ConvertText take a profile, an address and the program, and their
 * ConversionResult is compared with fixed records, messages, outcome and summary. Two tests fill a
 * FinishedRun by hand and pass it to ReportRun, so its wording is checked without converting
 * anything, and the RunConversionToFile tests write to real paths in a TempDir. The expected
 * numbers rest on one layout: line number (2 bytes under H8/3664, 4 under Others), a length byte,
 * the text, one or two zeros that make the line's size even, and behind the last line an end
 * record of 4 or 6 bytes.
 */
#include "engine/convert/conversion_run.h"
#include "engine/convert/run_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/io/output_file.h"
#include "engine/messages.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::Convert;
using testing::ConversionResult;
using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;

constexpr CpuProfile kH8 = CpuProfile::H8_3664;
constexpr CpuProfile kOthers = CpuProfile::Others;

// The views point at string literals, so they stay valid for the whole program. The lines bring
// together lower case to be raised, a string to be left alone, a trailing comment, an empty line
// and a leading tab.
const std::vector<std::string_view> kThreeLines = {"10 print \"Hello\" 'greeting", "",
                                                   "\t20 goto 10"};

TEST(RunConversion, PreparesEncodesAndClosesTheImage) {
  const ConversionResult result = Convert(kH8, "$4000", kThreeLines);
  EXPECT_EQ(result.records,
            Records({"S1134000000A0F5052494E54202248656C6C6F22AE", "S105401020008A",
                     "S10F4012001409474F544F2031300000C7", "S107401E0000010099",
                     "S9030100FB"}));
  EXPECT_TRUE(result.messages.empty());
  // The address is one past the last byte: the end record's 4 bytes start at $401E and fill
  // $401E-$4021.
  EXPECT_EQ(result.destAddr, 0x4022);
  EXPECT_EQ(result.outcome, "convert done.");
}

TEST(RunConversion, AddressPastH8StopsAfterTheFirstLine) {
  const ConversionResult result = Convert(kH8, "$10000", kThreeLines);
  EXPECT_EQ(result.messages, std::vector<std::string>(2, std::string(kAddressMessage)));
  // Even under H8/3664 the record type follows the address: $10000 does not fit the four digits of
  // an S1 record, so the output opens with S2.
  EXPECT_EQ(result.records.find("S2"), 0u);
  EXPECT_EQ(result.records.find("474F544F"), std::string::npos) << "line 20 is not written";
  EXPECT_EQ(result.outcome, "convert result is invalid.");
}

TEST(RunConversion, AddressPastH8IsAnUsualOneUnderOthers) {
  const ConversionResult result = Convert(kOthers, "$10000", kThreeLines);
  EXPECT_TRUE(result.messages.empty());
  // An S2 record counting 14 hex = 20 bytes: 3 of address, 16 of data and the checksum. The
  // address 010000 follows.
  EXPECT_EQ(result.records.substr(0, 10), "S214010000");
  EXPECT_EQ(result.outcome, "convert done.");
}

// How much too large a program is counts the lines a stop at the CPU type's
// end left unconverted; the room is what the start address leaves.
TEST(RunConversion, TellsHowMuchTooLargeTheProgramIs) {
  // 12 bytes a line under H8/3664 (14 under Others), 8 (10) for END, and the
  // end record's 4 (6).
  const std::vector<std::string_view> fourLines = {"10 PRINT 1", "20 PRINT 2", "30 PRINT 3",
                                                   "40 END"};
  // Owns the text that manyLines views, so it must outlive the cases and must not change once the
  // views are taken. Line numbers are stored in binary, so each line takes 12 bytes whether its
  // number has one digit or four: 4107 * 12 + 4 = 49,288, which is 136 more than the 49,152 bytes
  // from $4000 on.
  std::vector<std::string> many;
  for (int number = 1; number <= 4107; ++number) many.push_back(std::to_string(number) + " PRINT 1");
  const std::vector<std::string_view> manyLines(many.begin(), many.end());
  const struct {
    CpuProfile profile;
    const char* address;
    // A reference, so the 4107 views are not copied into each case that uses them; both vectors
    // are declared before cases and outlive it.
    const std::vector<std::string_view>& lines;
    std::string expected;
  } cases[] = {
      {kH8, "$FFF0", fourLines,
       "the program is 32 bytes too large for H8/3664 at $FFF0: $FFF0-$FFFF holds 16 bytes"},
      {kH8, "$4000", manyLines,
       "the program is 136 bytes too large for H8/3664 at $4000: $4000-$FFFF holds 49,152 bytes"},
      {kOthers, "$FFFFF0", fourLines,
       "the program is 42 bytes too large for Others at $FFFFF0: $FFFFF0-$FFFFFF holds 16 bytes"},
      {kH8, "$10000", fourLines,
       "the program cannot start at $10000: H8/3664 takes addresses up to $FFFF"},
      // It fits, to the last byte.
      {kH8, "$FFD0", fourLines, ""},
      {kH8, "$4000", fourLines, ""},
      {kOthers, "$10000", fourLines, ""},
  };
  for (const auto& c : cases) {
    // An empty text means that the program fits. The four lines need 3 * 12 + 8 + 4 = 48 bytes
    // under H8/3664: 32 too many at $FFF0, but an exact fit at $FFD0. Under Others they need 3 *
    // 14 + 10 + 6 = 58, so 42 too many for 16 bytes.
    EXPECT_EQ(Convert(c.profile, c.address, c.lines).tooLarge, c.expected) << c.address;
  }
}

// Each count in the summary takes its own plural form: "1 byte free".
TEST(RunConversion, SummaryCountsInTheirPluralForms) {
  const struct {
    std::size_t lines;
    // One past the last byte written, so end - $FFF0 is the size and $10000 - end what is free:
    // $FFFF gives 15 bytes and 1 free.
    std::int32_t end;
    std::string expected;
  } cases[] = {
      {1, 0xFFFF, "1 line stored, 15 bytes at $FFF0-$FFFE, 1 byte free below $10000"},
      {2, 0xFFFE, "2 lines stored, 14 bytes at $FFF0-$FFFD, 2 bytes free below $10000"},
      {3, 0x10000, "3 lines stored, 16 bytes at $FFF0-$FFFF, 0 bytes free below $10000"},
  };
  for (const auto& c : cases) {
    FinishedRun result;
    result.linesStored = c.lines;
    result.firstAddress = 0xFFF0;
    result.DestAddr = c.end;
    // The summary needs the CPU's traits for the part about free bytes, which the summaries under
    // Others do not have.
    result.cpu = TraitsOf(kH8);
    EXPECT_EQ(ReportRun(result, {}).summary, c.expected);
  }
}

// Where the records went, told from the result and what the front end knows
// of the output: a refused result written all the same says so, one not put
// in place says what is left.
TEST(ReportRun, TellsWhereTheRecordsWent) {
  // The destinations name just the fields that matter; the flags left out are expected to act as
  // false. With neither written nor previousKept set, the report says that no file was made.
  const struct {
    Outcome outcome;
    RunDestination destination;
    std::string expected;
  } cases[] = {
      {Outcome::Done, {.name = "prog.mot", .written = true}, "prog.mot: 1,234 bytes written"},
      {Outcome::Done, {.name = "-", .standardOutput = true, .written = true},
       "1,234 bytes written to standard output"},
      {Outcome::Invalid, {.name = "prog.mot", .written = true},
       "prog.mot: 1,234 bytes written, though the result is invalid"},
      {Outcome::Invalid, {.name = "-", .standardOutput = true, .written = true},
       "(standard output): 1,234 bytes written, though the result is invalid"},
      {Outcome::Invalid, {.name = "prog.mot", .previousKept = true},
       "prog.mot not written: the result is invalid; the previous file is kept"},
      {Outcome::Invalid, {.name = "prog.mot"},
       "prog.mot not written: the result is invalid; no file was made"},
  };
  for (const auto& c : cases) {
    FinishedRun result;
    result.outcome = c.outcome;
    // Four digits, to show the thousands separator in the destination text. The summary line
    // writes its counts without one, as in "49136 bytes free".
    result.bytesWritten = 1234;
    const RunReport report = ReportRun(result, c.destination);
    EXPECT_EQ(report.destination, c.expected);
    EXPECT_EQ(report.outcome, c.outcome == Outcome::Done ? kOutcomeDone : kOutcomeInvalid);
  }
}

TEST(RunConversion, RefusedLineNumberEndsTheRunAfterItsLine) {
  const ConversionResult result = Convert(kH8, "$4000", {"10 A=1", "70000 END", "80 END"});
  EXPECT_EQ(result.messages, std::vector<std::string>{std::string(kLineNumberMessage)});
  EXPECT_EQ(result.records, Records({"S10B4000000A05413D310000F6", "S10B4008117000454E44000054",
                                     "S107401000000100A7", "S9030100FB"}));
  EXPECT_EQ(result.outcome, "convert result is invalid.");
}

// Lines without a number are skipped without a message, so the end record lands on the start
// address itself and the run counts as done.
TEST(RunConversion, NoConvertibleLineWritesTheEndRecordAlone) {
  for (const auto& lines : {std::vector<std::string_view>{},
                            std::vector<std::string_view>{"' comment", "", "   ", "PRINT 1"}}) {
    const ConversionResult result = Convert(kH8, "$4000", lines);
    EXPECT_EQ(result.records, Records({"S107400000000100B7", "S9030100FB"}));
    EXPECT_EQ(result.outcome, "convert done.");
  }
}

// A Ctrl-Z stops the run without making it invalid; the end record follows
// directly behind the line.
TEST(RunConversion, CtrlZStopsTheRunAfterACompleteLine) {
  // The literal is split because a hex escape takes every hex digit behind it, and B is one. The B
  // after the Ctrl-Z is dropped and A is closed as usual, so the line takes 6 bytes and the end
  // record starts at $4006.
  const ConversionResult result = Convert(kH8, "$4000", {"10 A\x1a" "B", "20 END"});
  EXPECT_EQ(result.records,
            Records({"S1094000000A0341000068", "S107400600000100B1", "S9030100FB"}));
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(result.outcome, "convert done.");
}

// Longer lines are cut to 255 characters like shorter ones, not refused.
TEST(RunConversion, LinesOver257CharactersAreCutTo255) {
  // The number and its blank take 2 of the 255 characters kept, which leaves 253 letters. That is
  // an odd count, so two zeros follow and the length byte reaches 255, the largest value a byte
  // holds.
  const std::string line = "1 " + std::string(400, 'b');
  const ConversionResult result = Convert(kH8, "$4000", {line});
  const std::string image = testing::ImageOf(result.records);
  EXPECT_EQ(image.substr(0, 3), testing::Bytes("00 01 FF"));  // L = 253, S = 255
  EXPECT_EQ(image.substr(3, 253), std::string(253, 'B'));
  EXPECT_EQ(result.outcome, "convert done.");
}

// How a run ends: what it tells, in order (messages and warnings, each with
// its row), the summary, and the records where they matter.
struct RunEndCase {
  // Becomes part of the test's name, so it must be unique among the cases and made of letters and
  // digits.
  std::string name;
  CpuProfile profile;
  std::string address;
  // The whole program with its line ends, since the rows in the messages are counted from it.
  std::string text;
  std::vector<std::string> told;
  std::string summary;
  // Chooses the expected outcome. A warning alone does not set it: an end record past $FFFF is
  // told, yet the run is done.
  bool invalid;
  std::string records = {};  // empty: not compared
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RunEndCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const RunEndCase& c, std::ostream* os) { *os << c.name; }

// The leading :: matters: inside tobrin, a plain testing means the project's own helper namespace,
// not GoogleTest's.
class RunEndTest : public ::testing::TestWithParam<RunEndCase> {};

TEST_P(RunEndTest, TellsWhatWasLeftAndSumsUpWhatWasWritten) {
  const RunEndCase& c = GetParam();
  const ConversionResult result = testing::ConvertText(c.profile, c.address, c.text);
  EXPECT_EQ(result.told, c.told);
  EXPECT_EQ(result.summary, c.summary);
  EXPECT_EQ(result.outcome, c.invalid ? kOutcomeInvalid : kOutcomeDone);
  if (!c.records.empty()) {
    EXPECT_EQ(result.records, c.records);
  }
}

const std::string kNumberMessage = ":2: " + std::string(kLineNumberMessage);
const std::string kAddressOfRow1 = ":1: " + std::string(kAddressMessage);
// The end record belongs to no row of the program, so its message carries no row number.
const std::string kAddressOfEnd = ": " + std::string(kAddressMessage);

// Sizes come from the line layout: "10 a" takes 6 bytes under H8/3664 and 8 under Others. In
// RefusedLineNumber the refused line's 6 bytes are written though not counted as a line: 6 + 6 + 4
// = 16, up to $400F. For negative starts the range shows the low 16 bits: -2 with 8 + 6 bytes runs
// from $FFFE to $000B. There the end record sits at 6 and draws no message, while from $FFFFFF00,
// that is -256, it is still below zero and is told too.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunEndTest,
    ::testing::Values(
        // A refused line is not counted as stored; the rows behind it with
        // content (not the blank one, nor the comment) are.
        RunEndCase{"RefusedLineNumber", kH8, "$4000", "10 a\n65535 b\n\n' c\n70 c\n80 d\n",
                   {kNumberMessage, ":2: warning: " + StoppedAtErrorWarning(2)},
                   "1 line stored, 16 bytes at $4000-$400F, 49136 bytes free below $10000",
                   true},
        RunEndCase{"RefusedLastLine", kH8, "$4000", "10 a\n65535 b\n\n' c\n",
                   {kNumberMessage},
                   "1 line stored, 16 bytes at $4000-$400F, 49136 bytes free below $10000",
                   true},
        // No "line 0 follows line 10": the refused number is no stored line.
        RunEndCase{"NumberBeyond32Bits", kOthers, "$10000", "10 a\n4294967296 b\n20 c\n",
                   {kNumberMessage, ":2: warning: " + StoppedAtErrorWarning(1)},
                   "1 line stored, 22 bytes at $10000-$10015",
                   true},
        // A line written at a refused address is stored whole.
        RunEndCase{"AddressOfALine", kH8, "$10000", "10 a\n20 b\n",
                   {kAddressOfRow1, ":1: warning: " + StoppedAtErrorWarning(1), kAddressOfEnd},
                   "1 line stored, 10 bytes at $10000-$10009, 0 bytes free below $10000",
                   true},
        RunEndCase{"EndRecordPastFFFF", kH8, "$FFF8", "10 a\n",
                   {": warning: " + PastAddressLimitWarning(0x10000, 0x10001, true)},
                   "1 line stored, 10 bytes at $FFF8-$10001, 0 bytes free below $10000",
                   false,
                   Records({"S109FFF8000A03410000B1", "S107FFFE00000100FA", "S9030100FB"})},
        RunEndCase{"EndRecordUpToFFFF", kH8, "$FFF6", "10 a\n",
                   {},
                   "1 line stored, 10 bytes at $FFF6-$FFFF, 0 bytes free below $10000",
                   false},
        RunEndCase{"EndRecordPastFFFFFF", kOthers, "$FFFFF4", "10 a\n",
                   {": warning: " + PastAddressLimitWarning(0x1000000, 0x1000001, false)},
                   "1 line stored, 14 bytes at $FFFFF4-$1000001",
                   false,
                   Records({"S20CFFFFF40000000A03410000B3", "S20AFFFFFC000000000100FA",
                            "S9030100FB"})},
        // The range is what the records cover: the first record of line 10,
        // nothing at a wrapped address.
        RunEndCase{"LineReaches1000000", kOthers, "$FFFFF0",
                   "10 a=1:b=2:c=3:d=4:e=5\n20 end\n",
                   {kAddressOfRow1, ":1: warning: " + StoppedAtErrorWarning(1), kAddressOfEnd},
                   "0 lines stored, 16 bytes at $FFFFF0-$FFFFFF",
                   true,
                   Records({"S214FFFFF00000000A15413D313A423D323A433D3357", "S9030100FB"})},
        RunEndCase{"StartsAt1000000", kOthers, "$1000000", "10 a\n",
                   {kAddressOfRow1, kAddressOfEnd},
                   "0 lines stored, no bytes written",
                   true,
                   Records({"S9030100FB"})},
        // Negative addresses as the S1 records carry them.
        RunEndCase{"NegativeAddress", kOthers, "-2", "10 a\n20 b\n",
                   {kAddressOfRow1, ":1: warning: " + StoppedAtErrorWarning(1)},
                   "1 line stored, 14 bytes at $FFFE-$000B",
                   true},
        RunEndCase{"NegativeAddressH8", kH8, "-1", "10 a=1\n",
                   {kAddressOfRow1},
                   "1 line stored, 12 bytes at $FFFF-$000A, 0 bytes free below $10000",
                   true},
        RunEndCase{"NegativeImageBelowZero", kH8, "$FFFFFF00", "10 a\n",
                   {kAddressOfRow1, kAddressOfEnd},
                   "1 line stored, 10 bytes at $FF00-$FF09, 0 bytes free below $10000",
                   true},
        RunEndCase{"NoNumberedLine", kH8, "$4000", "",
                   {": warning: " + NothingStoredWarning()},
                   "0 lines stored, 4 bytes at $4000-$4003, 49148 bytes free below $10000",
                   false,
                   Records({"S107400000000100B7", "S9030100FB"})}),
    [](const auto& info) { return info.param.name; });

// The old content is far longer than the new, so anything left of it would show behind the S9
// record when the whole file is compared.
TEST(RunConversionToFile, EmptiesAnExistingFileFirst) {
  TempDir dir;
  const std::string path = dir / "prog.mot";
  WriteFile(path, std::string(10000, 'x'));
  testing::RecordedMessages messages;
  const std::vector<std::string_view> lines = {"10 PRINT 1"};
  EXPECT_EQ(testing::ConvertToFile(lines, path, messages), "convert done.");
  EXPECT_EQ(ReadFile(path), Records({"S10F4000000A095052494E5420310000BF",
                                     "S107400C00000100AB", "S9030100FB"}));
}

// The folder in the path does not exist, so creating the file fails. The error must name the path,
// and no file may appear.
TEST(RunConversionToFile, FailsWhenTheFileCannotBeCreated) {
  TempDir dir;
  const std::string path = dir / "missing/prog.mot";
  testing::RecordedMessages messages;
  const std::vector<std::string_view> lines = {"10 PRINT 1"};
  try {
    testing::ConvertToFile(lines, path, messages);
    // Reached when nothing was thrown; FAIL also returns from the test, so the checks below are
    // skipped.
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " を作成できません");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Once the cause has gone, the same run succeeds.
  std::filesystem::create_directory(dir / "missing");
  EXPECT_EQ(testing::ConvertToFile(lines, path, messages), "convert done.");
}

// The program is empty because the refusal must come from the path alone. The folder has to
// survive the attempt.
TEST(RunConversionToFile, AFolderCannotBeTheOutput) {
  TempDir dir;
  testing::RecordedMessages messages;
  EXPECT_THROW(testing::ConvertToFile({}, dir.path().string(), messages), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// Japanese outside strings reaches the board as written: テ (83 65) is not
// raised to ウ (83 45), under either profile.
TEST(RunConversion, JapaneseOutsideStringsIsStoredAsWritten) {
  // The second bytes 65 and 67 are also the ASCII letters e and g, so raising the text byte by
  // byte would turn them into 45 and 47 and change the characters. The lower-case rem in front
  // shows that raising does take place on the same line.
  const std::string text = "10 rem \x83\x65\x83\x58\x83\x67\r\n";
  for (const CpuProfile profile : {CpuProfile::H8_3664, CpuProfile::Others}) {
    const std::string image = testing::ImageOf(testing::ConvertText(profile, "$4000", text).records);
    EXPECT_NE(image.find("REM \x83\x65\x83\x58\x83\x67"), std::string::npos)
        << testing::Escaped(image);
  }
}

}  // namespace
}  // namespace tobrin
