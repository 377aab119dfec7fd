#pragma once

#include <windows.h>

namespace tobrin::windows {

// ERROR_DIRECTORY_NOT_SUPPORTED, "An operation is not supported on a
// directory", which MinGW's headers lack: what a folder opened as a file
// gives, as EISDIR does on POSIX systems.
inline constexpr DWORD kErrorIsAFolder = 336;

}  // namespace tobrin::windows
