#include "engine/srecord_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

namespace tobrin {

namespace {

constexpr std::int32_t kFirstS2Address = 0x10000;
constexpr std::int32_t kH8AddressLimit = 0x10000;
constexpr std::int32_t kS2AddressLimit = 0x1000000;

// Two hex digits for every byte value, so a byte costs one lookup.
constexpr std::array<char, 512> MakeHexPairs() {
  std::array<char, 512> pairs{};
  for (unsigned b = 0; b < 256; ++b) {
    pairs[2 * b] = HexDigit(b >> 4);
    pairs[2 * b + 1] = HexDigit(b);
  }
  return pairs;
}
constexpr std::array<char, 512> kHexPairs = MakeHexPairs();

// The longest record: "S2", count, three address bytes, 16 data bytes, the
// checksum and CR LF.
constexpr std::size_t kMaxRecordText = 2 + 2 * (1 + 3 + kMaxRecordData + 1) + 2;

// Puts the two hex digits of b at out.
char* PutHexPair(char* out, std::uint8_t b) {
  std::memcpy(out, &kHexPairs[2 * std::size_t{b}], 2);
  return out + 2;
}

// Shows the address message when a record may not start at address: for the
// first record of a line, or while the result is still valid.
void CheckRecordAddress(RunState& state, std::int32_t address, bool firstOfLine) {
  if (!AddressAccepted(address, state.Profile) && (firstOfLine || !state.ResultInvalid)) {
    state.Messages.ShowMessage(kAddressMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  }
}

// Forms the text of one record of data (1 to 16 bytes) at address at out,
// and returns where it ends.
char* FormRecord(char* out, std::int32_t address, std::span<const std::uint8_t> data) {
  assert(!data.empty() && data.size() <= kMaxRecordData);
  const bool s2 = address >= kFirstS2Address;
  const auto bits = static_cast<std::uint32_t>(address);
  const auto count = static_cast<std::uint8_t>(data.size() + (s2 ? 3 : 2) + 1);
  const auto high = static_cast<std::uint8_t>(bits >> 16);
  const auto middle = static_cast<std::uint8_t>(bits >> 8);
  const auto low = static_cast<std::uint8_t>(bits);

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
  // Nearly every record holds 16 bytes; unrolled, a byte costs a lookup, a
  // store and an add.
#pragma GCC unroll 16
  for (const std::uint8_t b : data) {
    out = PutHexPair(out, b);
    sum += b;
  }
  out = PutHexPair(out, static_cast<std::uint8_t>(0xFF - sum));
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// DestAddr wraps as a 32-bit two's-complement number.
std::int32_t AddressAfter(std::int32_t address, std::size_t bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(address) +
                                   static_cast<std::uint32_t>(bytes));
}

}  // namespace

bool AddressAccepted(std::int32_t address, CpuProfile profile) {
  if (address < 0) return false;
  return address < (profile == CpuProfile::H8_3664 ? kH8AddressLimit : kS2AddressLimit);
}

void WriteRecord(RunState& state, std::span<const std::uint8_t> data, bool firstOfLine) {
  CheckRecordAddress(state, state.DestAddr, firstOfLine);
  char* const text = state.OutStream.Room(kMaxRecordText);
  state.OutStream.Commit(static_cast<std::size_t>(FormRecord(text, state.DestAddr, data) - text));
  state.DestAddr = AddressAfter(state.DestAddr, data.size());
}

void WriteLineRecord(RunState& state, std::span<const std::uint8_t> data) {
  // Room for all the line's records at once; they are formed in place.
  const std::size_t records = (data.size() + kMaxRecordData - 1) / kMaxRecordData;
  char* const text = state.OutStream.Room(records * kMaxRecordText);
  char* out = text;
  std::int32_t address = state.DestAddr;
  for (std::size_t i = 0; i < data.size(); i += kMaxRecordData) {
    const auto part = data.subspan(i, std::min(data.size() - i, kMaxRecordData));
    CheckRecordAddress(state, address, i == 0);
    out = FormRecord(out, address, part);
    address = AddressAfter(address, part.size());
  }
  state.OutStream.Commit(static_cast<std::size_t>(out - text));
  state.DestAddr = address;
}

void WriteTermination(RunState& state) { state.OutStream.Put("S9030100FB\r\n"); }

}  // namespace tobrin
