#pragma once

#include <cstdint>
#include <string_view>

namespace tobrin {

// The address any text that is not a number stands for.
inline constexpr std::int32_t kFallbackDestAddr = 0x10000;

// Reads the destination address field: leading blanks, then "$" and hex
// digits (32 bits, read as signed) or an optionally signed decimal number of
// at most 2147483647. Anything else gives 0x10000.
std::int32_t ParseDestAddr(std::string_view text);

}  // namespace tobrin
