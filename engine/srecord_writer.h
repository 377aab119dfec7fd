#pragma once

#include <cstdint>

#include "engine/run_state.h"

// Motorola S-records at the run's DestAddr: S1 below 0x10000, S2 above,
// and the closing S9. Upper-case hex, CR LF after every record.
namespace tobrin {

inline constexpr int kMaxRecordData = 16;

// The low four bits of value as "0".."9", "A".."F".
constexpr char HexDigit(unsigned value) {
  value &= 0xF;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// Whether a record may start at address under profile. A refused address is
// written all the same, but makes the result invalid.
bool AddressAccepted(std::int32_t address, CpuProfile profile);

// Begins a record of dataCount (1 to 16) bytes at DestAddr. firstOfLine is
// true for the first record of a line record (the end record's too).
void OpenRecord(RunState& state, int dataCount, bool firstOfLine);
void PutByte(RunState& state, std::uint8_t value);
void CloseRecord(RunState& state);
void WriteTermination(RunState& state);

}  // namespace tobrin
