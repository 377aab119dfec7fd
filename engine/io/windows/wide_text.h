#pragma once

// Windows takes text and paths as UTF-16 in its wide (W) functions; the
// programs hold them as UTF-8. The narrow (A) functions would go through the
// ANSI code page, where a Japanese name may not fit and, under code page
// 932, the second byte of a character can look like a backslash: they are
// never used.

#include <string>
#include <string_view>

namespace tobrin::windows {

// An invalid sequence becomes U+FFFD, as the system converts it.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace tobrin::windows
