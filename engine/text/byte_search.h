#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tobrin {

// The first of the characters a or b in text from from on, or text.size()
// when there is none. Sixteen bytes are tested at once (SSE2, which every
// x86-64 has), else eight: on the short lines of a program one pass for two
// characters costs less than two memchr calls.
inline std::size_t FindEither(std::string_view text, std::size_t from, char a, char b) {
  const char* const data = text.data();
  std::size_t i = from;
#if defined(__SSE2__)
  {
    const __m128i as = _mm_set1_epi8(a);
    const __m128i bs = _mm_set1_epi8(b);
    const auto matches = [&](std::size_t at) {
      const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      return static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(word, as), _mm_cmpeq_epi8(word, bs))));
    };
    // Thirty-two bytes a pass: most lines of a program end within the first,
    // and the loop's exit is then foreseen.
    for (; i + 32 <= text.size(); i += 32) {
      if (const unsigned found = matches(i) | matches(i + 16) << 16) {
        return i + static_cast<std::size_t>(std::countr_zero(found));
      }
    }
    for (; i + 16 <= text.size(); i += 16) {
      if (const unsigned found = matches(i)) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
    if (i < text.size() && text.size() >= 16) {
      // The last bytes: the text's last sixteen, without those already tested.
      const std::size_t last = text.size() - 16;
      const unsigned found = matches(last) >> (i - last);
      return found == 0 ? text.size() : i + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t as = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t bs = kOnes * static_cast<unsigned char>(b);
    // A high bit for each byte of x that is zero, and for no other: the low
    // seven bits of a byte plus 0x7F carry into its high bit unless all are
    // zero, and never into the next byte.
    const auto zeros = [](std::uint64_t x) {
      return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
    };
    // A high bit for each byte that is a or b.
    const auto matches = [&](std::size_t at) {
      std::uint64_t word;
      std::memcpy(&word, data + at, 8);
      return zeros(word ^ as) | zeros(word ^ bs);
    };
    for (; i + 8 <= text.size(); i += 8) {
      if (const std::uint64_t found = matches(i)) {
        return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
      }
    }
    if (i < text.size() && text.size() >= 8) {
      // The last bytes: the text's last eight, without those already tested.
      const std::size_t last = text.size() - 8;
      const std::uint64_t found = matches(last) >> (8 * (i - last));
      return found == 0 ? text.size() : i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
  }
  for (; i < text.size(); ++i) {
    if (data[i] == a || data[i] == b) return i;
  }
  return text.size();
}

// The first byte of text from from on that is a NUL or beyond ASCII (128 or
// more), or text.size() when there is none: most program text is ASCII
// between its Japanese strings, and is passed over sixteen bytes at a time.
inline std::size_t FindNulOrBeyondAscii(std::string_view text, std::size_t from) {
  const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    // The high bit of every byte beyond ASCII, and of every NUL.
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(word, _mm_cmpeq_epi8(word, _mm_setzero_si128()))));
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
#endif
  for (; i < text.size(); ++i) {
    if (data[i] == 0 || data[i] >= 0x80) return i;
  }
  return text.size();
}

}  // namespace tobrin
