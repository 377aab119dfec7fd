#pragma once

// Reads the record text a run wrote, refusing anything that is not exactly a
// well-formed S1, S2 or S9 record ended by CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

namespace tobrin::fuzz {

struct WrittenRecord {
  char type;              // '1', '2' or '9'
  std::uint32_t address;  // the address field as written
  std::string data;
};

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // lower case too: the records use capitals only
}

inline WrittenRecord ReadRecord(std::string_view line, std::size_t number) {
  FUZZ_CHECK(line.size() >= 4 && line[0] == 'S', "record %zu: no S-record", number);
  const char type = line[1];
  FUZZ_CHECK(type == '1' || type == '2' || type == '9', "record %zu: type S%c", number, type);
  const std::string_view hex = line.substr(2);
  FUZZ_CHECK(hex.size() % 2 == 0, "record %zu: odd number of digits", number);
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
    FUZZ_CHECK(high >= 0 && low >= 0, "record %zu: not upper-case hex", number);
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  FUZZ_CHECK(byteAt(0) + 1u == bytes.size(), "record %zu: count %u for %zu bytes", number,
             byteAt(0), bytes.size() - 1);
  unsigned sum = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) sum += byteAt(i);
  FUZZ_CHECK(sum % 256 == 0xFF, "record %zu: checksum", number);

  const std::size_t addressBytes = type == '2' ? 3 : 2;
  FUZZ_CHECK(bytes.size() >= 2 + addressBytes, "record %zu: too short", number);
  WrittenRecord record{type, 0, bytes.substr(1 + addressBytes, bytes.size() - 2 - addressBytes)};
  for (std::size_t i = 1; i <= addressBytes; ++i) record.address = record.address << 8 | byteAt(i);
  return record;
}

// Every record of text; each must end with CR LF.
inline std::vector<WrittenRecord> ReadRecords(std::string_view text) {
  std::vector<WrittenRecord> records;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos, "record %zu: no CR LF", records.size() + 1);
    const std::string_view line = text.substr(0, end);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos, "record %zu: stray break",
               records.size() + 1);
    records.push_back(ReadRecord(line, records.size() + 1));
    text.remove_prefix(end + 2);
  }
  return records;
}

}  // namespace tobrin::fuzz
