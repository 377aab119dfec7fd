#include "engine/list/srecord_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/convert/srecord_writer.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::Bytes;
using testing::Records;

// A record of the given type with a correct count and checksum.
std::string MakeRecord(char type, std::uint32_t address, std::string_view dataHex) {
  const int addressBytes = type == '2' || type == '6' || type == '8' ? 3
                           : type == '3' || type == '7'                ? 4
                                                                       : 2;
  std::string bytes;
  for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<char>(address >> shift));
  }
  bytes += Bytes(dataHex);
  bytes.insert(bytes.begin(), static_cast<char>(bytes.size() + 1));
  unsigned sum = 0;
  for (char b : bytes) sum += static_cast<unsigned char>(b);
  bytes.push_back(static_cast<char>(0xFF - sum % 256));

  std::string record = {'S', type};
  for (char b : bytes) {
    record.push_back(HexDigit(static_cast<unsigned char>(b) >> 4));
    record.push_back(HexDigit(static_cast<unsigned char>(b)));
  }
  return record;
}

std::string ImageBytes(const MemoryImage& image, std::uint64_t from, std::size_t count) {
  std::string bytes;
  for (std::uint64_t a = from; a < from + count; ++a) {
    const auto b = image.ByteAt(a);
    bytes.push_back(b ? static_cast<char>(*b) : '?');
  }
  return bytes;
}

TEST(ReadSRecords, ReadsTheConvertersOwnFile) {
  const std::string records =
      Records({"S1134000000A0F5052494E54202248656C6C6F22AE", "S105401020008A", "S9030100FB"});
  const SRecordFile file = ReadSRecords(records);
  EXPECT_EQ(ImageBytes(file.image, 0x4000, 18), Bytes("00 0A 0F") + "PRINT \"Hello\"" + " " + '\0');
  EXPECT_EQ(file.image.CountBetween(0, 0x100000000u), 18u);
  EXPECT_EQ(file.endLine, 3u);
  EXPECT_EQ(file.linesAfterEnd, 0u);
}

TEST(ReadSRecords, TakesEveryLineEndAndEveryDataRecord) {
  const std::string text = MakeRecord('0', 0, "48 44 52") + "\n" +  // a header, ignored
                           MakeRecord('1', 0xFFFE, "01 02 03") + "\r" +
                           "\r\n" + "  \t\n" +  // blank lines
                           MakeRecord('2', 0x10001, "ab cd") + "\r\n" +
                           MakeRecord('3', 0x12345678, "EE") + "\n" +
                           MakeRecord('5', 0x0003, "") + "\n" + MakeRecord('6', 0x000003, "") +
                           "\n" + MakeRecord('7', 0, "");
  std::string lowered = text;
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const std::string& variant : {text, lowered}) {
    const SRecordFile file = ReadSRecords(variant);
    EXPECT_EQ(ImageBytes(file.image, 0xFFFE, 5), Bytes("01 02 03 AB CD"));
    EXPECT_EQ(file.image.ByteAt(0x12345678), 0xEE);
    EXPECT_EQ(file.image.CountBetween(0, 0x100000000u), 6u);
    EXPECT_EQ(file.endLine, 9u);
  }
}

TEST(ReadSRecords, OverlapsThatAgreeAreOne) {
  const SRecordFile file = ReadSRecords(MakeRecord('1', 0x4000, "01 02 03") + "\n" +
                                        MakeRecord('2', 0x4002, "03 04") + "\n");
  EXPECT_EQ(ImageBytes(file.image, 0x4000, 4), Bytes("01 02 03 04"));
  EXPECT_EQ(file.endLine, 0u) << "no S9: the data is read all the same";
}

TEST(ReadSRecords, LinesAfterTheEndAreCountedNotRead) {
  for (const char* end : {"S9030000FC", "S804000000FB", "S70500000000FA"}) {
    const SRecordFile file =
        ReadSRecords(MakeRecord('1', 0, "01") + "\r\n" + end + "\r\n\r\nnot a record\r\n" +
                     MakeRecord('1', 0, "02") + "\r\n\x1a");
    EXPECT_EQ(file.image.ByteAt(0), 0x01) << end;
    EXPECT_EQ(file.endLine, 2u);
    EXPECT_EQ(file.linesAfterEnd, 3u);
  }
}

