#pragma once

#include <string>

namespace tobrin {

// The system's words for an error number, in UTF-8 and the user's language:
// errno's text on POSIX systems (strerror, read from the locale's character
// set); on Windows, for a Win32 error code, the system's own message
// (FormatMessageW), in the run's language where the system has it.
std::string SystemErrorText(int error);

}  // namespace tobrin
