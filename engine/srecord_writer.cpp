#include "engine/srecord_writer.h"

#include <array>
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

std::string_view HexPair(std::uint8_t b) { return {&kHexPairs[2 * b], 2}; }

void AdvanceDestAddr(RunState& state) {
  // DestAddr wraps as a 32-bit two's-complement number.
  state.DestAddr = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.DestAddr) + 1u);
}

}  // namespace

bool AddressAccepted(std::int32_t address, CpuProfile profile) {
  if (address < 0) return false;
  return address < (profile == CpuProfile::H8_3664 ? kH8AddressLimit : kS2AddressLimit);
}

void OpenRecord(RunState& state, int dataCount, bool firstOfLine) {
  const std::int32_t address = state.DestAddr;
  if (!AddressAccepted(address, state.Profile) && (firstOfLine || !state.ResultInvalid)) {
    state.Messages.ShowMessage(kAddressMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  }

  const bool s2 = address >= kFirstS2Address;
  const int addressBytes = s2 ? 3 : 2;
  const auto count = static_cast<std::uint8_t>(dataCount + addressBytes + 1);
  const auto bits = static_cast<std::uint32_t>(address);

  OutputStream& out = state.OutStream;
  out.Put(s2 ? "S2" : "S1");
  out.Put(HexPair(count));
  unsigned sum = count;
  for (int shift = 8 * (addressBytes - 1); shift >= 0; shift -= 8) {
    const auto b = static_cast<std::uint8_t>(bits >> shift);
    out.Put(HexPair(b));
    sum += b;
  }
  state.RecordSum = static_cast<std::uint8_t>(sum);
}

void PutByte(RunState& state, std::uint8_t value) {
  state.OutStream.Put(HexPair(value));
  state.RecordSum = static_cast<std::uint8_t>(state.RecordSum + value);
  AdvanceDestAddr(state);
}

void CloseRecord(RunState& state) {
  state.OutStream.Put(HexPair(static_cast<std::uint8_t>(0xFF - state.RecordSum)));
  state.OutStream.Put("\r\n");
}

void WriteTermination(RunState& state) { state.OutStream.Put("S9030100FB\r\n"); }

}  // namespace tobrin
