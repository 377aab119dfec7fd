#include "engine/convert/dest_addr.h"

#include <optional>

#include "engine/messages.h"

namespace tobrin {

namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else {
    return std::nullopt;
  }
  if (value >= base) return std::nullopt;
  return value;
}

// The value of a whole run of digits, or nothing when a character is not a
// digit, there are none, or the value passes limit.
std::optional<std::uint64_t> ParseDigits(std::string_view digits, unsigned base,
                                         std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const auto digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

// Blanks around the number, as a shell or a copied value leaves them;
// nothing else is skipped, a tab included.
std::string_view WithoutBlanksAround(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::int32_t> ReadDestAddr(std::string_view text) {
  text = WithoutBlanksAround(text);

  // "0x" as objcopy and srec_cat users type it, where "$" needs quoting.
  std::size_t hexPrefix = 0;
  if (text.starts_with('$')) {
    hexPrefix = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    hexPrefix = 2;
  }
  if (hexPrefix != 0) {
    const auto value = ParseDigits(text.substr(hexPrefix), 16, 0xFFFFFFFFu);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }

  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto value = ParseDigits(text, 10, 2147483647u);
  if (!value) return std::nullopt;
  const auto magnitude = static_cast<std::int32_t>(*value);
  return negative ? -magnitude : magnitude;
}

std::optional<TwoReadings> DecimalThatLooksHexadecimal(std::string_view text) {
  text = WithoutBlanksAround(text);
  const auto decimal = ParseDigits(text, 10, 2147483647u);
  const auto hex = ParseDigits(text, 16, 0xFFFFFFFFu);
  // A sign, a prefix or a letter makes the reading plain.
  if (!decimal || !hex || *hex % 0x100 != 0 || *decimal % 0x100 == 0) return std::nullopt;
  return TwoReadings{static_cast<std::uint32_t>(*decimal), static_cast<std::uint32_t>(*hex)};
}

std::optional<std::string> WarningForDecimalAddress(std::string_view text) {
  const std::optional<TwoReadings> readings = DecimalThatLooksHexadecimal(text);
  if (!readings) return std::nullopt;
  return DecimalAddressWarning(WithoutBlanksAround(text), readings->decimal, readings->hex);
}

std::optional<Warning> AddressWarning(std::string_view text) {
  if (std::optional<std::string> decimal = WarningForDecimalAddress(text)) {
    return Warning{{}, WarningKind::DecimalAddress, std::move(*decimal)};
  }
  const std::string_view digits = WithoutBlanksAround(text);
  if (digits.size() > 1 && digits.find_first_not_of('0') == std::string_view::npos) {
    return Warning{{}, WarningKind::DollarTaken, DollarTakenWarning(digits)};
  }
  return std::nullopt;
}

}  // namespace tobrin
