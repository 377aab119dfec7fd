#pragma once

#include "engine/cpu_profile.h"

namespace tobrin::ui {

// The CPU type chosen in the window's selector (RadioGroup1): index 0 is
// "H8/3664"; every other index is "Others".
constexpr CpuProfile ProfileFromIndex(int index) {
  return index == 0 ? CpuProfile::H8_3664 : CpuProfile::Others;
}

}  // namespace tobrin::ui
