#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/basic/line_scan.h"
#include "engine/prepared_line.h"

// Turning a line of the program text into the prepared line that is encoded.
namespace tobrin {

// How many bytes of a trimmed line NormalizeLine reads (basic::Limit):
// all of a line of at most 255 at once.
inline std::size_t PreparedLimit(std::string_view line) {
  return line.size() <= kMaxPreparedLine ? line.size() : basic::Limit(line);
}

// The prepared line of a trimmed line, as basic::Prepare states it:
// its first PreparedLimit(line) bytes, small letters raised outside string
// literals but never the trail byte of a double-byte character, cut in front
// of a comment apostrophe. Formed in a buffer the caller keeps, so that a run
// needs no allocation per line; the view is into buffer.
// With SSE2 the line is worked on in whole blocks of sixteen bytes. The
// buffer keeps room in front of it for a line record's number and length
// byte, and behind it for the record's NULs and the sixteen bytes its
// records are read ahead by: the line record is formed in place over the
// prepared line (ConvertPreparedLine), without another copy.
inline constexpr std::size_t kPreparedChunks = (kMaxPreparedLine + 16) / 16;
class PreparedLineBuffer {
 public:
  static constexpr std::size_t kHeadroom = 16;
  static constexpr std::size_t kLineRoom = 16 * kPreparedChunks;
  char* Line() { return bytes_.data() + kHeadroom; }

  // What NormalizeLine found of the line, for the encoder and the line's
  // checks, which need not look again. Whoever else fills the buffer leaves
  // them as they start.
  // Whether the prepared line may hold a tab or a Ctrl-Z, which its line
  // record does not keep as they are (found in the pass over a short line).
  bool mayHoldTabOrEnd = true;
  std::size_t limit = 0;  // PreparedLimit of the trimmed line
  // Per byte of the prepared line, as basic::MarkBytes sets them: inside a
  // string, 128 or more, where a keyword may begin.
  basic::LineBits strings{};
  basic::LineBits highs{};
  basic::LineBits starts{};

 private:
  alignas(16) std::array<char, kHeadroom + kLineRoom + 32> bytes_;
};
std::string_view NormalizeLine(std::string_view line, PreparedLineBuffer& buffer);

// The pieces of NormalizeLine's work that TryConvertShortLine does too,
// where a line lies, in one pass with its encoding.
namespace detail {

// Per byte of a stretch of at most 64, a bit: set where the number of bits
// set in quotes up to and with it is odd, that is, inside a string.
constexpr std::uint64_t PrefixParity(std::uint64_t quotes) {
  quotes ^= quotes << 1;
  quotes ^= quotes << 2;
  quotes ^= quotes << 4;
  quotes ^= quotes << 8;
  quotes ^= quotes << 16;
  return quotes ^ (quotes << 32);
}

// Sets the bit in kept (64 bytes to a word) of the trail byte of every
// Shift_JIS double-byte character of text[from, cut), where from is a
// character's first byte.
void MarkTrailBytes(const char* text, std::size_t from, std::size_t cut, std::uint64_t* kept);

#if defined(__SSE2__)
// The value of the one to eight digits at line, read at once from a word of
// eight bytes, which must be readable.
inline std::uint32_t EightDigitsValue(const char* line, std::size_t digits) {
  static_assert(std::endian::native == std::endian::little, "the first digit in the low byte");
  std::uint64_t word;
  std::memcpy(&word, line, 8);
  // Each digit's value in its byte; a byte behind the digits may borrow from
  // the one behind it, and both are shifted out, as the digits move to the
  // top and zeros, leading ones, come in below.
  word -= 0x3030303030303030u;
  word <<= 8 * (8 - digits);
  // Pairs, then fours, then all eight, each step one multiplication.
  word = word * 10 + (word >> 8);
  word = (((word & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((word >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
  return static_cast<std::uint32_t>(word);
}

// Per byte of sixteen, a bit where a keyword may begin (basic::MayBeginKeyword):
// GO, TH, EL, RE or RU, in either case. next holds the bytes one further on.
inline unsigned KeywordStarts(__m128i bytes, __m128i next) {
  const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  // Letters as small ones: 0x20 set turns a capital into its small letter
  // and makes no other byte one.
  const __m128i small = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  const __m128i after = _mm_or_si128(next, _mm_set1_epi8(0x20));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_or_si128(_mm_and_si128(is(small, 'g'), is(after, 'o')),
                   _mm_and_si128(is(small, 't'), is(after, 'h'))),
      _mm_or_si128(_mm_and_si128(is(small, 'e'), is(after, 'l')),
                   // E or U: 0x10 set turns e into u, and makes no other letter one.
                   _mm_and_si128(is(small, 'r'),
                                 is(_mm_or_si128(after, _mm_set1_epi8(0x10)), 'u'))))));
}

// 0xFF in each of sixteen bytes whose bit is set in bits, 0 in the others.
inline __m128i ByteMaskOf(unsigned bits) {
  const __m128i bitOfByte = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i spread = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(bits)),
                                            _mm_set1_epi8(static_cast<char>(bits >> 8)));
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfByte), bitOfByte);
}
#endif

}  // namespace detail

}  // namespace tobrin
