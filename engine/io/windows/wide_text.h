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

// The path as the wide functions take it, whatever its length: full (from
// the current folder, "/" read as "\"), with \\?\ in front when it is too
// long for the plain form. A device (NUL, CON, COM1) comes back as \\.\NUL.
// Empty when it names nothing the system can look up; GetLastError says why.
std::wstring SystemPath(std::string_view utf8);

// The folder part of a full path from SystemPath; empty when it has none.
std::wstring FolderOf(const std::wstring& fullPath);

}  // namespace tobrin::windows
