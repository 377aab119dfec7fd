#pragma once

#include <cstdint>

namespace tobrin {

// An open file as the system names it: a descriptor on POSIX systems, a
// HANDLE on Windows. Only the platform's own io/ sources look inside.
#if defined(_WIN32)
using FileHandle = void*;
#else
using FileHandle = int;
#endif

// What makes a file the same file under any name: the device (on Windows
// the volume) it is on and its number there.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;

  bool operator==(const FileIdentity&) const = default;
};

}  // namespace tobrin
