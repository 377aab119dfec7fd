#pragma once

namespace tobrin {

// An open file as the system names it: a descriptor on POSIX systems, a
// HANDLE on Windows. Only the platform's own io/ sources look inside.
#if defined(_WIN32)
using FileHandle = void*;
#else
using FileHandle = int;
#endif

}  // namespace tobrin
