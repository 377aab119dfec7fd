#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/messages.h"

namespace tobrin {

// Reads the destination address field: "$", "0x" or "0X" and hex digits (32
// bits, read as signed) or an optionally signed decimal number of at most
// 2147483647, with blanks before and after. Nothing for any other text (an
// empty text, blanks alone and tabs included), which the front ends refuse
// before a run: the run takes the number alone.
std::optional<std::int32_t> ReadDestAddr(std::string_view text);

// An address of digits alone (blanks around them aside) that ReadDestAddr
// reads as decimal, though its digits read as hexadecimal give a multiple of
// $100 and its decimal value is none: "4000", most likely meant as $4000.
// Its two readings; nothing for any other text.
struct TwoReadings {
  std::uint32_t decimal;
  std::uint32_t hex;
};
std::optional<TwoReadings> DecimalThatLooksHexadecimal(std::string_view text);

// A warning for an address of digits alone (blanks around them aside) that
// ReadDestAddr reads as decimal, though its digits read as hexadecimal give a
// multiple of $100 and its decimal value is none: "4000", most likely meant
// as $4000. Nothing for any other text.
std::optional<std::string> WarningForDecimalAddress(std::string_view text);

// The warning, if any, for the address as typed, as the front ends show it:
// WarningForDecimalAddress's, or for zeros alone, more than one ("000",
// blanks around them aside), what a shell leaves of an unquoted $4000 or
// $10000 once it has taken "$4" or "$1" for a variable. Either reads as it
// did; the warning says what was likely meant, and how to type it.
std::optional<Warning> AddressWarning(std::string_view text);

}  // namespace tobrin
