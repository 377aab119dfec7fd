#pragma once

// Every way Windows has of naming one file, for the tests that try each of
// them as an input and as an output: \\.\, \\?\, UNC (through the share
// \\localhost\C$ that Windows gives every drive, and that scripts/wine-env
// makes under Wine), \\?\UNC\, \\.\UNC\, drive-relative, the 8.3 short
// name, trailing dots and blanks, and another drive letter that reaches
// the same folder (under Wine, the one that maps /, Z: by default). A form
// this system cannot make says why, and the test skips it.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/io/windows/wide_text.h"

namespace tobrin::testing {

struct PathForm {
  std::string name;  // a test name: letters and digits
  // The path to file in folder (a full path, as GetFullPathNameW gives it),
  // or nullopt with why said.
  std::function<std::optional<std::string>(const std::string& folder, const std::string& file,
                                           std::string& why)>
      make;
  // The path is read from the current folder, which must be folder.
  bool fromCurrentFolder = false;
};

// Named by its name in GoogleTest's messages.
inline void PrintTo(const PathForm& form, std::ostream* out) { *out << form.name; }

namespace detail {

inline std::wstring Wide(const std::string& utf8) { return windows::WideFromUtf8(utf8); }

inline std::optional<BY_HANDLE_FILE_INFORMATION> InfoOf(const std::wstring& path) {
  const HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return known ? std::optional(info) : std::nullopt;
}

// Whether the form reaches the folder itself, checked by the test's own
// means before the program is held to it.
inline bool Reaches(const std::string& path, const std::string& folder) {
  const auto one = InfoOf(Wide(path)), other = InfoOf(Wide(folder));
  return one && other && one->dwVolumeSerialNumber == other->dwVolumeSerialNumber &&
         one->nFileIndexHigh == other->nFileIndexHigh && one->nFileIndexLow == other->nFileIndexLow;
}

// folder as \\localhost\C$\..., when that share reaches it.
inline std::optional<std::string> ThroughShare(const std::string& folder, std::string& why) {
  if (folder.size() < 3 || folder[1] != ':' || folder[2] != '\\') {
    why = folder + " is not on a drive";
    return std::nullopt;
  }
  const std::string unc = "\\\\localhost\\" + folder.substr(0, 1) + "$" + folder.substr(2);
  if (!Reaches(unc, folder)) {
    why = unc + " does not reach the test's folder (no share \\\\localhost\\" + folder.substr(0, 1) + "$)";
    return std::nullopt;
  }
  return unc;
}

// folder through another drive letter: under Wine, one that maps the root
// of the file system that the folder's Unix name is on (Z: maps / by default).
inline std::optional<std::string> ThroughAnotherDrive(const std::string& folder, std::string& why) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) {
    why = "not under Wine: no other drive letter known to reach the folder";
    return std::nullopt;
  }
  char* name = unixName(Wide(folder).c_str());
  if (name == nullptr) {
    why = "Wine gives no Unix name for " + folder;
    return std::nullopt;
  }
  std::string rest(name);
  HeapFree(GetProcessHeap(), 0, name);
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == folder[0] || letter + ('a' - 'A') == folder[0]) continue;
    const std::string path = std::string(1, letter) + ":" + rest;
    if (Reaches(path, folder)) return path;
  }
  why = "no drive letter maps / under Wine";
  return std::nullopt;
}

inline std::string Joined(const std::string& folder, const std::string& file) {
  return folder + "\\" + file;
}

}  // namespace detail

inline std::vector<PathForm> PathForms() {
  using Why = std::string&;
  using detail::Joined;
  return {
      {"DevicePrefix",
       [](const std::string& folder, const std::string& file, Why) -> std::optional<std::string> {
         return "\\\\.\\" + Joined(folder, file);
       }},
      {"LiteralPrefix",
       [](const std::string& folder, const std::string& file, Why) -> std::optional<std::string> {
         return "\\\\?\\" + Joined(folder, file);
       }},
      {"DriveRelative",
       [](const std::string& folder, const std::string& file, Why) -> std::optional<std::string> {
         return folder.substr(0, 2) + file;
       },
       true},
      {"ShortName",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const std::wstring path = detail::Wide(Joined(folder, file));
         wchar_t shortPath[MAX_PATH];
         const DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
         if (length == 0 || length >= MAX_PATH || path == shortPath) {
           why = "no 8.3 name for " + Joined(folder, file) + " on this volume";
           return std::nullopt;
         }
         return windows::Utf8FromWide(shortPath);
       }},
      {"TrailingDotsAndBlanks",
       [](const std::string& folder, const std::string& file, Why) -> std::optional<std::string> {
         return Joined(folder, file) + ". .";
       }},
      {"Unc",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto share = detail::ThroughShare(folder, why);
         return share ? std::optional(Joined(*share, file)) : std::nullopt;
       }},
      {"UncLiteralPrefix",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto share = detail::ThroughShare(folder, why);
         return share ? std::optional("\\\\?\\UNC\\" + Joined(share->substr(2), file)) : std::nullopt;
       }},
      {"UncDevicePrefix",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto share = detail::ThroughShare(folder, why);
         return share ? std::optional("\\\\.\\UNC\\" + Joined(share->substr(2), file)) : std::nullopt;
       }},
      {"AnotherDrive",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto other = detail::ThroughAnotherDrive(folder, why);
         return other ? std::optional(Joined(*other, file)) : std::nullopt;
       }},
      {"AnotherDriveDevicePrefix",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto other = detail::ThroughAnotherDrive(folder, why);
         return other ? std::optional("\\\\.\\" + Joined(*other, file)) : std::nullopt;
       }},
      {"AnotherDriveLiteralPrefix",
       [](const std::string& folder, const std::string& file, Why why) -> std::optional<std::string> {
         const auto other = detail::ThroughAnotherDrive(folder, why);
         return other ? std::optional("\\\\?\\" + Joined(*other, file)) : std::nullopt;
       }},
  };
}

// The test's folder as the forms take it: full, in long names.
inline std::string FullFolder(const std::filesystem::path& folder) {
  std::wstring full(32768, L'\0');
  full.resize(GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  std::wstring longName(32768, L'\0');
  longName.resize(GetLongPathNameW(full.c_str(), longName.data(), static_cast<DWORD>(longName.size())));
  return windows::Utf8FromWide(longName.empty() ? full : longName);
}

// Makes folder the current folder while it lives.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : previous_(32768, L'\0') {
    previous_.resize(GetCurrentDirectoryW(static_cast<DWORD>(previous_.size()), previous_.data()));
    SetCurrentDirectoryW(folder.c_str());
  }
  ~InFolder() {
    if (!previous_.empty()) SetCurrentDirectoryW(previous_.c_str());
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::wstring previous_;
};

}  // namespace tobrin::testing
