#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/convert/run_state.h"

// Motorola S-records at the run's DestAddr: S1 below 0x10000, S2 above,
// and the closing S9. Upper-case hex, CR LF after every record.
namespace tobrin {

inline constexpr std::size_t kMaxRecordData = 16;

// The low four bits of value as "0".."9", "A".."F".
constexpr char HexDigit(unsigned value) {
  value &= 0xF;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// Whether a record may start at address under profile. A refused address is
// written all the same, but makes the result invalid.
bool AddressAccepted(std::int32_t address, CpuProfile profile);

// The record being formed in the output's buffer, from OpenRecord to
// CloseRecord: the writer's own, not part of the run state.
struct OpenRecordText {
  char* start = nullptr;
  char* next = nullptr;
  std::uint8_t sum = 0;  // count, address and data bytes so far, modulo 256
};

// Begins a record of dataCount (1 to 16) bytes at DestAddr. firstOfLine is
// true for the first record of a line record (the end record's too). A
// refused address shows its message before anything of the record is written.
OpenRecordText OpenRecord(RunState& state, int dataCount, bool firstOfLine);

// Two hex digits for every byte value, so a byte costs one lookup.
inline constexpr std::array<char, 512> kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (unsigned b = 0; b < 256; ++b) {
    pairs[2 * b] = HexDigit(b >> 4);
    pairs[2 * b + 1] = HexDigit(b);
  }
  return pairs;
}();

// Two hex digits of b at out; returns what follows them.
inline char* PutHexPair(char* out, std::uint8_t b) {
  out[0] = kHexPairs[2 * std::size_t{b}];
  out[1] = kHexPairs[2 * std::size_t{b} + 1];
  return out + 2;
}

// Puts data bytes of the open record and moves DestAddr past them. Inline:
// this is the converter's innermost loop, kept in locals because the
// characters written could otherwise alias the record.
inline void PutBytes(RunState& state, OpenRecordText& record, std::span<const std::uint8_t> data) {
  char* next = record.next;
  unsigned sum = record.sum;
  for (const std::uint8_t b : data) {
    next = PutHexPair(next, b);
    sum += b;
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
void CloseRecord(RunState& state, OpenRecordText& record);

// A line record (or the end record) as records of at most 16 bytes.
void WriteLineRecord(RunState& state, std::span<const std::uint8_t> lineRecord);

// Only the first record of a line record: what is kept of a line whose
// number is refused.
void WriteFirstRecordOf(RunState& state, std::span<const std::uint8_t> lineRecord);

void WriteTermination(RunState& state);

}  // namespace tobrin
