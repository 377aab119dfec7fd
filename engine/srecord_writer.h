#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/run_state.h"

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

// Writes one record of data (1 to 16 bytes) at DestAddr and moves DestAddr
// past it. firstOfLine is true for the first record of a line record (the
// end record's too). A refused address shows its message before anything of
// the record is written.
void WriteRecord(RunState& state, std::span<const std::uint8_t> data, bool firstOfLine);
// Writes a whole line record (or the end record) at DestAddr as records of
// 16 bytes, the last one shorter.
void WriteLineRecord(RunState& state, std::span<const std::uint8_t> data);
void WriteTermination(RunState& state);

}  // namespace tobrin
