#pragma once

namespace tobrin {

// The target's stored-program layout. "H8/3664" keeps 16-bit line numbers
// and a 16-bit address space; "Others" keeps 32-bit line numbers.
enum class CpuProfile { H8_3664, Others };

// The window's selector offers index 0 for "H8/3664"; every other index is "Others".
constexpr CpuProfile ProfileFromIndex(int index) {
  return index == 0 ? CpuProfile::H8_3664 : CpuProfile::Others;
}

// The address the window puts into the address field when a profile is chosen.
constexpr const char* DefaultAddressText(CpuProfile profile) {
  return profile == CpuProfile::H8_3664 ? "$4000" : "$10000";
}

}  // namespace tobrin
