#include "engine/convert/line_preparation.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tobrin {

namespace {

#if defined(__SSE2__)
// The bits of the first count bytes of a word (count at most 64).
constexpr std::uint64_t OwnBits(std::size_t count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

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

}  // namespace

void detail::MarkTrailBytes(const char* text, std::size_t from, std::size_t cut,
                            std::uint64_t* kept) {
  const std::string_view characters(text, cut);
  for (std::size_t j = from; j + 1 < cut;) {
    if (basic::DoubleByteAt(characters, j)) {
      kept[(j + 1) / 64] |= std::uint64_t{1} << ((j + 1) % 64);
      j += 2;
    } else {
      ++j;
    }
  }
}

std::string_view NormalizeLine(std::string_view line, PreparedLineBuffer& buffer) {
  char* const prepared = buffer.Line();
#if !defined(__SSE2__)
  const basic::Prepared plain = basic::Prepare(line, prepared);
  buffer.mayHoldTabOrEnd = true;
  buffer.limit = plain.limit;
  buffer.strings = plain.strings;
  buffer.highs = plain.highs;
  buffer.starts = plain.starts;
  return std::string_view(prepared, plain.length);
#else
  buffer.limit = PreparedLimit(line);
  line = line.substr(0, buffer.limit);
  // Nothing is left out before the cut, so each character keeps its place:
  // the line is copied whole, then its small letters outside strings raised
  // in place.
  const std::size_t size = std::min(line.size(), kMaxPreparedLine);  // as PreparedLimit keeps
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
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    return std::array<std::uint64_t, 6>{
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')))),
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')))),
        static_cast<unsigned>(_mm_movemask_epi8(bytes)),
        static_cast<unsigned>(_mm_movemask_epi8(small)),
        static_cast<unsigned>(_mm_movemask_epi8(tabOrEnd)),
        detail::KeywordStarts(bytes, next)};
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
    std::uint64_t quotes = 0, apostrophes = 0, highs = 0, smalls = 0, tabsOrEnds = 0, starts = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
      const auto masks = masksOf(prepared + 16 * c);
      quotes |= masks[0] << (16 * c);
      apostrophes |= masks[1] << (16 * c);
      highs |= masks[2] << (16 * c);
      smalls |= masks[3] << (16 * c);
      tabsOrEnds |= masks[4] << (16 * c);
      starts |= masks[5] << (16 * c);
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
    buffer.strings[0] = strings & OwnBits(cut);
    buffer.highs[0] = highs & OwnBits(cut);
    // A keyword's first byte has a second behind it in the line.
    buffer.starts[0] = starts & OwnBits(cut == 0 ? 0 : cut - 1);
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
    std::uint64_t quotes = 0, apostrophes = 0, highs = 0, starts = 0;
    for (std::size_t c = 0; c < 4 && (4 * word + c) < chunks; ++c) {
      const auto masks = masksOf(prepared + 64 * word + 16 * c);
      quotes |= masks[0] << (16 * c);
      apostrophes |= masks[1] << (16 * c);
      highs |= masks[2] << (16 * c);
      starts |= masks[5] << (16 * c);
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
    buffer.highs[word] = highs;
    buffer.starts[word] = starts;
    highs &= ~strings;
    if (highs != 0 && firstHigh == size) {
      firstHigh = 64 * word + static_cast<std::size_t>(std::countr_zero(highs));
    }
  }
  // The bits of the line's own bytes, up to the comment; a keyword's first
  // byte has a second behind it in the line.
  for (std::size_t word = 0; word < basic::kLineWords; ++word) {
    const std::size_t from = 64 * word;
    const auto own = [from](std::size_t end) { return end <= from ? 0 : OwnBits(std::min<std::size_t>(end - from, 64)); };
    buffer.strings[word] = inString[word] & own(cut);
    buffer.highs[word] &= own(cut);
    buffer.starts[word] &= own(cut == 0 ? 0 : cut - 1);
  }
  detail::MarkTrailBytes(prepared, firstHigh, cut, kept.data());
  for (std::size_t c = 0; 16 * c < cut; ++c) {
    raise(prepared + 16 * c, (inString[c / 4] | kept[c / 4]) >> (16 * (c % 4)));
  }
  return std::string_view(prepared, cut);
#endif
}

}  // namespace tobrin
