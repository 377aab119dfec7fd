#include "engine/convert/srecord_writer.h"

#include <algorithm>
#include <cassert>

namespace tobrin {

namespace {

constexpr std::int32_t kFirstS2Address = 0x10000;
constexpr std::int32_t kH8AddressLimit = 0x10000;
constexpr std::int32_t kS2AddressLimit = 0x1000000;

// The longest record: "S2", count, three address bytes, 16 data bytes, the
// checksum and CR LF.
constexpr std::size_t kMaxRecordText = 2 + 2 * (1 + 3 + kMaxRecordData + 1) + 2;

}  // namespace

bool AddressAccepted(std::int32_t address, CpuProfile profile) {
  if (address < 0) return false;
  return address < (profile == CpuProfile::H8_3664 ? kH8AddressLimit : kS2AddressLimit);
}

OpenRecordText OpenRecord(RunState& state, int dataCount, bool firstOfLine) {
  assert(dataCount >= 1 && dataCount <= static_cast<int>(kMaxRecordData));
  const std::int32_t address = state.DestAddr;
  if (!AddressAccepted(address, state.Profile) && (firstOfLine || !state.ResultInvalid)) {
    state.ShowMessage(kAddressMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  }

  const bool s2 = address >= kFirstS2Address;
  const auto bits = static_cast<std::uint32_t>(address);
  const auto count = static_cast<std::uint8_t>(dataCount + (s2 ? 3 : 2) + 1);
  const auto high = static_cast<std::uint8_t>(bits >> 16);
  const auto middle = static_cast<std::uint8_t>(bits >> 8);
  const auto low = static_cast<std::uint8_t>(bits);

  // The record is formed in place in the output's buffer.
  OpenRecordText record;
  char* out = state.OutStream.Room(kMaxRecordText);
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

void CloseRecord(RunState& state, OpenRecordText& record) {
  char* out = PutHexPair(record.next, static_cast<std::uint8_t>(0xFF - record.sum));
  *out++ = '\r';
  *out++ = '\n';
  state.OutStream.Commit(static_cast<std::size_t>(out - record.start));
  record = {};
}

namespace {

// One record of at most 16 bytes, from the line record's byte first on.
void WriteRecordAt(RunState& state, std::span<const std::uint8_t> lineRecord, std::size_t first) {
  const auto part =
      lineRecord.subspan(first, std::min(lineRecord.size() - first, kMaxRecordData));
  OpenRecordText record = OpenRecord(state, static_cast<int>(part.size()), first == 0);
  PutBytes(state, record, part);
  CloseRecord(state, record);
}

}  // namespace

void WriteLineRecord(RunState& state, std::span<const std::uint8_t> lineRecord) {
  for (std::size_t i = 0; i < lineRecord.size(); i += kMaxRecordData) {
    WriteRecordAt(state, lineRecord, i);
  }
}

void WriteFirstRecordOf(RunState& state, std::span<const std::uint8_t> lineRecord) {
  WriteRecordAt(state, lineRecord, 0);
}

void WriteTermination(RunState& state) { state.OutStream.Put("S9030100FB\r\n"); }

}  // namespace tobrin
