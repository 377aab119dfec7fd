#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tobrin {

// Paths are UTF-8 throughout the programs. std::filesystem takes a narrow
// string in the system's narrow encoding, which on Windows is the ANSI code
// page (and, in libstdc++, one byte one character): these go through
// char8_t, which is UTF-8 everywhere. On POSIX systems both leave the bytes
// as they are, invalid UTF-8 included.
inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace tobrin
