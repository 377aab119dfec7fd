#include "engine/list/srecord_reader.h"

#include <algorithm>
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

std::optional<unsigned> HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Removes the first line from text and returns it without its line end.
std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
  const std::string_view line = text.substr(0, end);
  std::size_t next = end;
  if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
  text.remove_prefix(next);
  return line;
}

struct Record {
  Role role;
  std::uint32_t address;
  std::string data;
};

// Checks one line as a record and reads it. Throws BadRecord.
Record ReadRecord(std::string_view line, std::size_t lineNumber) {
  const auto refuse = [lineNumber](std::string reason) {
    return BadRecord{lineNumber, std::move(reason)};
  };
  if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') {
    throw refuse("not an S-record");
  }
  const std::optional<RecordType> type = TypeOf(line[1]);
  if (!type) throw refuse("unknown record type S" + std::string(1, line[1]));

  std::string bytes;
  for (std::size_t i = 2; i < line.size(); i += 2) {
    const std::optional<unsigned> high = HexValue(line[i]);
    if (!high) throw refuse("bad hex digit in column " + std::to_string(i + 1));
    if (i + 1 == line.size()) throw refuse("odd number of hex digits");
    const std::optional<unsigned> low = HexValue(line[i + 1]);
    if (!low) throw refuse("bad hex digit in column " + std::to_string(i + 2));
    bytes.push_back(static_cast<char>(*high * 16 + *low));
  }
  if (bytes.empty()) throw refuse("no byte count");

  const auto count = static_cast<std::uint8_t>(bytes[0]);
  if (count != bytes.size() - 1) {
    throw refuse("byte count " + std::to_string(count) + " does not match the " +
                 std::to_string(bytes.size() - 1) + " bytes that follow");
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
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    ++lineNumber;
    if (IsBlankLine(line)) continue;
    if (file.endLine != 0) {
      ++file.linesAfterEnd;
      continue;
    }
    const Record record = ReadRecord(line, lineNumber);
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
