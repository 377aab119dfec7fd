#include "engine/convert/line_preparation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/text/byte_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tobrin {

namespace {

#if !defined(__SSE2__)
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

#endif

#if defined(__SSE2__)
// Copies size (at most 32) bytes inline: on the short lines of a program a
// call of memcpy costs as much as the copy. Two moves each, that overlap
// where size is less than twice theirs.
void CopyShortLine(char* to, const char* from, std::size_t size) {
  if (size >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}
#endif

bool IsShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsShiftJisTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

#if !defined(__SSE2__)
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

#endif

}  // namespace

void detail::MarkTrailBytes(const char* text, std::size_t from, std::size_t cut,
                            std::uint64_t* kept) {
  for (std::size_t j = from; j + 1 < cut;) {
    if (IsShiftJisLead(static_cast<unsigned char>(text[j])) &&
        IsShiftJisTrail(static_cast<unsigned char>(text[j + 1]))) {
      kept[(j + 1) / 64] |= std::uint64_t{1} << ((j + 1) % 64);
      j += 2;
    } else {
      ++j;
    }
  }
}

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
  // Nothing is left out before the cut, so each character keeps its place:
  // the line is copied whole, then its small letters outside strings raised
  // in place.
  char* const prepared = buffer.Line();
  const std::size_t size = std::min(line.size(), kMaxPreparedLine);  // as PreparedLimit keeps
#if defined(__SSE2__)
  // Sixteen bytes at a time, on the short lines of a program a few passes of
  // a few instructions: the bytes behind the line are zeros, which are none
  // of the characters sought.
  const std::size_t chunks = (size + 15) / 16;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(prepared + 16 * (chunks == 0 ? 0 : chunks - 1)),
                   _mm_setzero_si128());
  if (size <= 32) {
    CopyShortLine(prepared, line.data(), size);
  } else {
    std::memcpy(prepared, line.data(), size);
  }
  const auto masksOf = [](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Signed comparisons: a byte of 128 or more is below 'a'.
    const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
    const __m128i tabOrEnd = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\x1A')));
    return std::array<std::uint64_t, 5>{
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')))),
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')))),
        static_cast<unsigned>(_mm_movemask_epi8(bytes)),
        static_cast<unsigned>(_mm_movemask_epi8(small)),
        static_cast<unsigned>(_mm_movemask_epi8(tabOrEnd))};
  };
  using detail::PrefixParity;
  // Raises the small letters of sixteen bytes but those whose bit is in keep.
  const auto raise = [](char* at, std::uint64_t keep) {
    const __m128i keepBytes = detail::ByteMaskOf(static_cast<unsigned>(keep));
    auto* const chunk = reinterpret_cast<__m128i*>(at);
    const __m128i bytes = _mm_loadu_si128(chunk);
    // Signed comparisons: a byte of 128 or more is below 'a'.
    const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('a' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('z' + 1)));
    _mm_storeu_si128(chunk, _mm_sub_epi8(bytes, _mm_and_si128(_mm_andnot_si128(keepBytes, small),
                                                              _mm_set1_epi8(0x20))));
  };
  // The trail byte of a double-byte character outside a string is kept.
  // Characters are counted from the first byte of 128 or more outside a
  // string: the bytes before it in its stretch are single-byte ones, and a
  // pair never spans a quote, which is no trail byte, so the count agrees
  // with one from the stretch's start.
  if (size <= 64) {
    // Most lines: one word of bits.
    std::uint64_t quotes = 0, apostrophes = 0, highs = 0, smalls = 0, tabsOrEnds = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const auto masks = masksOf(prepared + 16 * c);
      quotes |= masks[0] << (16 * c);
      apostrophes |= masks[1] << (16 * c);
      highs |= masks[2] << (16 * c);
      smalls |= masks[3] << (16 * c);
      tabsOrEnds |= masks[4] << (16 * c);
    }
    const std::uint64_t strings = PrefixParity(quotes);
    std::size_t cut = size;
    if (const std::uint64_t comments = apostrophes & ~strings) {
      cut = static_cast<std::size_t>(std::countr_zero(comments));
      highs &= (std::uint64_t{1} << cut) - 1;
      smalls &= (std::uint64_t{1} << cut) - 1;
      tabsOrEnds &= (std::uint64_t{1} << cut) - 1;
    }
    buffer.mayHoldTabOrEnd = tabsOrEnds != 0;
    // Most lines: no byte that looks like a small letter outside the
    // strings, so nothing to raise, and no trail byte to keep from it.
    if ((smalls & ~strings) == 0) return std::string_view(prepared, cut);
    highs &= ~strings;
    std::uint64_t keep = strings;
    if (highs != 0) detail::MarkTrailBytes(prepared, static_cast<std::size_t>(std::countr_zero(highs)), cut, &keep);
    for (std::size_t c = 0; 16 * c < cut; ++c) raise(prepared + 16 * c, keep >> (16 * c));
    return std::string_view(prepared, cut);
  }
  buffer.mayHoldTabOrEnd = true;
  // Per byte, a bit: quotes, apostrophes, bytes of 128 or more, 64 to a word.
  std::array<std::uint64_t, kPreparedChunks / 4> inString{};
  std::array<std::uint64_t, kPreparedChunks / 4> kept{};
  std::size_t cut = size;
  bool parity = false;  // an odd number of quotes so far
  std::size_t firstHigh = size;
  for (std::size_t word = 0; word * 64 < size && cut == size; ++word) {
    std::uint64_t quotes = 0, apostrophes = 0, highs = 0;
    for (std::size_t c = 0; c < 4 && (4 * word + c) < chunks; ++c) {
      const auto masks = masksOf(prepared + 64 * word + 16 * c);
      quotes |= masks[0] << (16 * c);
      apostrophes |= masks[1] << (16 * c);
      highs |= masks[2] << (16 * c);
    }
    // Inside a string: an odd number of quotes up to here (a quote itself
    // is no letter, so counting it in does no harm).
    std::uint64_t strings = PrefixParity(quotes);
    if (parity) strings = ~strings;
    parity = (strings >> 63) != 0;
    inString[word] = strings;
    // A comment begins at the first apostrophe outside a string.
    if (const std::uint64_t comments = apostrophes & ~strings) {
      cut = 64 * word + static_cast<std::size_t>(std::countr_zero(comments));
      highs &= (std::uint64_t{1} << (cut - 64 * word)) - 1;
    }
    highs &= ~strings;
    if (highs != 0 && firstHigh == size) {
      firstHigh = 64 * word + static_cast<std::size_t>(std::countr_zero(highs));
    }
  }
  detail::MarkTrailBytes(prepared, firstHigh, cut, kept.data());
  for (std::size_t c = 0; 16 * c < cut; ++c) {
    raise(prepared + 16 * c, (inString[c / 4] | kept[c / 4]) >> (16 * (c % 4)));
  }
  return std::string_view(prepared, cut);
#else
  buffer.mayHoldTabOrEnd = true;
  std::size_t i = 0;
  while (i < size) {
    // Outside a string letters are raised, up to the next quote or apostrophe:
    // both are sought in one pass, since most lines hold neither.
    const std::size_t end = FindEither(line, i, '"', '\'');
    CopyRaised(line.data() + i, prepared + i, end - i);
    KeepDoubleByteCharacters(line.data() + i, prepared + i, end - i);
    i = end;
    if (i == size || line[i] == '\'') break;  // a comment: nothing of it reaches the image
    // A string literal is kept as written, up to and with its closing quote.
    const std::size_t close = line.find('"', i + 1);
    const std::size_t stringEnd = close == std::string_view::npos ? size : close + 1;
    std::copy(line.begin() + i, line.begin() + stringEnd, prepared + i);
    i = stringEnd;
  }
  return std::string_view(prepared, i);
#endif
}

}  // namespace tobrin
