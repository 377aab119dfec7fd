// The record format alone: hex digits, forming a record and checking one.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/srecord/hex_digits.h"
#include "engine/srecord/record_check.h"
#include "engine/srecord/record_form.h"

namespace tobrin {
namespace {

TEST(HexDigit, TakesTheLowFourBits) {
  EXPECT_EQ(HexDigit(0), '0');
  EXPECT_EQ(HexDigit(16), '0');
  EXPECT_EQ(HexDigit(256), '0');
  EXPECT_EQ(HexDigit(9), '9');
  EXPECT_EQ(HexDigit(10), 'A');
  EXPECT_EQ(HexDigit(15), 'F');
  EXPECT_EQ(HexDigit(255), 'F');
}

TEST(HexValue, ReadsEitherCaseAndRefusesTheRest) {
  EXPECT_EQ(HexValue('0'), 0u);
  EXPECT_EQ(HexValue('9'), 9u);
  EXPECT_EQ(HexValue('a'), 10u);
  EXPECT_EQ(HexValue('F'), 15u);
  for (const char c : {'g', 'G', ' ', '\0', '/', ':', '@', '`'}) EXPECT_EQ(HexValue(c), kNotHex) << c;
}

// One record formed in three steps, as the writer forms it.
std::string FormRecord(std::int32_t address, const std::vector<std::uint8_t>& data) {
  char text[kMaxRecordText];
  unsigned sum = 0;
  char* out = PutRecordHead(text, address, data.size(), sum);
  out = PutDataHex(out, std::span(data), sum);
  out = PutRecordEnd(out, sum);
  return std::string(text, out);
}

TEST(FormRecord, WritesTheTypeCountAddressDataAndChecksum) {
  // count 4 + address 0 + 0xFB = 0xFF: checksum 00.
  EXPECT_EQ(FormRecord(0, {0xFB}), "S1040000FB00\r\n");
  // count 4 + 0xFC = 0x100, low byte 0: checksum FF.
  EXPECT_EQ(FormRecord(0, {0xFC}), "S1040000FCFF\r\n");
  EXPECT_EQ(FormRecord(0xFFFF, {0x00}), "S104FFFF00FD\r\n");
  EXPECT_EQ(FormRecord(kFirstS2Address, {0x00}), "S20501000000F9\r\n");
  // A negative address in an S1 record, by its low 16 bits.
  EXPECT_EQ(FormRecord(-2, {0x00}), "S104FFFE00FE\r\n");
}

// What is formed reads back as formed: every data length, and 16 bytes
// (formed at once) of every byte value, in S1 and in S2 records.
TEST(FormRecord, ChecksBackToItsAddressAndData) {
  std::vector<std::vector<std::uint8_t>> datas;
  for (std::size_t length = 1; length <= kMaxRecordData; ++length) {
    datas.emplace_back(length, static_cast<std::uint8_t>(0xA0 + length));
  }
  for (unsigned first = 0; first < 256; first += kMaxRecordData) {
    std::vector<std::uint8_t> bytes;
    for (unsigned b = first; b < first + kMaxRecordData; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    datas.push_back(bytes);
  }
  for (const std::int32_t address : {0x0000, 0x4000, 0xFFF0, kFirstS2Address, kRecordAddressEnd - 16}) {
    for (const std::vector<std::uint8_t>& data : datas) {
      const std::string text = FormRecord(address, data);
      ASSERT_TRUE(text.ends_with("\r\n"));
      RecordBytes bytes;
      RecordLineParser parser(std::string_view(text).substr(0, text.size() - 2), 1, bytes);
      const Record record = parser.Finish();
      EXPECT_EQ(record.role, RecordRole::Data) << text;
      EXPECT_EQ(record.address, static_cast<std::uint32_t>(address)) << text;
      EXPECT_EQ(record.data, std::string(data.begin(), data.end())) << text;
    }
  }
}

TEST(TerminationRecord, IsAValidEndOfData) {
  RecordBytes bytes;
  const std::string_view text = kTerminationRecord.substr(0, kTerminationRecord.size() - 2);
  EXPECT_EQ(RecordLineParser(text, 1, bytes).Finish().role, RecordRole::EndOfData);
}

}  // namespace
}  // namespace tobrin
