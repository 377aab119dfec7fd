#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/convert/run_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Motorola S-records at the run's DestAddr: S1 below 0x10000, S2 above,
// and the closing S9. Upper-case hex, CR LF after every record.
//
// A record is formed for every 16 image bytes, so on the short lines of a
// real program its set-up weighs as much as its hex: OpenRecord, PutBytes
// and CloseRecord are inline, and the compiler joins them into one loop.
namespace tobrin {

inline constexpr std::size_t kMaxRecordData = 16;

// The low four bits of value as "0".."9", "A".."F".
constexpr char HexDigit(unsigned value) {
  value &= 0xF;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// Whether a record may start at address under profile. A refused address is
// written all the same, but makes the result invalid.
constexpr bool AddressAccepted(std::int32_t address, CpuProfile profile) {
  if (address < 0) return false;
  return address < (profile == CpuProfile::H8_3664 ? 0x10000 : 0x1000000);
}

// Whether a record can be written at address at all: an S2 record's address
// holds 24 bits, and a record at 0x1000000 or above would land at a wrapped
// address. Such a record is refused like any other, and left out.
constexpr bool AddressWritable(std::int32_t address) { return address < 0x1000000; }

// The record being formed in the output's buffer, from OpenRecord to
// CloseRecord: the writer's own, not part of the run state.
struct OpenRecordText {
  char* start = nullptr;
  char* next = nullptr;
  std::uint8_t sum = 0;  // count, address and data bytes so far, modulo 256
};

// Two hex digits for every byte value, so a byte costs one lookup.
inline constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (unsigned b = 0; b < 256; ++b) {
    pairs[2 * b] = HexDigit(b >> 4);
    pairs[2 * b + 1] = HexDigit(b);
  }
  return pairs;
}();

// Two hex digits of b at out; returns what follows them. Both move at once,
// as one two-byte store.
inline char* PutHexPair(char* out, std::uint8_t b) {
  std::memcpy(out, &kHexPairs[2 * std::size_t{b}], 2);
  return out + 2;
}

namespace detail {
inline constexpr std::int32_t kFirstS2Address = 0x10000;
// The longest record: "S2", count, three address bytes, 16 data bytes, the
// checksum and CR LF.
inline constexpr std::size_t kMaxRecordText = 2 + 2 * (1 + 3 + kMaxRecordData + 1) + 2;
// OpenRecord's rare part: shows the address message and marks the run.
void RefuseAddress(RunState& state);
}  // namespace detail

// Whether a record at DestAddr brings the address message: a first record
// of a line record (the end record's too) every time, a continuation record
// only while the result is not yet known to be invalid.
inline bool AddressMessageDue(const RunState& state, bool firstOfLine) {
  return !AddressAccepted(state.DestAddr, state.Profile) && (firstOfLine || !state.ResultInvalid);
}

// Begins a record of dataCount (1 to 16) bytes at DestAddr, which must be
// writable. firstOfLine is true for the first record of a line record (the
// end record's too). A refused address shows its message before anything of
// the record is written.
inline OpenRecordText OpenRecord(RunState& state, int dataCount, bool firstOfLine) {
  assert(dataCount >= 1 && dataCount <= static_cast<int>(kMaxRecordData));
  const std::int32_t address = state.DestAddr;
  assert(AddressWritable(address));
  if (AddressMessageDue(state, firstOfLine)) detail::RefuseAddress(state);

  const bool s2 = address >= detail::kFirstS2Address;
  const auto bits = static_cast<std::uint32_t>(address);
  const auto count = static_cast<std::uint8_t>(dataCount + (s2 ? 3 : 2) + 1);
  const auto high = static_cast<std::uint8_t>(bits >> 16);
  const auto middle = static_cast<std::uint8_t>(bits >> 8);
  const auto low = static_cast<std::uint8_t>(bits);

  // The record is formed in place in the output's buffer.
  OpenRecordText record;
  char* out = state.OutStream.Room(detail::kMaxRecordText);
  record.start = out;
  *out++ = 'S';
  *out++ = s2 ? '2' : '1';
  out = PutHexPair(out, count);
  unsigned sum = count + middle + low;
  if (s2) {
    out = PutHexPair(out, high);
    sum += high;
  }
  out = PutHexPair(out, middle);
  out = PutHexPair(out, low);
  record.next = out;
  record.sum = static_cast<std::uint8_t>(sum);
  return record;
}

// Puts data bytes of the open record and moves DestAddr past them. Kept in
// locals because the characters written could otherwise alias the record.
inline void PutBytes(RunState& state, OpenRecordText& record, std::span<const std::uint8_t> data) {
  char* next = record.next;
  unsigned sum = record.sum;
  const auto put = [&](std::uint8_t b) {
    next = PutHexPair(next, b);
    sum += b;
  };
  if (data.size() == kMaxRecordData) {
    // A whole record's data, most records: sixteen bytes at once (SSE2, which
    // every x86-64 has), else a loop of fixed length, unrolled.
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data()));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
    const __m128i low = _mm_and_si128(bytes, nibble);
    // "0".."9" for 0 to 9, and 7 more for "A".."F".
    const auto digits = [](__m128i values) {
      const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(9)),
                                            _mm_set1_epi8('A' - '0' - 10));
      return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8('0')), letters);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(next), digits(_mm_unpacklo_epi8(high, low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(next + 16), digits(_mm_unpackhi_epi8(high, low)));
    next += 2 * kMaxRecordData;
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());  // of each eight bytes
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
#else
    for (std::size_t i = 0; i < kMaxRecordData; ++i) put(data[i]);
