#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The hex digits of S-record text, both ways.
namespace tobrin {

// The low four bits of value as "0".."9", "A".."F".
constexpr char HexDigit(unsigned value) {
  value &= 0xF;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// Two hex digits for every byte value, so a byte costs one lookup.
inline constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (unsigned b = 0; b < 256; ++b) {
    pairs[2 * b] = HexDigit(b >> 4);
    pairs[2 * b + 1] = HexDigit(b);
  }
  return pairs;
}();

// Two hex digits of b at out; returns what follows them. Both move at once,
// as one two-byte store.
inline char* PutHexPair(char* out, std::uint8_t b) {
  std::memcpy(out, &kHexPairs[2 * std::size_t{b}], 2);
  return out + 2;
}

// The value of every hex digit (either case); kNotHex for any other character.
inline constexpr std::uint8_t kNotHex = 0xFF;
inline constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotHex);
  for (unsigned c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (unsigned c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (unsigned c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return values;
}();

inline unsigned HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

}  // namespace tobrin
