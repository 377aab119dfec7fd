#include "engine/convert/line_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/convert/line_preparation.h"
#include "engine/messages.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::Bytes;
using testing::ImageOf;
using testing::RecordedMessages;

// One call of ConvertLine at 0x4000, and what it left behind.
struct Encoded {
  std::string records;
  std::string image;
  std::vector<std::string> messages;
  std::int32_t destAddr;
  bool abortRun;
  bool resultInvalid;
};

Encoded EncodeLine(CpuProfile profile, std::string_view text, bool final = false,
                   std::int32_t destAddr = 0x4000) {
  MemorySink sink;
  OutputStream out(sink);
  RecordedMessages messages;
  RunState state(out, messages, TraitsOf(profile));
  state.DestAddr = destAddr;
  ConvertLine(state, text, final);
  out.Flush();
  return {sink.Text(), ImageOf(sink.Text()), messages.shown, state.DestAddr, state.AbortRun,
          state.ResultInvalid};
}

constexpr CpuProfile kH8 = CpuProfile::H8_3664;
constexpr CpuProfile kOthers = CpuProfile::Others;

struct LineRecordCase {
  CpuProfile profile;
  std::string prepared;
  std::string record;  // hex bytes
};

void PrintTo(const LineRecordCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.prepared) << '"'; }


class LineRecordTest : public ::testing::TestWithParam<LineRecordCase> {};

TEST_P(LineRecordTest, EncodesTheLineRecord) {
  const LineRecordCase& c = GetParam();
  const Encoded encoded = EncodeLine(c.profile, c.prepared);
  const std::string expected = Bytes(c.record);
  EXPECT_EQ(encoded.image, expected);
  EXPECT_EQ(encoded.destAddr, 0x4000 + static_cast<int>(expected.size()));
  EXPECT_TRUE(encoded.messages.empty());
  EXPECT_FALSE(encoded.abortRun);
  EXPECT_FALSE(encoded.resultInvalid);
}

INSTANTIATE_TEST_SUITE_P(
    PreparedLines, LineRecordTest,
    ::testing::Values(
        LineRecordCase{kH8, "10 PRINT 1", "00 0A 09 50 52 49 4E 54 20 31 00 00"},
        LineRecordCase{kOthers, "10 PRINT 1", "00 00 00 0A 09 50 52 49 4E 54 20 31 00 00"},
        LineRecordCase{kH8, "2 AB", "00 02 03 41 42 00"},
        LineRecordCase{kH8, "3 ABC", "00 03 05 41 42 43 00 00"},
        LineRecordCase{kH8, "1 A\tB", "00 01 05 41 20 42 00 00"},
        LineRecordCase{kH8, "10PRINT", "00 0A 07 50 52 49 4E 54 00 00"},
        LineRecordCase{kH8, "100  \t X", "00 64 03 58 00 00"},
        LineRecordCase{kH8, "010 X", "00 0A 03 58 00 00"},
        LineRecordCase{kH8, "0 A", "00 00 03 41 00 00"},
        LineRecordCase{kH8, "65534 END", "FF FE 05 45 4E 44 00 00"},
        LineRecordCase{kOthers, "100000 END", "00 01 86 A0 05 45 4E 44 00 00"},
        LineRecordCase{kOthers, "70000 END", "00 01 11 70 05 45 4E 44 00 00"},
        LineRecordCase{kOthers, "2147483647 X", "7F FF FF FF 03 58 00 00"},
        // Blanks at the end belong to the text; bytes of 128 and more are not skipped.
        LineRecordCase{kH8, "5 A ", "00 05 03 41 20 00"},
        LineRecordCase{kH8, "5 \x81\x40", "00 05 03 81 40 00"}));

TEST(ConvertLine, LongestLineFillsTheLengthByte) {
  const Encoded encoded = EncodeLine(kH8, "1" + std::string(254, 'A'));
  ASSERT_EQ(encoded.image.size(), 258u);
  EXPECT_EQ(encoded.image.substr(0, 3), Bytes("00 01 FF"));
  EXPECT_EQ(encoded.image.substr(3, 255), std::string(254, 'A') + '\0');
}

