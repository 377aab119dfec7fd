#include "engine/convert/line_preparation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/text/byte_search.h"

namespace tobrin {

namespace {

char RaisedLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Copies count characters with small letters raised, eight at a time where
// the byte order allows; a byte of 128 or more (Shift_JIS) is never one.
void CopyRaised(const char* from, char* to, std::size_t count) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const auto raiseEight = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, from + at, 8);
      // The low seven bits of each byte plus a constant reach 128 exactly
      // when they are at least 'a' (or beyond 'z'); no sum carries into the
      // next byte.
      const std::uint64_t low7 = word & ~kHighs;
      const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
      const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);
      const std::uint64_t small = fromA & ~pastZ & ~word & kHighs;
      word ^= small >> 2;  // 0x20 in each small letter
      std::memcpy(to + at, &word, 8);
    };
    if (count >= 8) {
      for (; i + 8 <= count; i += 8) raiseEight(i);
      // The last eight again, from the original characters: no byte is raised twice.
      if (i < count) raiseEight(count - 8);
      return;
    }
  }
  for (; i < count; ++i) to[i] = RaisedLetter(from[i]);
}

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Puts back the second byte of every Shift_JIS double-byte character in
// from[0, count): it may look like a small letter, but is half of a Japanese
// character, which raising would turn into another one.
void KeepDoubleByteCharacters(const char* from, char* to, std::size_t count) {
  std::size_t j = 0;
  while (j < count && static_cast<unsigned char>(from[j]) < 0x81) ++j;  // most lines: ASCII only
  while (j < count) {
    if (IsShiftJisLead(static_cast<unsigned char>(from[j])) && j + 1 < count &&
        IsShiftJisTrail(static_cast<unsigned char>(from[j + 1]))) {
      to[j + 1] = from[j + 1];
      j += 2;
    } else {
      ++j;
    }
  }
}

}  // namespace

std::size_t LongLinePreparedLimit(std::string_view line) {
  // Characters from the start: a trail byte may look like a lead byte, so only
  // a pass from the first lead byte on finds where the characters begin.
  // Before it every byte is one character: most long lines are ASCII alone.
  std::size_t i = 0;
  while (i < kMaxPreparedLine - 1 && static_cast<unsigned char>(line[i]) < 0x81) ++i;
  while (i < kMaxPreparedLine - 1) {
    const bool pair = IsShiftJisLead(static_cast<unsigned char>(line[i])) &&
                      IsShiftJisTrail(static_cast<unsigned char>(line[i + 1]));
    i += pair ? 2 : 1;
  }
  const bool split = i == kMaxPreparedLine - 1 &&
                     IsShiftJisLead(static_cast<unsigned char>(line[i])) &&
                     IsShiftJisTrail(static_cast<unsigned char>(line[i + 1]));
  return split ? kMaxPreparedLine - 1 : kMaxPreparedLine;
}

std::string_view NormalizeLine(std::string_view line, PreparedLineBuffer& buffer) {
  line = line.substr(0, PreparedLimit(line));
  // Nothing is left out before the cut, so each character keeps its place.
  char* const prepared = buffer.data();
  std::size_t i = 0;
  while (i < line.size()) {
    // Outside a string letters are raised, up to the next quote or apostrophe:
    // both are sought in one pass, since most lines hold neither.
    const std::size_t end = FindEither(line, i, '"', '\'');
    CopyRaised(line.data() + i, prepared + i, end - i);
    KeepDoubleByteCharacters(line.data() + i, prepared + i, end - i);
    i = end;
    if (i == line.size() || line[i] == '\'') break;  // a comment: nothing of it reaches the image
    // A string literal is kept as written, up to and with its closing quote.
    const std::size_t close = line.find('"', i + 1);
    const std::size_t stringEnd = close == std::string_view::npos ? line.size() : close + 1;
    std::copy(line.begin() + i, line.begin() + stringEnd, prepared + i);
    i = stringEnd;
  }
  return std::string_view(prepared, i);
}

}  // namespace tobrin
