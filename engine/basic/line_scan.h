#pragma once

// What a line of program text is, read once and stated plainly, a byte at a
// time: its trimming, its line number, the cut to the whole characters of
// 255 bytes, its strings, its comment, its Shift_JIS double-byte characters,
// where a keyword may begin, its tabs and its Ctrl-Z. Every reader of a line
// (the conversion, its checks, the references, renumbering) takes what it
// knows of a line from here. Where the compiler targets no SSE2 the
// conversion runs these functions themselves; its SSE2 paths (NormalizeLine,
// TryConvertShortLine and ConvertPreparedLine's loop) find the same by other
// means, and the engine's tests and the run fuzzer hold them to these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/basic/characters.h"
#include "engine/basic/number_digits.h"
#include "engine/prepared_line.h"

namespace tobrin::basic {

// Blanks and control characters are dropped at both ends of a line. Inline:
// it runs for every line, and does little.
inline std::string_view TrimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && IsBlankOrControl(line[begin])) ++begin;
  while (end > begin && IsBlankOrControl(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

// How many bytes of a trimmed line are read: its whole characters, from the
// first, that fit in 255 bytes (254 where a double-byte character would
// straddle the cut).
std::size_t Limit(std::string_view trimmed);

// Per byte of a line, a bit, 64 to a word.
inline bool BitAt(const std::uint64_t* bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1; }
inline constexpr std::size_t kLineWords = (kMaxPreparedLine + 63) / 64;
using LineBits = std::array<std::uint64_t, kLineWords>;
inline bool InString(const LineBits& bits, std::size_t i) { return BitAt(bits.data(), i); }
// The name the string bits of a prepared line go by.
using StringBits = LineBits;

// Where a keyword that names a line may begin: GO (GOTO, GOSUB, GO TO, GO
// SUB), TH (THEN), EL (ELSE), RE (REM, RESTORE, RESUME) or RU (RUN), in
// either case; the reader of references looks closer there.
inline constexpr bool MayBeginKeyword(char c, char next) {
  const char small = static_cast<char>(c | 0x20);
  const char after = static_cast<char>(next | 0x20);
  return (small == 'g' && after == 'o') || (small == 't' && after == 'h') ||
         (small == 'e' && after == 'l') || (small == 'r' && (after == 'e' || after == 'u'));
}

// The bits of a line's bytes that its readers look at.
struct ByteBits {
  std::uint64_t* strings;  // inside a string: from its opening quote up to its closing one, which is outside again
  std::uint64_t* highs;    // a byte of 128 or more
  std::uint64_t* starts;   // MayBeginKeyword, with the byte behind it in the line
};

// Sets the bits of text's bytes from 0 up to the first apostrophe outside a
// string (a comment), or up to end, and returns where it stopped. The bits
// must be zero; inString tells whether a string is open at the start.
std::size_t MarkBytes(std::string_view text, std::size_t end, bool inString, const ByteBits& bits);

// Where a comment begins in text from `from` on, where a string is open
// when inString: the first apostrophe outside a string, or text.size().
std::size_t CommentAt(std::string_view text, std::size_t from = 0, bool inString = false);

struct Prepared {
  std::size_t length = 0;  // of the prepared line, written to `to`
  std::size_t limit = 0;   // Limit of the trimmed line
  LineBits strings{};      // of the bytes before length
  LineBits highs{};
  LineBits starts{};
};

// The prepared line of a trimmed line, written to `to` (room for
// kMaxPreparedLine bytes): its first Limit bytes, up to the first apostrophe
// outside a string (a comment, of which nothing is stored), with the small
// letters outside strings raised, but never the trail byte of a double-byte
// character.
Prepared Prepare(std::string_view trimmed, char* to);

struct StoredText {
  std::size_t length = 0;         // of the text kept
  bool endsAtCtrlZ = false;       // a Ctrl-Z ended it
  std::size_t tabs = 0;           // tabs stored as blanks
  std::size_t tabsInStrings = 0;  // of them, those inside a string, where the blank shows
};

// Where the stored text of size bytes at text ends: in front of its first
// Ctrl-Z.
inline std::size_t StoredLength(const char* text, std::size_t size) {
  std::size_t length = 0;
  while (length < size && text[length] != kCtrlZ) ++length;
  return length;
}

// The text a line record stores, formed in place from the size bytes of a
// prepared line's text behind its number and blanks: it ends in front of
// its first Ctrl-Z, and each tab becomes a blank. inString(i) tells whether
// its byte i lies inside a string.
template <class InStringAt>
StoredText StoreText(char* text, std::size_t size, InStringAt inString) {
  StoredText stored;
  stored.length = StoredLength(text, size);
  for (std::size_t i = 0; i < stored.length; ++i) {
    if (text[i] == '\t') {
      text[i] = ' ';
      ++stored.tabs;
      if (inString(i)) ++stored.tabsInStrings;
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
inline std::size_t TextStart(std::string_view prepared) {
  std::size_t digits = 0;
  while (digits < prepared.size() && IsDigit(prepared[digits])) ++digits;
  return BlanksEnd(prepared, digits);
}

// A whole trimmed line, read once for those who read more of it than the
// conversion stores: renumbering, which must know what lies past the cut.
struct LineScan {
  NumberDigits number;        // at its start; none where the line has no number
  std::size_t textStart = 0;  // behind the number and its blanks (within the limit)
  std::size_t limit = 0;      // Limit
  std::size_t commentAt = 0;  // the first apostrophe outside a string, or the line's end
  std::size_t storedEnd = 0;  // where the stored text ends: a Ctrl-Z behind textStart, the comment or the limit
  // Over the whole line, up to commentAt.
  std::vector<std::uint64_t> strings, highs, starts;

  bool Numbered() const { return number.length > 0; }
  bool InStringAt(std::size_t i) const { return BitAt(strings.data(), i); }
  ByteBits Bits() { return {strings.data(), highs.data(), starts.data()}; }
};

// Scans a trimmed line into scan, whose storage is used again.
void ScanLine(std::string_view trimmed, LineScan& scan);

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

}  // namespace tobrin::basic
