#pragma once

#include <cstdint>

namespace tobrin {

// An open file as the system names it: a descriptor on POSIX systems, a
// HANDLE on Windows. Beyond whether one is open, only the platform's own
// io/ sources look inside.
#if defined(_WIN32)
using FileHandle = void*;
// INVALID_HANDLE_VALUE; a null handle is no file either.
inline FileHandle NoFileHandle() { return reinterpret_cast<FileHandle>(~std::uintptr_t{0}); }
inline bool IsOpen(FileHandle handle) { return handle != nullptr && handle != NoFileHandle(); }
#else
using FileHandle = int;
inline FileHandle NoFileHandle() { return -1; }
inline bool IsOpen(FileHandle handle) { return handle >= 0; }
#endif

// What makes a file the same file under any name: the device (on Windows
// the volume) it is on and its number there.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t number = 0;

  bool operator==(const FileIdentity&) const = default;
};

}  // namespace tobrin
