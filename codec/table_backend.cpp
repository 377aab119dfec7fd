// The codec's back end on every system: code page 932 from the tables that
// cp932_gen wrote from ICU's converter.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "codec/backend.h"

namespace tobrin::codec::table_backend {

namespace {

struct Fallback {
  char16_t character;
  std::uint16_t bytes;
};

// kSingle, kPairs and kTwinFallbacks.
#include "codec/cp932_table.inc"

// kPairs' rows and columns.
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFC;
static_assert(std::size(kPairs) == 60 && std::size(kPairs[0]) == kLastTrail - kFirstTrail + 1);

}  // namespace

Cp932Mapping ReadCp932() {
  Cp932Mapping mapping;
  std::copy(std::begin(kSingle), std::end(kSingle), mapping.single.begin());
  std::size_t row = 0;
  for (unsigned lead = 0; lead < 0x100; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      if (IsTrailByte(trail)) mapping.pairs[lead << 8 | trail] = kPairs[row][trail - kFirstTrail];
    }
    ++row;
  }
  for (std::size_t i = 0; i < kTwinCount; ++i) {
    for (const Fallback& fallback : kTwinFallbacks) {
      if (fallback.character == kTwins[i].character) mapping.twinFallbacks[i] = fallback.bytes;
    }
  }
  return mapping;
}

}  // namespace tobrin::codec::table_backend
