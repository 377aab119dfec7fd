#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tobrin {

// Reads the destination address field: "$", "0x" or "0X" and hex digits (32
// bits, read as signed) or an optionally signed decimal number of at most
// 2147483647, with blanks before and after. Nothing for any other text (an
// empty text, blanks alone and tabs included), which the front ends refuse
// before a run: the run takes the number alone.
std::optional<std::int32_t> ReadDestAddr(std::string_view text);

// A warning for an address of digits alone (blanks around them aside) that
// ReadDestAddr reads as decimal, though its digits read as hexadecimal give a
// multiple of $100 and its decimal value is none: "4000", most likely meant
// as $4000. Nothing for any other text.
std::optional<std::string> WarningForDecimalAddress(std::string_view text);

}  // namespace tobrin
