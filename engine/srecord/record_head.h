#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/srecord/hex_digits.h"

// A Motorola S-record's head: "S", the type digit, the count byte and the
// address bytes. What each type is and how its count is made is said here
// once, for the writer that forms records and the reader that checks them.
namespace tobrin {

// What a record does: S0, S5 and S6 are checked and ignored, S1 to S3 carry
// data, S7 to S9 end it.
enum class RecordRole { Ignored, Data, EndOfData };

struct RecordType {
  char digit;                // "S1" has '1'
  std::size_t addressBytes;  // big-endian, behind the count
  RecordRole role;
};

inline constexpr RecordType kRecordTypes[] = {
    {'0', 2, RecordRole::Ignored},   {'1', 2, RecordRole::Data},      {'2', 3, RecordRole::Data},
    {'3', 4, RecordRole::Data},      {'5', 2, RecordRole::Ignored},   {'6', 3, RecordRole::Ignored},
    {'7', 4, RecordRole::EndOfData}, {'8', 3, RecordRole::EndOfData}, {'9', 2, RecordRole::EndOfData},
};

// The type of digit; nullptr for a digit no type has.
constexpr const RecordType* RecordTypeOf(char digit) {
  for (const RecordType& type : kRecordTypes) {
    if (type.digit == digit) return &type;
  }
  return nullptr;
}

// The count byte of a record of dataCount bytes: it counts the address, the
// data and the checksum.
constexpr std::size_t RecordCount(const RecordType& type, std::size_t dataCount) {
  return type.addressBytes + dataCount + 1;
}

// The data records the writer forms: S1 where two address bytes hold the
// address, S2 above.
inline constexpr const RecordType& kS1 = *RecordTypeOf('1');
inline constexpr const RecordType& kS2 = *RecordTypeOf('2');
inline constexpr std::int32_t kFirstS2Address = std::int32_t{1} << (8 * kS1.addressBytes);
// The first address no record the writer forms can carry.
inline constexpr std::int32_t kRecordAddressEnd = std::int32_t{1} << (8 * kS2.addressBytes);

// The type, count and address of a data record of dataCount bytes at
// address (below kRecordAddressEnd), at out; returns what follows them. sum
// gets the count and address bytes, for the checksum. A negative address
// goes in an S1 record, by its low 16 bits.
inline char* PutRecordHead(char* out, std::int32_t address, std::size_t dataCount,
                           unsigned& sum) {
  const bool s2 = address >= kFirstS2Address;
  const RecordType& type = s2 ? kS2 : kS1;
  const auto bits = static_cast<std::uint32_t>(address);
  const auto count = static_cast<std::uint8_t>(RecordCount(type, dataCount));
  const auto high = static_cast<std::uint8_t>(bits >> 16);
  const auto middle = static_cast<std::uint8_t>(bits >> 8);
  const auto low = static_cast<std::uint8_t>(bits);
  *out++ = 'S';
  *out++ = type.digit;
  out = PutHexPair(out, count);
  sum = count + middle + low;
  if (s2) {
    out = PutHexPair(out, high);
    sum += high;
  }
  out = PutHexPair(out, middle);
  return PutHexPair(out, low);
}

}  // namespace tobrin
