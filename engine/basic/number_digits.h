#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/basic/characters.h"

namespace tobrin::basic {

// The decimal digits at a place of a line: a line number, or the target of a
// reference. One reading for all, with one rule for numbers too large.
struct NumberDigits {
  static constexpr std::uint64_t kBeyond32Bits = std::uint64_t{1} << 32;

  std::size_t length = 0;      // how many digits; 0 where none stands
  std::uint32_t lowBits = 0;   // their number modulo 2^32, which a refused line's record carries
  std::uint64_t value = 0;     // their number, or kBeyond32Bits where it is above 0xFFFFFFFF

  bool Beyond32Bits() const { return value == kBeyond32Bits; }
  // Above 2147483647: refused as a line number under every CPU type.
  bool Beyond31Bits() const { return value > 2147483647; }
};

inline NumberDigits ReadNumberDigits(std::string_view text, std::size_t at = 0) {
  NumberDigits number;
  std::size_t end = at;
  for (; end < text.size() && IsDigit(text[end]); ++end) {
    const auto digit = static_cast<unsigned>(text[end] - '0');
    number.lowBits = number.lowBits * 10u + digit;
    if (number.value < NumberDigits::kBeyond32Bits) {
      number.value = number.value * 10 + digit;
      if (number.value > 0xFFFFFFFF) number.value = NumberDigits::kBeyond32Bits;
    }
  }
  number.length = end - at;
  return number;
}

}  // namespace tobrin::basic
