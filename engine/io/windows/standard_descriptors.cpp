#include "engine/io/standard_descriptors.h"

#include <windows.h>

namespace tobrin {

namespace {

bool gClosedAtStart[3] = {false, false, false};

}  // namespace

bool OpenClosedStandardDescriptors() {
  // A process started without a standard handle (a window's child, a
  // service) has none there; files it opens get handles of their own.
  const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    const HANDLE handle = GetStdHandle(which[fd]);
    gClosedAtStart[fd] = handle == nullptr || handle == INVALID_HANDLE_VALUE;
  }
  return true;
}

bool WasClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && gClosedAtStart[fd]; }

}  // namespace tobrin
