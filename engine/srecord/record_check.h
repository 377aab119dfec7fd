#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "engine/srecord/hex_digits.h"
#include "engine/srecord/record_head.h"

// Checking one line of text as a Motorola S-record and reading it; the
// types and their heads are record_head.h's.
namespace tobrin {

struct Record {
  RecordRole role;
  std::uint32_t address;
  std::string_view data;  // into the parser's bytes
};

// A record's bytes: the count, the address, the data and the checksum.
using RecordBytes = std::array<char, 256>;

// Checks one line as a record and reads it, given in one piece or in
// several: its type, hex digits (either case), byte count and checksum.
// Throws BadRecord.
class RecordLineParser {
 public:
  // The line's first piece, which holds the whole line or at least its first
  // two characters.
  RecordLineParser(std::string_view first, std::size_t lineNumber, RecordBytes& bytes);

  // The hex digits of the next piece of the line.
  void Add(std::string_view digits) {
    std::size_t i = 0;
    if (high_ != kNotHex && !digits.empty()) {
      const unsigned low = HexValue(digits[0]);
      if (low == kNotHex) throw BadDigit(column_);
      Keep(high_ * 16 + low);
      high_ = kNotHex;
      i = 1;
    }
    for (; i + 1 < digits.size(); i += 2) {
      const unsigned high = HexValue(digits[i]);
      if (high == kNotHex) throw BadDigit(column_ + i);
      const unsigned low = HexValue(digits[i + 1]);
      if (low == kNotHex) throw BadDigit(column_ + i + 1);
      Keep(high * 16 + low);
    }
    if (i < digits.size()) {
      high_ = HexValue(digits[i]);
      if (high_ == kNotHex) throw BadDigit(column_ + i);
    }
    column_ += digits.size();
  }

  // Once the line has ended.
  Record Finish();

 private:
  BadRecord Refuse(std::string reason) const { return BadRecord{lineNumber_, std::move(reason)}; }
  // index: from 0 in the line.
  BadRecord BadDigit(std::size_t index) const;
  // More than a count of 255 can announce is a mismatch, found once the
  // digits are checked; only the first bytes need room.
  void Keep(unsigned byte) {
    if (size_ < bytes_.size()) bytes_[size_] = static_cast<char>(byte);
    ++size_;
  }

  std::size_t lineNumber_;
  RecordBytes& bytes_;
  const RecordType* type_ = nullptr;  // from the first piece
  std::size_t column_ = 0;    // the index in the line of the next piece's first digit
  unsigned high_ = kNotHex;   // the first digit of a pair the last piece ended in
  std::size_t size_ = 0;      // the bytes of the line so far
};

}  // namespace tobrin