TEST(ConvertLine, LinesWithoutNumberOrTextWriteNothing) {
  for (std::string_view line : {"REM X", "30", "30   ", "", " 10 A", "\x81\x40" "10 A",
                                "30\t\x1a"}) {
    const Encoded encoded = EncodeLine(kH8, line);
    EXPECT_TRUE(encoded.records.empty()) << line;
    EXPECT_EQ(encoded.destAddr, 0x4000) << line;
    EXPECT_TRUE(encoded.messages.empty()) << line;
  }
}

TEST(ConvertLine, FinalCallWritesTheEndRecordAndTermination) {
  const Encoded h8 = EncodeLine(kH8, "", true);
  EXPECT_EQ(h8.records, testing::Records({"S107400000000100B7", "S9030100FB"}));
  EXPECT_EQ(h8.destAddr, 0x4004);
  const Encoded others = EncodeLine(kOthers, "", true);
  EXPECT_EQ(others.image, Bytes("00 00 00 00 01 00"));
  EXPECT_EQ(others.destAddr, 0x4006);
}

// Numbers of every length, up to one past the eight digits read at once,
// with leading zeros, and followed by what may follow a number.
TEST(ConvertLine, ReadsLineNumbersOfEveryLength) {
  for (const std::string digits : {"1", "12", "123", "1234", "12345", "123456", "1234567",
                                   "12345678", "123456789", "1234567890", "0", "07", "00000042",
                                   "000000007", "99999999", "100000000"}) {
    const std::uint32_t value = static_cast<std::uint32_t>(std::stoul(digits));
    for (const std::string behind : {" A", "A", "\tA", "\x81\x40", "\"X\""}) {
      const Encoded encoded = EncodeLine(kOthers, digits + behind);
      ASSERT_GE(encoded.image.size(), 4u) << digits + behind;
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(encoded.image[i]); };
      EXPECT_EQ(std::uint32_t{byte(0)} << 24 | byte(1) << 16 | byte(2) << 8 | byte(3), value)
          << digits + behind;
    }
  }
}

TEST(ConvertLine, LineNumberAbove65534IsRefusedUnderH8) {
  const Encoded encoded = EncodeLine(kH8, "65535 END");
  EXPECT_EQ(encoded.messages, std::vector<std::string>{std::string(kLineNumberMessage)});
  EXPECT_TRUE(encoded.abortRun);
  EXPECT_TRUE(encoded.resultInvalid);
}

// A refused line keeps its one open record: the number's low bits, length 0,
// and the stored-text bytes the record was opened for; nothing after it.
TEST(ConvertLine, RefusedLineWritesOnlyItsFirstRecord) {
  const std::string text = "A=1:B=2:C=3:D=4:E=5";  // L = 19, S = 21
  const Encoded h8 = EncodeLine(kH8, "70000 " + text);
  EXPECT_EQ(h8.image, Bytes("11 70 00") + text.substr(0, 13));
  EXPECT_EQ(h8.destAddr, 0x4000 + 3 + 13);
  EXPECT_EQ(h8.records.find("\r\n") + 2, h8.records.size()) << "one record only";

  const Encoded shortLine = EncodeLine(kH8, "65535 AB");
  EXPECT_EQ(shortLine.image, Bytes("FF FF 00 41 42 00"));
}

// Numbers of 2147483648 and more no longer wrap into accepted ones.
TEST(ConvertLine, LineNumbersBeyond31BitsAreRefusedUnderBothProfiles) {
  struct Case {
    CpuProfile profile;
    std::string number;
    std::string header;
  };
  for (const Case& c : {Case{kOthers, "2147483648", "80 00 00 00 00"},
                        Case{kOthers, "4294967296", "00 00 00 00 00"},
                        Case{kOthers, "4294967306", "00 00 00 0A 00"},
                        Case{kOthers, "99999999999999999999", "63 0F FF FF 00"},
                        Case{kH8, "4294967306", "00 0A 00"},
                        Case{kH8, "2147483648", "00 00 00"}}) {
    const Encoded encoded = EncodeLine(c.profile, c.number + " X");
    EXPECT_EQ(encoded.image, Bytes(c.header) + "X" + std::string(2, '\0')) << c.number;
    EXPECT_EQ(encoded.messages, std::vector<std::string>{std::string(kLineNumberMessage)});
    EXPECT_TRUE(encoded.abortRun);
    EXPECT_TRUE(encoded.resultInvalid);
  }
}

