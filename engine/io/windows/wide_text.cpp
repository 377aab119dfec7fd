#include "engine/io/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace tobrin::windows {

namespace {

// Beyond this a plain path fails in some functions (CreateDirectoryW allows
// 12 characters fewer than MAX_PATH, for the 8.3 name it may add).
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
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

std::wstring SystemPath(std::string_view utf8) {
  const std::wstring wide = WideFromUtf8(utf8);
  if (wide.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  // Already in the form that goes to the system as it is.
  if (StartsWith(wide, L"\\\\?\\")) return wide;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);  // the room it needs, its terminating zero included
  }
  if (full.size() <= kLongestPlainPath || StartsWith(full, L"\\\\.\\")) return full;
  // \\server\share\... becomes \\?\UNC\server\share\...
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring FolderOf(const std::wstring& fullPath) {
  const std::size_t slash = fullPath.find_last_of(L'\\');
  if (slash == std::wstring::npos) return {};
  // A drive's root keeps its backslash: "C:" alone is the current folder there.
  if (slash > 0 && fullPath[slash - 1] == L':') return fullPath.substr(0, slash + 1);
  return fullPath.substr(0, slash);
}

}  // namespace tobrin::windows
