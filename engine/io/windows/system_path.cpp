#include "engine/io/windows/system_path.h"

#include <cstdint>

#include "engine/io/output_path.h"
#include "engine/io/windows/wide_text.h"

namespace tobrin::windows {

namespace {

// Beyond this a plain path fails in some functions (CreateDirectoryW allows
// 12 characters fewer than MAX_PATH, for the 8.3 name it may add).
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// What fill writes into a buffer of the size it is given: fill returns the
// length written, or the size it needs (its terminating zero included), or
// 0 on failure, as GetFullPathNameW and GetLongPathNameW do. Empty on failure.
template <typename Fill>
std::wstring Filled(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(length);
  }
}

std::wstring LongPathName(const std::wstring& path) {
  return Filled([&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(path.c_str(), buffer, size); });
}

// The long name of each part that exists: replaced by its short name
// (PROGRA~1.MOT), a file would be given that name in place of its own.
// A file not yet made keeps its name, in its folder's long names.
std::wstring LongNames(const std::wstring& path) {
  if (std::wstring expanded = LongPathName(path); !expanded.empty()) return expanded;
  const std::wstring folder = FolderOf(path);
  if (folder.empty() || folder.size() >= path.size()) return path;
  const std::wstring longFolder = LongPathName(folder);
  if (longFolder.empty()) return path;
  return longFolder + path.substr(folder.size());
}

// The form the wide functions take at any length.
std::wstring Extended(const std::wstring& path) {
  if (path.size() <= kLongestPlainPath || StartsWith(path, L"\\\\?\\")) return path;
  // \\server\share\... becomes \\?\UNC\server\share\...
  if (StartsWith(path, L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
  return L"\\\\?\\" + path;
}

}  // namespace

SystemPath ResolvePath(std::string_view utf8) {
  SystemPath resolved;
  const std::wstring wide = WideFromUtf8(utf8);
  if (wide.empty()) {
    resolved.error = ERROR_PATH_NOT_FOUND;
    return resolved;
  }
  // \\?\ goes to the system as it is. Anything else is made full as the
  // system would make it: from the current folder (of its drive, for
  // C:prog.txt), "/" read as "\", "." and ".." taken out, trailing dots and
  // blanks dropped, \\.\ normalised too, and a DOS device name (NUL,
  // C:\any\COM1) turned into \\.\NUL, \\.\COM1.
  const std::wstring full =
      StartsWith(wide, L"\\\\?\\")
          ? wide
          : Filled([&](wchar_t* buffer, DWORD size) {
              return GetFullPathNameW(wide.c_str(), size, buffer, nullptr);
            });
  if (full.empty()) {
    resolved.error = GetLastError();
    return resolved;
  }
  if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\")) {
    const std::wstring rest = full.substr(4);
    // \\.\NUL, \\.\COM1, \\.\C: name a device itself...
    if (rest.find(L'\\') == std::wstring::npos) {
      resolved.path = full;
      resolved.device = true;
      return resolved;
    }
    // ... \\.\C:\dir\prog.mot a file in a file system on one: named as
    // \\?\ names it, now that it is normalised.
    resolved.path = LongNames(L"\\\\?\\" + rest);
    return resolved;
  }
  resolved.path = Extended(LongNames(Extended(full)));
  return resolved;
}

std::wstring FolderOf(const std::wstring& fullPath) {
  const std::size_t slash = fullPath.find_last_of(L'\\');
  if (slash == std::wstring::npos) return {};
  // A drive's root keeps its backslash: "C:" alone is the current folder there.
  if (slash > 0 && fullPath[slash - 1] == L':') return fullPath.substr(0, slash + 1);
  return fullPath.substr(0, slash);
}

HANDLE OpenToLookAt(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<DiskFile> DiskFileOf(HANDLE handle) {
  if (!Valid(handle) || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    // A handle opened only to append (>>) may not read attributes: the same
    // file, opened again for that.
    const HANDLE again = ReOpenFile(handle, FILE_READ_ATTRIBUTES, kShareAll, 0);
    if (!Valid(again)) return std::nullopt;
    const bool known = GetFileInformationByHandle(again, &info);
    CloseHandle(again);
    if (!known) return std::nullopt;
  }
  const FileIdentity identity{info.dwVolumeSerialNumber,
                              std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
  return DiskFile{identity, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

std::optional<DiskFile> DiskFileNamed(const SystemPath& path) {
  if (path.path.empty() || path.device) return std::nullopt;
  const HANDLE handle = OpenToLookAt(path.path);
  std::optional<DiskFile> file = DiskFileOf(handle);
  if (Valid(handle)) CloseHandle(handle);
  return file;
}

}  // namespace tobrin::windows

namespace tobrin {

bool NamesSameFile(const std::string& first, const std::string& second) {
  const std::optional<windows::DiskFile> one = windows::DiskFileNamed(windows::ResolvePath(first));
  const std::optional<windows::DiskFile> other = windows::DiskFileNamed(windows::ResolvePath(second));
  return one && other && one->identity == other->identity;
}

}  // namespace tobrin
