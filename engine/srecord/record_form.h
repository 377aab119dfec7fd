#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/srecord/hex_digits.h"
#include "engine/srecord/record_head.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Forming Motorola S-record text: S1 below 0x10000, S2 above, and the
// closing S9. Upper-case hex, CR LF after every record. A record is formed
// in place, in three inline steps the compiler joins into one loop
// (PutRecordHead, record_head.h, then PutDataHex and PutRecordEnd): on the
// short lines of a real program its set-up weighs as much as its hex.
namespace tobrin {

inline constexpr std::size_t kMaxRecordData = 16;
// The longest record: "S2", the count byte and the bytes it counts (three
// address bytes, 16 data bytes, the checksum) in hex, and CR LF.
inline constexpr std::size_t kMaxRecordText = 2 + 2 * (1 + RecordCount(kS2, kMaxRecordData)) + 2;
// The record that closes every file: S9 with start address 0x0100.
inline constexpr std::string_view kTerminationRecord = "S9030100FB\r\n";

// Whether a record can be written at address at all: one at 0x1000000 or
// above would land at a wrapped address.
constexpr bool AddressWritable(std::int32_t address) { return address < kRecordAddressEnd; }

#if defined(__SSE2__)
// Sixteen 0xFF and sixteen 0: from byte 16 - n on, a mask of the first n
// bytes of sixteen.
alignas(16) inline constexpr std::uint8_t kFirstBytesMasks[2 * kMaxRecordData] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The 32 hex digits of sixteen bytes at out; returns the bytes' sum. A
// shorter record passes its bytes with the rest zeroed and keeps only its
// own digits.
inline unsigned PutSixteenBytesHex(char* out, __m128i bytes) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
  const __m128i low = _mm_and_si128(bytes, nibble);
  // "0".."9" for 0 to 9, and 7 more for "A".."F".
  const auto digits = [](__m128i values) {
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(9)),
                                          _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8('0')), letters);
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(high, low)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(high, low)));
  const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());  // of each eight bytes
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
}
#endif

// The hex of data at out; returns what follows it. sum gets the bytes.
inline char* PutDataHex(char* out, std::span<const std::uint8_t> data, unsigned& sum) {
  char* next = out;
  unsigned total = sum;  // in locals: the characters written could otherwise alias it
  const auto put = [&](std::uint8_t b) {
    next = PutHexPair(next, b);
    total += b;
  };
  if (data.size() == kMaxRecordData) {
    // A whole record's data, most records: sixteen bytes at once (SSE2, which
    // every x86-64 has), else a loop of fixed length, unrolled.
#if defined(__SSE2__)
    total += PutSixteenBytesHex(next, _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data())));
    next += 2 * kMaxRecordData;
#else
    for (std::size_t i = 0; i < kMaxRecordData; ++i) put(data[i]);
#endif
  } else {
    for (const std::uint8_t b : data) put(b);
  }
  sum = total;
  return next;
}

// The checksum of a record whose bytes sum to sum, and CR LF, at out;
// returns what follows them.
inline char* PutRecordEnd(char* out, unsigned sum) {
  out = PutHexPair(out, static_cast<std::uint8_t>(0xFF - (sum & 0xFF)));
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace tobrin
