/*
 * Checks S-record output byte for byte at two levels. WriteRecord drives the writer's own calls in
 * order (open, put bytes, close, flush) and returns the text caught in memory. The whole-file
 * cases instead send BASIC lines through Convert and compare the records, the address reached, the
 * messages and the outcome. Most of those cases sit at the edges of the address ranges, where a
 * record changes type, is written but reported, or is left out.
 */
#include "engine/convert/srecord_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::Convert;
using testing::ConversionResult;
using testing::Records;

// The two profiles lay out a line differently: "10 PRINT 1" takes 12 data bytes here, with the
// line number in two bytes (000A), and 14 under Others, with it in four (0000000A). The data that
// closes the program is 4 bytes here and 6 there, so the same lines end at different addresses.
constexpr CpuProfile kH8 = CpuProfile::H8_3664;
constexpr CpuProfile kOthers = CpuProfile::Others;

// A single record written directly through the writer.
std::string WriteRecord(std::int32_t address, const std::vector<std::uint8_t>& data) {
  // Declared in this order because the stream is built on the sink, and the state on the stream
  // and the messages.
  MemorySink sink;
  OutputStream out(sink);
  testing::RecordedMessages messages;
  RunState state(out, messages, TraitsOf(kOthers));
  // OpenRecord gets no address argument: it comes from the state, so it has to be set first.
  state.DestAddr = address;
  // The data length is given up front because the count stands before the data in the text; the
  // bytes put afterwards must add up to it.
  OpenRecordText record = OpenRecord(state, static_cast<int>(data.size()), true);
  for (const std::uint8_t b : data) PutBytes(state, record, {&b, 1});  // a byte at a time
  CloseRecord(state, record);
  // Text may be read only after the flush, which hands the sink what the stream still holds.
  out.Flush();
  return sink.Text();
}

// In the last case the sum passes one byte: 06 + 80 + 80 + 7B = 0x181, of which only the low byte
// 81 counts, and its complement is 7E.
TEST(Checksum, IsTheOnesComplementOfTheSum) {
  // count 4 + address 0 + 0xFB = 0xFF: checksum 00.
  EXPECT_EQ(WriteRecord(0, {0xFB}), "S1040000FB00\r\n");
  // count 4 + 0xFC = 0x100, low byte 0: checksum FF.
  EXPECT_EQ(WriteRecord(0, {0xFC}), "S1040000FCFF\r\n");
  // Byte by byte, the sum carried between them.
  EXPECT_EQ(WriteRecord(0, {0x80, 0x80, 0x7B}), "S106000080807B7E\r\n");
}