#endif
  } else {
    for (const std::uint8_t b : data) put(b);
  }
  record.next = next;
  record.sum = static_cast<std::uint8_t>(sum);
  // DestAddr wraps as a 32-bit two's-complement number.
  state.DestAddr = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.DestAddr) +
                                             static_cast<std::uint32_t>(data.size()));
}

inline void PutByte(RunState& state, OpenRecordText& record, std::uint8_t value) {
  PutBytes(state, record, {&value, 1});
}

// Ends the open record with its checksum and CR LF.
inline void CloseRecord(RunState& state, OpenRecordText& record) {
  char* out = PutHexPair(record.next, static_cast<std::uint8_t>(0xFF - record.sum));
  *out++ = '\r';
  *out++ = '\n';
  state.OutStream.Commit(static_cast<std::size_t>(out - record.start));
  record = {};
}

namespace detail {
// One record of at most 16 bytes, from the line record's byte first on.
// False when its address cannot be written: the record is refused and left
// out, and DestAddr stays, so that nothing lands at a wrapped address.
inline bool WriteRecordAt(RunState& state, std::span<const std::uint8_t> lineRecord,
                          std::size_t first) {
  if (!AddressWritable(state.DestAddr)) [[unlikely]] {
    if (AddressMessageDue(state, first == 0)) RefuseAddress(state);
    return false;
  }
  const auto part = lineRecord.subspan(first, std::min(lineRecord.size() - first, kMaxRecordData));
  OpenRecordText record = OpenRecord(state, static_cast<int>(part.size()), first == 0);
  PutBytes(state, record, part);
  CloseRecord(state, record);
  return true;
}
}  // namespace detail

// A line record (or the end record) as records of at most 16 bytes. False
// when a record could not be written, and none after it was.
inline bool WriteLineRecord(RunState& state, std::span<const std::uint8_t> lineRecord) {
  for (std::size_t i = 0; i < lineRecord.size(); i += kMaxRecordData) {
    if (!detail::WriteRecordAt(state, lineRecord, i)) return false;
  }
  return true;
}

// Only the first record of a line record: what is kept of a line whose
// number is refused.
inline void WriteFirstRecordOf(RunState& state, std::span<const std::uint8_t> lineRecord) {
  detail::WriteRecordAt(state, lineRecord, 0);
}

void WriteTermination(RunState& state);

}  // namespace tobrin
