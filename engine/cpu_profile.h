#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tobrin {

// The target's stored-program layout: H8_3664 keeps 16-bit line numbers and
// a 16-bit address space; Others keeps 32-bit line numbers.
enum class CpuProfile { H8_3664, Others };

// Everything that differs between the CPU types, in one table: every
// decision that depends on the type reads it here.
struct CpuTraits {
  CpuProfile profile;
  // The type's name where it is typed or stored: the command line's --cpu
  // value, the window's settings.
  const char* key;
  const char* alias;                  // a short key --cpu takes too; empty for none
  const char* name;                   // as the window's selector and the messages show it
  std::size_t numberBytes;            // a line number's bytes in a line record, big-endian
  std::uint32_t addressLimit;         // the first address a record may not start at
  std::uint32_t largestLineNumber;    // the largest line number stored
  std::int32_t defaultAddress;        // where the program goes unless told otherwise
  const char* defaultAddressText;     // the same, as the address field shows it
  // The address limit is the CPU's own end of memory: the summary tells the
  // room left below it, and an image past it is the CPU's to refuse (else the
  // limit is where S2 records end).
  bool limitIsMemoryEnd;
};

inline constexpr CpuTraits kCpuTraits[] = {
    {CpuProfile::H8_3664, "h8-3664", "h8", "H8/3664", 2, 0x10000, 65534, 0x4000, "$4000", true},
    {CpuProfile::Others, "others", "", "Others", 4, 0x1000000, 2147483647, 0x10000, "$10000", false},
};

constexpr const CpuTraits& TraitsOf(CpuProfile profile) {
  return kCpuTraits[static_cast<std::size_t>(profile)];
}

static_assert(TraitsOf(CpuProfile::H8_3664).profile == CpuProfile::H8_3664 &&
              TraitsOf(CpuProfile::Others).profile == CpuProfile::Others);

// The CPU type whose key is key, as written (a setting stores it so).
constexpr std::optional<CpuProfile> ProfileKeyed(std::string_view key) {
  for (const CpuTraits& cpu : kCpuTraits) {
    if (key == cpu.key) return cpu.profile;
  }
  return std::nullopt;
}

}  // namespace tobrin
