#pragma once

// The bytes of program text as the board's BASIC reads them: digits, blanks,
// Shift_JIS double-byte characters and the Ctrl-Z that ends a program. Every
// reader of a line asks these, so that none decides them its own way.

#include <cstddef>
#include <string_view>

namespace tobrin::basic {

inline constexpr char kCtrlZ = 26;  // ends a line's stored text, and the program

inline constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Codes 0 to 32 (blanks and control characters) are dropped at both ends of
// a line, and part a line number from its text.
inline constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// A letter or digit, of which names are made.
inline constexpr bool IsNameCharacter(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A Shift_JIS double-byte character: a lead byte 0x81-0x9F or 0xE0-0xFC,
// and a trail byte 0x40-0x7E or 0x80-0xFC behind it. A lead byte without
// one stands alone.
inline constexpr bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline constexpr bool IsShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
inline constexpr bool DoubleByteAt(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && IsShiftJisLead(static_cast<unsigned char>(text[i])) &&
         IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]));
}

}  // namespace tobrin::basic