TEST(ConvertLine, OthersDoesNotTestLineNumbersUpTo31Bits) {
  const Encoded encoded = EncodeLine(kOthers, "65535 END");
  EXPECT_TRUE(encoded.messages.empty());
  EXPECT_EQ(encoded.image, Bytes("00 00 FF FF 05 45 4E 44 00 00"));
}

TEST(ConvertLine, AddressMessageComesBeforeLineNumberMessage) {
  const Encoded encoded = EncodeLine(kH8, "70000 END", false, 0x10000);
  EXPECT_EQ(encoded.messages, (std::vector<std::string>{std::string(kAddressMessage),
                                                        std::string(kLineNumberMessage)}));
}

// A Ctrl-Z ends the line's text; the record is complete and consistent.
TEST(ConvertLine, CtrlZEndsTheTextAndStopsTheRun) {
  const Encoded encoded = EncodeLine(kH8, "10 PRINT 1\x1a" "GARBAGE AFTER IT");
  EXPECT_EQ(encoded.image, Bytes("00 0A 09 50 52 49 4E 54 20 31 00 00"));
  EXPECT_EQ(encoded.destAddr, 0x400C);
  EXPECT_TRUE(encoded.abortRun);
  EXPECT_FALSE(encoded.resultInvalid);
  EXPECT_TRUE(encoded.messages.empty());

  // Long enough for a continuation record: length byte and records agree.
  const std::string text = "A=1:B=2:C=3:D=4:E=5:F=6";  // L = 23, S = 25
  const Encoded longer = EncodeLine(kH8, "20 " + text + "\x1a" "X");
  EXPECT_EQ(longer.image, Bytes("00 14 19") + text + std::string(2, '\0'));
  EXPECT_EQ(longer.records,
            testing::Records({"S1134000001419413D313A423D323A433D333A447A",
                              "S10F40103D343A453D353A463D3600004B"}));
}

TEST(ConvertLine, UsesTheFirst255CharactersOfALongerText) {
  const Encoded encoded = EncodeLine(kOthers, "1" + std::string(300, 'B'));
  EXPECT_EQ(encoded.image, Bytes("00 00 00 01 FF") + std::string(254, 'B') + '\0');
}

// A short line converted where it lies, in one pass, against the same line
// prepared and encoded (NormalizeLine, ConvertPreparedLine): the same
// records, state and place, at addresses below the limit and at its edge, or
// nothing done at all where the one pass does not take the line. The line
// lies between margins of bytes that would change the record if read as the
// line's.
struct ShortLineCase {
  std::string line;  // trimmed
  bool inOnePass;    // under both CPU types at 0x4000
};

void PrintTo(const ShortLineCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.line) << '"'; }

class ShortLineTest : public ::testing::TestWithParam<ShortLineCase> {};

