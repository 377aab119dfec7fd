#include "engine/list/srecord_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace tobrin {

namespace {

enum class Role { Ignored, Data, EndOfData };

struct RecordType {
  std::size_t addressBytes;
  Role role;
};

std::optional<RecordType> TypeOf(char digit) {
  switch (digit) {
    case '0': return RecordType{2, Role::Ignored};
    case '1': return RecordType{2, Role::Data};
    case '2': return RecordType{3, Role::Data};
    case '3': return RecordType{4, Role::Data};
    case '5': return RecordType{2, Role::Ignored};
    case '6': return RecordType{3, Role::Ignored};
    case '7': return RecordType{4, Role::EndOfData};
    case '8': return RecordType{3, Role::EndOfData};
    case '9': return RecordType{2, Role::EndOfData};
    default: return std::nullopt;
  }
}

// The value of every hex digit (either case); kNotHex for any other character.
constexpr std::uint8_t kNotHex = 0xFF;
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotHex);
  for (unsigned c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (unsigned c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (unsigned c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return values;
}();

unsigned HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Removes the first line from text and returns it without its line end.
std::string_view TakeLine(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  const std::string_view line = text.substr(0, end);
  std::size_t next = end;
  if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
  text.remove_prefix(next);
  return line;
}

struct Record {
  Role role;
  std::uint32_t address;
  std::string_view data;  // into the bytes ReadRecord was given
};

// A record's bytes: the count, the address, the data and the checksum.
using RecordBytes = std::array<char, 256>;

// Checks one line as a record and reads it. Throws BadRecord.
Record ReadRecord(std::string_view line, std::size_t lineNumber, RecordBytes& buffer) {
  const auto refuse = [lineNumber](std::string reason) {
    return BadRecord{lineNumber, std::move(reason)};
  };
  if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') {
    throw refuse("not an S-record");
  }
  const std::optional<RecordType> type = TypeOf(line[1]);
  if (!type) throw refuse("unknown record type S" + std::string(1, line[1]));

  // More than a count of 255 can announce is a mismatch, found once the
  // digits are checked; only the first bytes need room.
  std::size_t size = 0;
  for (std::size_t i = 2; i < line.size(); i += 2) {
    const unsigned high = HexValue(line[i]);
    if (high == kNotHex) throw refuse("bad hex digit in column " + std::to_string(i + 1));
    if (i + 1 == line.size()) throw refuse("odd number of hex digits");
    const unsigned low = HexValue(line[i + 1]);
    if (low == kNotHex) throw refuse("bad hex digit in column " + std::to_string(i + 2));
    if (size < buffer.size()) buffer[size] = static_cast<char>(high * 16 + low);
    ++size;
  }
  if (size == 0) throw refuse("no byte count");
  const std::string_view bytes(buffer.data(), std::min(size, buffer.size()));

  const auto count = static_cast<std::uint8_t>(bytes[0]);
  if (count != size - 1) {
    throw refuse("byte count " + std::to_string(count) + " does not match the " +
                 std::to_string(size - 1) + " bytes that follow");
  }
  if (count < type->addressBytes + 1) {
    throw refuse("byte count " + std::to_string(count) + " is too small for an S" +
                 std::string(1, line[1]) + " record");
  }
  unsigned sum = 0;
  for (char b : bytes) sum += static_cast<std::uint8_t>(b);
  if (sum % 256 != 0xFF) throw refuse("bad checksum");

  Record record{type->role, 0, {}};
  for (std::size_t i = 1; i <= type->addressBytes; ++i) {
    record.address = record.address << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  record.data = bytes.substr(1 + type->addressBytes, count - type->addressBytes - 1);
  return record;
}

}  // namespace

SRecordFile ReadSRecords(std::string_view text) {
  SRecordFile file;
  // Every data byte takes two digits of text: the image is never larger.
  file.image.Reserve(text.size() / 2);
  RecordBytes buffer;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    ++lineNumber;
    if (IsBlankLine(line)) continue;
    if (file.endLine != 0) {
      ++file.linesAfterEnd;
      continue;
    }
    const Record record = ReadRecord(line, lineNumber, buffer);
    if (record.role == Role::EndOfData) {
      file.endLine = lineNumber;
    } else if (record.role == Role::Data) {
      if (std::uint64_t{record.address} + record.data.size() > 0x100000000u) {
        throw BadRecord{lineNumber, "data runs past address 0xFFFFFFFF"};
      }
      if (const auto conflict = file.image.Place(record.address, record.data)) {
        throw BadRecord{lineNumber, "disagrees with an earlier record at " +
                                        HexAddress(conflict->address)};
      }
    }
  }
  return file;
}

}  // namespace tobrin
