#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/convert/run_state.h"
#include "engine/srecord/record_form.h"

// The run's S-record writer: records of the line records at the run's
// DestAddr, formed in place in the output's buffer (engine/srecord forms
// them), with the address checks and messages of the run.
namespace tobrin {

// Whether a record may start at address under cpu. A refused address is
// written all the same, but makes the result invalid. One that is not even
// writable (AddressWritable) is refused like any other, and left out.
constexpr bool AddressAccepted(std::int32_t address, const CpuTraits& cpu) {
  if (address < 0) return false;
  return static_cast<std::uint32_t>(address) < cpu.addressLimit;
}

// The record being formed in the output's buffer, from OpenRecord to
// CloseRecord: the writer's own, not part of the run state.
struct OpenRecordText {
  char* start = nullptr;
  char* next = nullptr;
  std::uint8_t sum = 0;  // count, address and data bytes so far, modulo 256
};

namespace detail {
// OpenRecord's rare part: shows the address message and marks the run.
void RefuseAddress(RunState& state);
}  // namespace detail

// Whether a record at DestAddr brings the address message: a first record
// of a line record (the end record's too) every time, a continuation record
// only while the result is not yet known to be invalid.
inline bool AddressMessageDue(const RunState& state, bool firstOfLine) {
  return !AddressAccepted(state.DestAddr, state.Cpu) && (firstOfLine || !state.ResultInvalid);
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

  // The record is formed in place in the output's buffer.
  OpenRecordText record;
  char* out = state.OutStream.Room(kMaxRecordText);
  record.start = out;
  unsigned sum;
  record.next = PutRecordHead(out, address, static_cast<std::size_t>(dataCount), sum);
  record.sum = static_cast<std::uint8_t>(sum);
  return record;
}

// Puts data bytes of the open record and moves DestAddr past them.
inline void PutBytes(RunState& state, OpenRecordText& record, std::span<const std::uint8_t> data) {
  unsigned sum = record.sum;
  record.next = PutDataHex(record.next, data, sum);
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
  char* const out = PutRecordEnd(record.next, record.sum);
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

#if defined(__SSE2__)
// The records of a line record whose addresses all lie below the CPU type's
// limit, which bring no message: formed one after the other in one stretch
// of the output's buffer, the data of each as sixteen bytes at once. Sixteen
// bytes must be readable behind the line record; the digits formed of those
// behind a short record's data are overwritten, or never kept.
inline void WriteAcceptedRecords(RunState& state, std::span<const std::uint8_t> lineRecord) {
  // Sixteen 0xFF and sixteen 0: from byte 16 - n on, a mask of the first n bytes.
  alignas(16) static constexpr std::uint8_t kFirstBytes[2 * kMaxRecordData] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::size_t size = lineRecord.size();
  char* const start =
      state.OutStream.Room(kMaxRecordText * ((size + kMaxRecordData - 1) / kMaxRecordData));
  char* out = start;
  auto address = static_cast<std::uint32_t>(state.DestAddr);
  for (std::size_t first = 0; first < size; first += kMaxRecordData) {
    const std::size_t n = std::min(size - first, kMaxRecordData);
    const bool s2 = address >= static_cast<std::uint32_t>(kFirstS2Address);
    const auto count = static_cast<std::uint8_t>(n + (s2 ? 3 : 2) + 1);
    const auto high = static_cast<std::uint8_t>(address >> 16);
    const auto middle = static_cast<std::uint8_t>(address >> 8);
    const auto low = static_cast<std::uint8_t>(address);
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
    const __m128i keep =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + kMaxRecordData - n));
    const __m128i bytes = _mm_and_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lineRecord.data() + first)), keep);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i highs = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
    const __m128i lows = _mm_and_si128(bytes, nibble);
    // "0".."9" for 0 to 9, and 7 more for "A".."F".
    const auto digits = [](__m128i values) {
      const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(9)),
                                            _mm_set1_epi8('A' - '0' - 10));
      return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8('0')), letters);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), digits(_mm_unpacklo_epi8(highs, lows)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), digits(_mm_unpackhi_epi8(highs, lows)));
    out += 2 * n;
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());  // of each eight bytes
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    out = PutHexPair(out, static_cast<std::uint8_t>(0xFF - sum));
    *out++ = '\r';
    *out++ = '\n';
    address += static_cast<std::uint32_t>(n);
  }
  state.OutStream.Commit(static_cast<std::size_t>(out - start));
  state.DestAddr = static_cast<std::int32_t>(address);
}
#endif
}  // namespace detail

// A line record (or the end record) as records of at most 16 bytes. False
// when a record could not be written, and none after it was. paddedBy16:
// sixteen bytes more may be read behind the line record's end.
inline bool WriteLineRecord(RunState& state, std::span<const std::uint8_t> lineRecord,
                            bool paddedBy16 = false) {
#if defined(__SSE2__)
  // Most lines: every record's address is accepted, so none brings a message.
  const std::int64_t end = std::int64_t{state.DestAddr} + static_cast<std::int64_t>(lineRecord.size());
  if (paddedBy16 && state.DestAddr >= 0 &&
      end <= std::int64_t{state.Cpu.addressLimit}) {
    detail::WriteAcceptedRecords(state, lineRecord);
    return true;
  }
#endif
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
