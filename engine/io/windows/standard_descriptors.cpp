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

int CloseStandardOutput() {
  if (gClosedAtStart[1]) return 0;
  // Only a file may have something left to report: a console has not, and
  // a pipe's writes have all been taken or have failed already.
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  return CloseHandle(handle) ? 0 : static_cast<int>(GetLastError());
}

}  // namespace tobrin