// One conversion and all that is expected of it.
struct FileCase {
  std::string name;
  CpuProfile profile;
  // As typed: hex after a "$", otherwise decimal, and possibly negative. "-2" and "$FFFFFFFE" both
  // begin at FFFE in the records.
  std::string address;
  std::vector<std::string_view> lines;
  std::string records;
  // The address after the last data byte written. In OneLineH8, 0x4000 + 12 + 4 = 0x4010; the S9
  // record adds nothing, and neither does a record left out.
  std::int32_t finalDestAddr;
  // How often the address message appears: a refused line gives one and refused closing data
  // another, so 2 when both are out of range.
  int addressMessages;
  bool invalid;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase; a failure then shows the case's name instead of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }


// Empty: it only supplies GetParam, so that each FileCase runs as a test of its own.
class WholeFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(WholeFileTest, WritesEveryRecord) {
  const FileCase& c = GetParam();
  const ConversionResult result = Convert(c.profile, c.address, c.lines);
  EXPECT_EQ(result.records, c.records);
  EXPECT_EQ(result.destAddr, c.finalDestAddr);
  // The whole list is compared, so a message of another kind fails the case too; a count of 0
  // expects an empty list.
  EXPECT_EQ(result.messages,
            std::vector<std::string>(c.addressMessages, std::string(kAddressMessage)));
  EXPECT_EQ(result.resultInvalid, c.invalid);
  // The flag and the outcome are separate results that have to agree.
  EXPECT_EQ(result.outcome, c.invalid ? kOutcomeInvalid : kOutcomeDone);
}

// A record's type follows from where it begins: in CrossesIntoS2 the one at FFFA holds 14 bytes,
// runs past FFFF and is still an S1, and the next, at 0x10008, is an S2. A line that leaves the H8
// range is still written whole, but the lines after it are not, while the closing data is. Case
// names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, WholeFileTest,
    ::testing::Values(
        FileCase{"OneLineH8",
                 kH8,
                 "$4000",
                 {"10 PRINT 1"},
                 Records({"S10F4000000A095052494E5420310000BF", "S107400C00000100AB",
                          "S9030100FB"}),
                 0x4010,
                 0,
                 false},
        FileCase{"ContinuationRecord",
                 kH8,
                 "$4000",
                 {"20 FOR I=1 TO 10:PRINT I:NEXT"},
                 Records({"S113400000141B464F5220493D3120544F2031307B",
                          "S11140103A5052494E5420493A4E45585400F5", "S107401E0000010099",
                          "S9030100FB"}),
                 0x4022,
                 0,
                 false},
        FileCase{"OthersS2",
                 kOthers,
                 "$10000",
                 {"10 PRINT 1"},
                 Records({"S2120100000000000A095052494E5420310000FB",
                          "S20A01000E000000000100E5", "S9030100FB"}),
                 0x10014,
                 0,
                 false},
        FileCase{"OthersS1",
                 kOthers,
                 "$4000",
                 {"10 PRINT 1"},
                 Records({"S11140000000000A095052494E5420310000BD", "S109400E000000000100A7",
                          "S9030100FB"}),
                 0x4014,
                 0,
                 false},
        FileCase{"CrossesIntoS2",
                 kOthers,
                 "$FFF0",
                 {"100 A=1", "110 PRINT A"},
                 Records({"S10DFFF00000006405413D310000EB",
                          "S111FFFA0000006E095052494E542041000090", "S20A010008000000000100EB",
                          "S9030100FB"}),
                 0x1000E,
                 0,
                 false},
        FileCase{"H8AboveItsRange",
                 kH8,
                 "$10000",
                 {"10 PRINT 1", "20 END"},
                 Records({"S210010000000A095052494E5420310000FD", "S20801000C00000100E9",
                          "S9030100FB"}),
                 0x10010,
                 2,
                 true},
        FileCase{"H8ReachesItsLimitWithinALine",
                 kH8,
                 "$FFF8",
                 {"10 A=1:B=2:C=3:D=4:E=5:F=6:G=7:H=8:J=9:K=0", "20 END"},
                 Records({"S113FFF8000A29413D313A423D323A433D333A44BD",
                          "S2140100083D343A453D353A463D363A473D373A4816",
                          "S2100100183D383A4A3D393A4B3D30000075", "S20801002400000100D1",
                          "S9030100FB"}),
                 0x10028,
                 2,
                 true},
        FileCase{"NothingConverts",
                 kH8,
                 "$4000",
                 {"REM X", "30", "   ", ""},
                 Records({"S107400000000100B7", "S9030100FB"}),
                 0x4004,
                 0,
                 false},
        // Addresses no S-record of ours can carry are refused like H8's.
        FileCase{"NegativeAddress",
                 kOthers,
                 "-2",
                 {"10 A"},
                 Records({"S10BFFFE0000000A03410000A9", "S1090006000000000100EF",
                          "S9030100FB"}),
                 12,
                 1,
                 true},
        FileCase{"NegativeAddressH8",
                 kH8,
                 "$FFFFFFFE",
                 {"10 A"},
                 Records({"S109FFFE000A03410000AB", "S107000400000100F3", "S9030100FB"}),
                 8,
                 1,
                 true},
        // No record lands at a wrapped address: one that would begin at
        // 0x1000000 or above is refused, as H8's are at 0x10000, and left out.
        FileCase{"Beyond24BitsUnderOthers",
                 kOthers,
                 "$1000000",
                 {"10 A"},
                 Records({"S9030100FB"}),
                 0x1000000,
                 2,
                 true},
        FileCase{"Beyond24BitsUnderH8",
                 kH8,
                 "$1000000",
                 {"10 A", "20 B"},
                 Records({"S9030100FB"}),
                 0x1000000,
                 2,
                 true},
        // The first record begins below 0x1000000 and is written whole; the
        // line's next record would begin at 0x1000000.
        FileCase{"ReachesThe24BitLimitWithinALine",
                 kOthers,
                 "$FFFFF0",
                 {"10 A=1:B=2:C=3:D=4:E=5", "20 END"},
                 Records({"S214FFFFF00000000A15413D313A423D323A433D3357", "S9030100FB"}),
                 0x1000000,
                 2,
                 true},
        FileCase{"EndRecordAtThe24BitLimit",
                 kOthers,
                 "$FFFFF0",
                 {"10 A", "20 B"},
                 Records({"S20CFFFFF00000000A03410000B7", "S20CFFFFF80000001403420000A4",
                          "S9030100FB"}),
                 0x1000000,
                 1,
                 true},
        FileCase{"EndOfThe24BitRange",
                 kOthers,
                 "$FFFFF0",
                 {"10 A"},
                 Records({"S20CFFFFF00000000A03410000B7", "S20AFFFFF8000000000100FE",
                          "S9030100FB"}),
                 0xFFFFFE,
                 0,
                 false}),
    [](const auto& info) { return info.param.name; });

// Nothing is written from the highest address on, so DestAddr never runs
// past 0x7FFFFFFF into negative addresses, which S1 records would carry.
TEST(AddressRule, NothingIsWrittenAtTheHighestAddress) {
  for (const CpuProfile profile : {kH8, kOthers}) {
    // 0x7FFFFFFF in decimal, the largest value the 32-bit signed address can hold.
    const ConversionResult result = Convert(profile, "2147483647", {"10 A"});
    EXPECT_EQ(result.records, Records({"S9030100FB"}));
    // Unmoved, since nothing was written.
    EXPECT_EQ(result.destAddr, 2147483647);
    EXPECT_TRUE(result.resultInvalid);
    // One for the line and one for the closing data.
    EXPECT_EQ(result.messages.size(), 2u);
  }
}

}  // namespace
}  // namespace tobrin
