#pragma once

#include <string>

namespace tobrin {

// The system's word for an error number: errno's text on POSIX systems; on
// Windows, for a Win32 error code, the same text where the error has a POSIX
// counterpart ("No such file or directory", "Permission denied"...), so that
// messages read alike on both, else the system's own message.
std::string SystemErrorText(int error);

}  // namespace tobrin