TEST_P(ShortLineTest, GivesWhatPreparingAndEncodingGive) {
  const ShortLineCase& c = GetParam();
  const std::string_view noise = "\"'a9\t\x1A\x82 z0";
  std::string buffer(2 * LineSource::kLineMargin + c.line.size(), ' ');
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = noise[i % noise.size()];
  buffer.replace(LineSource::kLineMargin, c.line.size(), c.line);
  const std::string_view line = std::string_view(buffer).substr(LineSource::kLineMargin, c.line.size());

  struct Run {
    std::string records;
    std::vector<std::string> messages;
    std::int32_t destAddr;
    SourcePlace place;
    bool stored, tabs, abortRun, resultInvalid;
    bool operator==(const Run&) const = default;
  };
  const auto run = [&](CpuProfile profile, std::int32_t address, bool onePass, bool* taken) {
    MemorySink sink;
    OutputStream out(sink);
    RecordedMessages messages;
    RunState state(out, messages, TraitsOf(profile));
    state.DestAddr = address;
    state.Place = {7, std::nullopt};
    if (onePass) {
      *taken = TryConvertShortLine(state, line);
    } else {
      PreparedLineBuffer prepared;
      ConvertPreparedLine(state, prepared, NormalizeLine(line, prepared).size());
    }
    out.Flush();
    return Run{sink.Text(), messages.shown, state.DestAddr, state.Place, state.LineStored,
               state.TabsAsBlanks, state.AbortRun, state.ResultInvalid};
  };
  for (const CpuProfile profile : {kH8, kOthers}) {
    const std::int32_t limit = static_cast<std::int32_t>(TraitsOf(profile).addressLimit);
    for (const std::int32_t address : {0x4000, 0xFFF8, limit - 80, limit - 8, -2}) {
      bool taken = false;
      const Run onePass = run(profile, address, true, &taken);
      if (address == 0x4000) {
        EXPECT_EQ(taken, c.inOnePass && kTakesShortLines) << static_cast<int>(profile);
      }
      if (taken) {
        EXPECT_EQ(onePass, run(profile, address, false, nullptr)) << std::hex << address;
      } else {
        // Untouched: the run converts the line the other way.
        EXPECT_EQ(onePass, (Run{"", {}, address, {7, std::nullopt}, false, false, false, false}));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortLineTest,
    ::testing::Values(
        // Taken: numbers of one to eight digits, with and without blanks, of
        // texts of odd and even length, up to 64 bytes.
        ShortLineCase{"10 PRINT A", true}, ShortLineCase{"1 A", true}, ShortLineCase{"10PRINT", true},
        ShortLineCase{"00065534 END", true}, ShortLineCase{"65534 END", true},
        ShortLineCase{"10 " + std::string(61, 'X'), true},
        ShortLineCase{"10 " + std::string(60, 'X'), true},
        // Small letters raised outside strings, kept inside; an unclosed string.
        ShortLineCase{"20 print \"hello\" ;a$", true}, ShortLineCase{"30 a$=\"abc", true},
        // Shift_JIS: a trail byte that looks like a small letter, outside a
        // string and inside one, and half-width katakana.
        ShortLineCase{"40 a=\x83\x61:b\x83\x7A", true}, ShortLineCase{"50 print \"\x83\x61\"", true},
        ShortLineCase{"60 \xB6\xC5 x", true},
        // Tabs in the text are stored as blanks, in a string too; one behind
        // the number is a blank.
        ShortLineCase{"70 a=1\tb=2", true}, ShortLineCase{"80\tprint \"\t\"", true},
        // A comment: the text ends in front of it, blanks and all; an
        // apostrophe in a string is none.
        ShortLineCase{"90 a=1 'note", true}, ShortLineCase{"91 ? \"it's\":b=2'x", true},
        ShortLineCase{"92 a=1'\t\x1A", true}, ShortLineCase{"98 b=\x83\x61 '\x83\x61 x", true},
        // Not taken: too long, nine digits, blanks past the first sixteen
        // bytes, no text, no number, a comment alone, or behind an R (REM
        // may come before it) or behind a tab, a Ctrl-Z in the text.
        ShortLineCase{"10 " + std::string(62, 'X'), false}, ShortLineCase{"123456789 END", false},
        ShortLineCase{"10" + std::string(14, ' ') + "X", false},
        ShortLineCase{"100", false}, ShortLineCase{"100   ", false}, ShortLineCase{"PRINT", false},
        ShortLineCase{"93 'note", false}, ShortLineCase{"94 rem a 'b", false},
        ShortLineCase{"96 PRINT 'b", false}, ShortLineCase{"97 a\t'b", false},
        ShortLineCase{"95 a=1\x1A" "b", false}, ShortLineCase{"", false}));

// A number above the largest H8/3664 line number, stored under "Others":
// the one pass leaves it to the line's own refusal.
TEST(ShortLineRefusalTest, LeavesARefusedNumberAlone) {
  std::string buffer(2 * LineSource::kLineMargin + 9, ' ');
  buffer.replace(LineSource::kLineMargin, 9, "70000 END");
  const std::string_view line = std::string_view(buffer).substr(LineSource::kLineMargin, 9);
  for (const auto& [profile, taken] : {std::pair{kH8, false}, std::pair{kOthers, true}}) {
    MemorySink sink;
    OutputStream out(sink);
    RecordedMessages messages;
    RunState state(out, messages, TraitsOf(profile));
    state.DestAddr = 0x4000;
    EXPECT_EQ(TryConvertShortLine(state, line), taken && kTakesShortLines);
    EXPECT_TRUE(messages.shown.empty());
  }
}

}  // namespace
}  // namespace tobrin
