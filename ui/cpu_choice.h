#pragma once

#include "engine/cpu_profile.h"

namespace tobrin::ui {

// The CPU type chosen in the window's selector (RadioGroup1): index 0 is
// H8_3664; every other index is Others.
constexpr CpuProfile ProfileFromIndex(int index) {
  return index == 0 ? CpuProfile::H8_3664 : CpuProfile::Others;
}

// The selector's index of a CPU type.
constexpr int IndexOfProfile(CpuProfile profile) { return profile == CpuProfile::H8_3664 ? 0 : 1; }

static_assert(ProfileFromIndex(IndexOfProfile(CpuProfile::H8_3664)) == CpuProfile::H8_3664 &&
              ProfileFromIndex(IndexOfProfile(CpuProfile::Others)) == CpuProfile::Others);

}  // namespace tobrin::ui
