#include "engine/list/srecord_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/convert/srecord_writer.h"
#include "engine/error.h"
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

// A text handed over at most readSize bytes per read; when failAtEnd, the
// read after its last byte throws, as a file that cannot be read further.
class TextSource : public ByteSource {
 public:
  TextSource(std::string_view text, std::size_t readSize, bool failAtEnd = false)
      : text_(text), readSize_(readSize), failAtEnd_(failAtEnd) {}
  std::size_t Read(char* buffer, std::size_t count) override {
    if (text_.empty() && failAtEnd_) throw FileError("cannot be read", "end");
    const std::size_t n = std::min({count, readSize_, text_.size()});
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view text_;
  std::size_t readSize_;
  bool failAtEnd_;
};

// Each way of reading a text: from a source in reads of a byte, of a few
// bytes (lines and CR LF pairs split anywhere), of many, and all at once.
const std::vector<std::pair<std::string, std::function<SRecordFile(const std::string&)>>>
    kReaders = {
        {"whole", [](const std::string& text) { return ReadSRecords(std::string_view(text)); }},
        {"source by 1", [](const std::string& text) {
           TextSource source(text, 1);
           return ReadSRecords(source);
         }},
        {"source by 7", [](const std::string& text) {
           TextSource source(text, 7);
           return ReadSRecords(source);
         }},
        {"source by 64 KiB", [](const std::string& text) {
           TextSource source(text, 64 * 1024);
           return ReadSRecords(source);
         }},
};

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
  for (const auto& [reader, read] : kReaders) {
    for (const std::string& variant : {text, lowered}) {
      const SRecordFile file = read(variant);
      EXPECT_EQ(ImageBytes(file.image, 0xFFFE, 5), Bytes("01 02 03 AB CD")) << reader;
      EXPECT_EQ(file.image.ByteAt(0x12345678), 0xEE) << reader;
      EXPECT_EQ(file.image.CountBetween(0, 0x100000000u), 6u) << reader;
      EXPECT_EQ(file.endLine, 9u) << reader;
    }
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

// Lines longer than a source's reader holds come in pieces: a blank one is
// still blank, another is still one line.
TEST(ReadSRecords, LongLinesAreOneLineEach) {
  const std::string blanks(5000, ' ');
  const std::string text = blanks + "\r\n" + MakeRecord('1', 0x10, "01") + "\n" + blanks + "\t\r" +
                           "S9030000FC\n" + std::string(3000, 'x') + "\r\n" + blanks + "\n" +
                           blanks + "x" + blanks + "\n";
  for (const auto& [reader, read] : kReaders) {
    const SRecordFile file = read(text);
    EXPECT_EQ(file.image.ByteAt(0x10), 0x01) << reader;
    EXPECT_EQ(file.endLine, 4u) << reader;
    EXPECT_EQ(file.linesAfterEnd, 2u) << reader;
  }
}

// An error of the source after a bad record is the one reported, as when the
// whole file is read first: an unreadable or too large file says so.
TEST(ReadSRecords, TheSourcesErrorComesBeforeABadRecord) {
  for (const std::string& text : {std::string("not a record\n") + std::string(100000, 'x'),
                                 std::string("S1\0\n", 4), std::string("S9030000FC\n")}) {
    TextSource source(text, 4096, true);
    EXPECT_THROW(ReadSRecords(source), FileError);
  }
}

// Records of every length, their digits in either case, and each digit in
// turn replaced by a character next to the hex digits in the code table:
// read right, and refused with the column of the character, wherever it
// lies among the digits read at once.
TEST(ReadSRecords, EveryLengthAndEveryColumn) {
  const char kNotHex[] = {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\xB0', '\xC1', '\xE6'};
  std::vector<std::size_t> lengths = {31, 32, 33, 100, 247, 250};  // 250: the most an S3 holds
  for (std::size_t length = 0; length < 24; ++length) lengths.push_back(length);
  for (const char type : {'1', '2', '3'}) {
    for (const std::size_t length : lengths) {
      std::string dataHex;
      for (std::size_t i = 0; i < length; ++i) dataHex += "0123456789abcdef"[(i * 7 + 3) % 16];
      for (std::size_t i = 0; i < length; ++i) dataHex += "FEDCBA9876543210"[(i * 5 + 1) % 16];
      dataHex.resize(2 * length);
      const std::string record = MakeRecord(type, 0x10, dataHex);
      const SRecordFile file = ReadSRecords(record + "\n");
      ASSERT_EQ(ImageBytes(file.image, 0x10, length), Bytes(dataHex)) << record;
      EXPECT_EQ(file.image.CountBetween(0, 0x100000000u), length) << record;

      for (std::size_t column = 3; column <= record.size(); ++column) {
        std::string bad = record;
        bad[column - 1] = kNotHex[column % std::size(kNotHex)];
        try {
          ReadSRecords(bad + "\n");
          ADD_FAILURE() << "no error for " << bad;
        } catch (const BadRecord& error) {
          EXPECT_EQ(error.reason, "bad hex digit in column " + std::to_string(column)) << bad;
        }
        // Another digit there: the sum tells, or the count when it is the count.
        bad[column - 1] = record[column - 1] == '7' ? '8' : '7';
        try {
          ReadSRecords(bad + "\n");
          ADD_FAILURE() << "no error for " << bad;
        } catch (const BadRecord& error) {
          if (column > 4) {
            EXPECT_EQ(error.reason, "bad checksum") << bad;
          }
        }
      }
    }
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
  for (const auto& [reader, read] : kReaders) {
    try {
      read(c.text);
      ADD_FAILURE() << "no error from " << reader;
    } catch (const BadRecord& bad) {
      EXPECT_EQ(bad.line, c.line) << reader;
      EXPECT_EQ(bad.reason, c.reason) << reader;
    }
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
        // Lines longer than any record are read to the end all the same.
        BadRecordCase{"LongLineBadHexDigitFarOut", "S1" + std::string(3000, '0') + "G\n", 1,
                      "bad hex digit in column 3003"},
        BadRecordCase{"LongLineOddDigits", "S1" + std::string(3001, '0') + "\n", 1,
                      "odd number of hex digits"},
        BadRecordCase{"LongLineCount", "S1FF" + std::string(2 * 2000, '0') + "\n", 1,
                      "byte count 255 does not match the 2000 bytes that follow"},
        BadRecordCase{"LongLineBeginningWithBlanks", kGood + "\n" + std::string(3000, ' ') + kGood,
                      2, "not an S-record"},
        // A NUL is a character like any other, not the end of the text.
        BadRecordCase{"NulInARecord", kGood + "\n" + std::string("S1040000FB00\0\r\n", 15), 2,
                      "bad hex digit in column 13"},
        BadRecordCase{"NulAtTheStart", kGood + "\n\n" + std::string("\0S1040000FB00\n", 14), 3,
                      "not an S-record"},
        // Line numbers count every line end and the blank lines.
        BadRecordCase{"LineNumbersCountEveryEnd", kGood + "\r\n\n" + kGood + "\r" + kGood +
                                                      "\n\r\nS1040000FB01",
                      6, "bad checksum"},
        BadRecordCase{"DataPast32Bits", MakeRecord('3', 0xFFFFFFFF, "01 02"), 1,
                      "data runs past address 0xFFFFFFFF"},
        BadRecordCase{"OverlapThatDisagrees",
                      kGood + "\n" + MakeRecord('1', 0x3FFF, "00 01 FF") + "\n", 2,
                      "data conflicts with an earlier record at 0x4001"},
        // The first bad line counts, whatever follows.
        BadRecordCase{"FirstOfTwo", kGood + "\nS1040000FB01\nXYZ\n", 2, "bad checksum"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tobrin
