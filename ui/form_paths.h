#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The window's file names: in full, their parts, as a box quotes them. Names
// are the platform's file-name bytes (UTF-8 on Windows).
namespace tobrin::ui {

// path in full, as the open dialog gives one: a relative path from the
// current folder, "." parts dropped and ".." parts resolved as the system
// resolves them (after a symbolic link: from where it leads). Unknown, the
// folder stays implied: the relative name still opens. Empty stays empty.
std::string FullFileName(const std::string& path);
// The file name a path ends with.
std::string_view FileNamePart(std::string_view path);
// The folder a path names its file in, as the open dialog opens it: no
// separator at its end, unless it is a root.
std::string FolderPart(std::string_view path);
// The name that makes the open dialog open folder, no file chosen.
std::string FolderAsDialogName(const std::string& folder);
// A file's name as a box quotes it, safe to show.
std::string ShownName(std::string_view path);
// The size of the file at path; 0 when it cannot be told.
std::uintmax_t FileSize(const std::string& path);

}  // namespace tobrin::ui
