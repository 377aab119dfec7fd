/*
 * Converts text between UTF-8 and UTF-16, each way in two system calls: the first, given no
 * buffer, returns the length needed, the second fills a string of that size.
 */
#include "engine/io/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace tobrin::windows {

std::wstring WideFromUtf8(std::string_view utf8) {
  // The system takes the size as an int and fails on 0, so both cases end here with an empty
  // string.
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace tobrin::windows
