#pragma once

// The destination address field read by the rules the README gives, written
// apart from the engine: digits are checked and compared as text, and the
// value comes from std::from_chars.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tobrin::fuzz {

inline bool AllOf(std::string_view digits, std::string_view allowed) {
  return !digits.empty() && digits.find_first_not_of(allowed) == std::string_view::npos;
}

inline std::string_view WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

// The number the text is; nothing for a text that is none.
inline std::optional<std::int32_t> OracleDestAddr(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  text = start == std::string_view::npos ? std::string_view()
                                         : text.substr(start, text.find_last_not_of(' ') - start + 1);

  const std::size_t prefix = text.starts_with('$')                                 ? 1
                             : text.starts_with("0x") || text.starts_with("0X") ? 2
                                                                                   : 0;
  if (prefix != 0) {
    const std::string_view digits = text.substr(prefix);
    if (!AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
    const std::string_view significant = WithoutLeadingZeros(digits);
    if (significant.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), value, 16);
    // Eight hex digits are the 32 bits of a two's-complement number.
    return value >= 0x80000000u ? static_cast<std::int32_t>(std::int64_t{value} - 0x100000000)
                                : static_cast<std::int32_t>(value);
  }

  bool negative = false;
  if (text.starts_with('+') || text.starts_with('-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (!AllOf(text, "0123456789")) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(text);
  if (significant.size() > 10 || (significant.size() == 10 && significant > "2147483647")) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), value);
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace tobrin::fuzz
