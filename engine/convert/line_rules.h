#pragma once

// What a line of program text becomes, stated plainly, a byte at a time:
// the rules of trimming, the cut to the whole characters of 255 bytes,
// strings, the comment, capitals, Shift_JIS double-byte characters, tabs
// and Ctrl-Z. Where the compiler targets no SSE2 the engine runs these
// functions themselves; the SSE2 paths (NormalizeLine, TryConvertShortLine
// and ConvertPreparedLine's loop) find the same by other means, and the
// engine's tests and the run fuzzer hold them to these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prepared_line.h"

namespace tobrin {

// Codes 0 to 32 (blanks and control characters) are dropped at both ends of
// a line. Inline: it runs for every line, and does little.
inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

inline std::string_view TrimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && IsBlankOrControl(line[begin])) ++begin;
  while (end > begin && IsBlankOrControl(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

namespace line_rules {

inline constexpr char kCtrlZ = 26;  // ends a line's stored text, and the program

// A Shift_JIS double-byte character: a lead byte 0x81-0x9F or 0xE0-0xFC,
// and a trail byte 0x40-0x7E or 0x80-0xFC behind it. A lead byte without
// one stands alone.
inline bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
inline bool DoubleByteAt(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && IsShiftJisLead(static_cast<unsigned char>(text[i])) &&
         IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]));
}

// How many bytes of a trimmed line are read: its whole characters, from the
// first, that fit in 255 bytes (254 where a double-byte character would
// straddle the cut).
std::size_t Limit(std::string_view trimmed);

// Per byte of a prepared line, a bit: set inside a string, from its opening
// quote up to its closing one, which is outside again.
using StringBits = std::array<std::uint64_t, (kMaxPreparedLine + 63) / 64>;
inline bool InString(const StringBits& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1; }

struct Prepared {
  std::size_t length = 0;  // of the prepared line, written to `to`
  std::size_t limit = 0;   // Limit of the trimmed line
  StringBits strings{};    // of the bytes before length
};

// The prepared line of a trimmed line, written to `to` (room for
// kMaxPreparedLine bytes): its first Limit bytes, up to the first apostrophe
// outside a string (a comment, of which nothing is stored), with the small
// letters outside strings raised, but never the trail byte of a double-byte
// character.
Prepared Prepare(std::string_view trimmed, char* to);

// Where a comment begins in text from `from` on, where a string is open
// when inString: the first apostrophe outside a string, or text.size().
std::size_t CommentAt(std::string_view text, std::size_t from = 0, bool inString = false);

struct StoredText {
  std::size_t length = 0;         // of the text kept
  bool endsAtCtrlZ = false;       // a Ctrl-Z ended it
  std::size_t tabs = 0;           // tabs stored as blanks
  std::size_t tabsInStrings = 0;  // of them, those inside a string, where the blank shows
};

// The text a line record stores, formed in place from the size bytes of a
// prepared line's text behind its number and blanks: it ends in front of
// its first Ctrl-Z, and each tab becomes a blank. inString(i) tells whether
// its byte i lies inside a string.
template <class InStringAt>
StoredText StoreText(char* text, std::size_t size, InStringAt inString) {
  StoredText stored;
  for (; stored.length < size && text[stored.length] != kCtrlZ; ++stored.length) {
    if (text[stored.length] == '\t') {
      text[stored.length] = ' ';
      ++stored.tabs;
      if (inString(stored.length)) ++stored.tabsInStrings;
    }
  }
  stored.endsAtCtrlZ = stored.length < size;
  return stored;
}

// Where the blanks behind a line number, from `from` on, end: codes 1 to 32
// part the number from the text (a Ctrl-Z among them is a blank there).
// Inline: it runs for every line.
inline std::size_t BlanksEnd(std::string_view prepared, std::size_t from) {
  while (from < prepared.size() && prepared[from] != 0 && IsBlankOrControl(prepared[from])) ++from;
  return from;
}

// Where the text of a prepared line begins: behind the digits of its line
// number and the blanks that follow them.
std::size_t TextStart(std::string_view prepared);

// All that a line of program text gives its line record, by the rules above.
struct LineRecordText {
  bool writes = false;              // whether the line gets a line record at all
  std::uint32_t numberLowBits = 0;  // the line number modulo 2^32
  bool numberBeyond31Bits = false;  // above 2147483647
  std::string storedText;           // the text as stored: tabs as blanks
  bool endsAtCtrlZ = false;         // a Ctrl-Z ended the text (and the program)
  std::size_t tabsInStrings = 0;    // tabs inside strings stored as blanks
};
LineRecordText LineRecordTextOf(std::string_view line);

}  // namespace line_rules
}  // namespace tobrin