struct BadRecordCase {
  std::string name;
  std::string text;
  std::size_t line;
  std::string reason;
};

void PrintTo(const BadRecordCase& c, std::ostream* os) { *os << c.name; }

class BadRecordTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadRecordTest, NamesTheFirstBadLineAndWhy) {
  const BadRecordCase& c = GetParam();
  try {
    ReadSRecords(c.text);
    FAIL() << "no error";
  } catch (const BadRecord& bad) {
    EXPECT_EQ(bad.line, c.line);
    EXPECT_EQ(bad.reason, c.reason);
  }
}

const std::string kGood = MakeRecord('1', 0x4000, "01 02 03");

INSTANTIATE_TEST_SUITE_P(
    Files, BadRecordTest,
    ::testing::Values(
        BadRecordCase{"NotARecord", "10 PRINT 1\r\n", 1, "not an S-record"},
        BadRecordCase{"SmallS", "s1040000FB00\r\n", 1, "not an S-record"},
        BadRecordCase{"LeadingBlank", " S1040000FB00\r\n", 1, "not an S-record"},
        BadRecordCase{"TypeOnly", "S\r\n", 1, "not an S-record"},
        BadRecordCase{"UnknownType", "S4040000FB00\r\n", 1, "unknown record type S4"},
        BadRecordCase{"BadHexDigit", "S1040000FG00\r\n", 1, "bad hex digit in column 10"},
        BadRecordCase{"TrailingBlank", "S1040000FB00 \r\n", 1, "bad hex digit in column 13"},
        BadRecordCase{"OddDigits", "S1040000FB0\r\n", 1, "odd number of hex digits"},
        BadRecordCase{"NoCount", "S1\r\n", 1, "no byte count"},
        BadRecordCase{"CountTooLarge", "S1050000FB00\r\n", 1,
                      "byte count 5 does not match the 4 bytes that follow"},
        BadRecordCase{"CountTooSmall", "S1030000FB00\r\n", 1,
                      "byte count 3 does not match the 4 bytes that follow"},
        // More bytes than any count can announce are counted all the same.
        BadRecordCase{"MoreBytesThanACountHolds", "S1FF" + std::string(2 * 300, '0') + "\r\n", 1,
                      "byte count 255 does not match the 300 bytes that follow"},
        BadRecordCase{"BadHexDigitFarOut", "S1FF" + std::string(2 * 300, '0') + "0G\r\n", 1,
                      "bad hex digit in column 606"},
        BadRecordCase{"NoRoomForTheAddress", "S3040000FB00\r\n", 1,
                      "byte count 4 is too small for an S3 record"},
        BadRecordCase{"BadChecksum", "S1040000FB01\r\n", 1, "bad checksum"},
        BadRecordCase{"BadChecksumInAHeader", "S0030000FB\r\n", 1, "bad checksum"},
        BadRecordCase{"BadChecksumAtTheEnd", "S9030100FC\r\n", 1, "bad checksum"},
        // Line numbers count every line end and the blank lines.
        BadRecordCase{"LineNumbersCountEveryEnd", kGood + "\r\n\n" + kGood + "\r" + kGood +
                                                      "\n\r\nS1040000FB01",
                      6, "bad checksum"},
        BadRecordCase{"DataPast32Bits", MakeRecord('3', 0xFFFFFFFF, "01 02"), 1,
                      "data runs past address 0xFFFFFFFF"},
        BadRecordCase{"OverlapThatDisagrees",
                      kGood + "\n" + MakeRecord('1', 0x3FFF, "00 01 FF") + "\n", 2,
                      "disagrees with an earlier record at 0x4001"},
        // The first bad line counts, whatever follows.
        BadRecordCase{"FirstOfTwo", kGood + "\nS1040000FB01\nXYZ\n", 2, "bad checksum"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tobrin
