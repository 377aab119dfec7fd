#pragma once

// How a path the user typed reaches the system: every spelling Windows
// takes is looked up here once, before anything is opened, by the input,
// the output and the same-file check alike, so that none of them can take
// a file for a device or miss that two names are one file.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/io/file_handle.h"

namespace tobrin::windows {

struct SystemPath {
  // Full, in long names where they exist, "/" read as "\", as the wide
  // functions take it whatever its length: a name in a file system comes
  // back as C:\..., \\server\share\... or, when too long for those or
  // reached through \\?\ or \\.\, as \\?\C:\... or \\?\UNC\server\share\....
  // Empty when it names nothing the system can look up; error says why.
  std::wstring path;
  // A device by name (NUL, CON, COM1, \\.\COM1, a volume such as \\.\C:):
  // read and written in place, never replaced. A name in a file system may
  // still lead to one (a named pipe): its handle tells.
  bool device = false;
  DWORD error = 0;
};

// Takes every form: relative, drive-relative (C:prog.txt, from the current
// folder on that drive), rooted, UNC, \\?\ (taken as it is, without
// normalising), \\?\UNC\, \\.\ (normalised as a plain path is), 8.3 short
// names, trailing dots and blanks (dropped, as the system drops them), and
// the DOS devices (NUL, CON, COM1..., in any folder).
SystemPath ResolvePath(std::string_view utf8);

// The folder part of a full path from ResolvePath; empty when it has none.
std::wstring FolderOf(const std::wstring& fullPath);

// Opened to be looked at, not read or written: links are followed, a
// folder opens too.
HANDLE OpenToLookAt(const std::wstring& path);

// A file on disk as the same-file check sees it: the volume and the file's
// index on it, and whether it is a folder. None for a pipe, a device or a
// handle the system tells nothing of.
struct DiskFile {
  FileIdentity identity;
  bool folder = false;
};
std::optional<DiskFile> DiskFileOf(HANDLE handle);

// What an existing file, folder or link target reached by the path is;
// none for a device or a path that reaches nothing.
std::optional<DiskFile> DiskFileNamed(const SystemPath& path);

}  // namespace tobrin::windows
