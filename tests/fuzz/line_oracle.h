#pragma once

// What one line of program text becomes, by the rules the README gives,
// written apart from the engine: trimming, the cut to the whole characters
// of 255 bytes, capitals outside strings, the comment cut, the line number
// and the text behind it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace tobrin::fuzz {

struct OracleLine {
  bool writes = false;              // whether the line gets a line record at all
  std::uint32_t numberLowBits = 0;  // the line number modulo 2^32
  bool numberBeyond31Bits = false;  // above 2147483647
  std::string storedText;           // the text as stored: tabs as blanks
  bool endsAtCtrlZ = false;
};

inline bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

inline OracleLine PrepareLine(std::string_view raw) {
  while (!raw.empty() && IsControlOrBlank(raw.front())) raw.remove_prefix(1);
  while (!raw.empty() && IsControlOrBlank(raw.back())) raw.remove_suffix(1);

  // A Shift_JIS lead byte and the trail byte behind it are one character.
  const auto lead = [](unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
  const auto trail = [](unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
  // The whole characters that fit in 255 bytes.
  std::size_t kept = 0;
  while (kept < raw.size()) {
    const bool pair = lead(static_cast<unsigned char>(raw[kept])) && kept + 1 < raw.size() &&
                      trail(static_cast<unsigned char>(raw[kept + 1]));
    const std::size_t next = kept + (pair ? 2 : 1);
    if (next > 255) break;
    kept = next;
  }
  raw = raw.substr(0, kept);

  // Outside a string a lead byte takes its trail byte with it, unchanged.
  std::string prepared;
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '\'') {
      break;
    } else if (!quoted && lead(static_cast<unsigned char>(c)) && i + 1 < raw.size() &&
               trail(static_cast<unsigned char>(raw[i + 1]))) {
      prepared.push_back(c);
      c = raw[++i];
    } else if (!quoted && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    }
    prepared.push_back(c);
  }

  OracleLine line;
  const std::string_view text(prepared);
  const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  if (digits == 0) return line;
  const std::string_view number = text.substr(0, digits);
  std::uint64_t lowBits = 0;
  for (char c : number) lowBits = (lowBits * 10 + static_cast<unsigned>(c - '0')) % 0x100000000;
  line.numberLowBits = static_cast<std::uint32_t>(lowBits);
  std::string_view significant = number.substr(std::min(number.find_first_not_of('0'), number.size()));
  line.numberBeyond31Bits =
      significant.size() > 10 || (significant.size() == 10 && significant > "2147483647");

  std::string_view rest = text.substr(digits);
  // Blanks and control characters (not NUL, which never reaches a line) part
  // the number from the text.
  while (!rest.empty() && IsControlOrBlank(rest.front())) rest.remove_prefix(1);
  const std::size_t ctrlZ = rest.find('\x1a');
  if (ctrlZ != std::string_view::npos) {
    rest = rest.substr(0, ctrlZ);
    line.endsAtCtrlZ = true;
  }
  if (rest.empty()) return line;
  line.writes = true;
  for (char c : rest) line.storedText.push_back(c == '\t' ? ' ' : c);
  return line;
}

}  // namespace tobrin::fuzz
