#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tobrin {

// The address any text that is not a number stands for.
inline constexpr std::int32_t kFallbackDestAddr = 0x10000;

// Reads the destination address field: leading blanks, then "$" and hex
// digits (32 bits, read as signed) or an optionally signed decimal number of
// at most 2147483647. Anything else gives 0x10000.
std::int32_t ParseDestAddr(std::string_view text);

// The number the text is by ParseDestAddr's rules, or nothing when it is none
// of them (an empty text and blanks alone included), so that a front end can
// refuse what ParseDestAddr would silently read as 0x10000.
std::optional<std::int32_t> ReadDestAddr(std::string_view text);

}  // namespace tobrin
