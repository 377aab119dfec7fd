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
// them: record_head.h their heads, record_form.h the rest), with the address
// checks and messages of the run.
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
// The records of a line record of size bytes whose addresses all lie below
// the CPU type's limit, which bring no message: formed one after the other in
// one stretch of the output's buffer, the data of each as sixteen bytes at
// once. chunkAt(first) gives the line record's sixteen bytes from byte first
// on; those behind its end may be anything, and are never kept.
template <typename ChunkAt>
inline void WriteAcceptedRecords(RunState& state, std::size_t size, ChunkAt chunkAt) {
  char* const start =
      state.OutStream.Room(kMaxRecordText * ((size + kMaxRecordData - 1) / kMaxRecordData));
  char* out = start;
  auto address = static_cast<std::uint32_t>(state.DestAddr);
  for (std::size_t first = 0; first < size; first += kMaxRecordData) {
    const std::size_t n = std::min(size - first, kMaxRecordData);
    unsigned sum;
    out = PutRecordHead(out, static_cast<std::int32_t>(address), n, sum);
    const __m128i keep =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytesMasks + kMaxRecordData - n));
    const __m128i bytes = _mm_and_si128(chunkAt(first), keep);
    sum += PutSixteenBytesHex(out, bytes);
    out = PutRecordEnd(out + 2 * n, sum);
    address += static_cast<std::uint32_t>(n);
  }
  state.OutStream.Commit(static_cast<std::size_t>(out - start));
  state.DestAddr = static_cast<std::int32_t>(address);
}

// The same for a line record in memory. Sixteen bytes must be readable
// behind it.
inline void WriteAcceptedRecords(RunState& state, std::span<const std::uint8_t> lineRecord) {
  WriteAcceptedRecords(state, lineRecord.size(), [&](std::size_t first) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lineRecord.data() + first));
  });
}

// Whether the records of a line record of size bytes at DestAddr may be
// formed by WriteAcceptedRecords: every address lies below the limit.
inline bool AllRecordsAccepted(const RunState& state, std::size_t size) {
  const std::int64_t end = std::int64_t{state.DestAddr} + static_cast<std::int64_t>(size);
  return state.DestAddr >= 0 && end <= std::int64_t{state.Cpu.addressLimit};
}
#endif
}  // namespace detail

// A line record (or the end record) as records of at most 16 bytes. False
// when a record could not be written, and none after it was. paddedBy16:
// sixteen bytes more may be read behind the line record's end.
inline bool WriteLineRecord(RunState& state, std::span<const std::uint8_t> lineRecord,
                            [[maybe_unused]] bool paddedBy16 = false) {
#if defined(__SSE2__)
  // Most lines: every record's address is accepted, so none brings a message.
  if (paddedBy16 && detail::AllRecordsAccepted(state, lineRecord.size())) {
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
