#include "ui/form_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/text/visible_text.h"

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

namespace tobrin::ui {

namespace {

#ifndef _WIN32
// The current folder's bytes; empty when the system cannot tell (it was
// removed, or a parent cannot be read).
std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The path with "." parts, empty parts and the ".." parts that follow a
// name removed, as a user reads it; a symbolic link is not looked at.
std::string CleanPath(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t end = std::min(path.find('/'), path.size());
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(std::min(end + 1, path.size()));
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {
      parts.push_back(part);
    }
  }
  std::string clean = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) clean += '/';
    clean += parts[i];
  }
  return clean.empty() ? "." : clean;
}
#endif

}  // namespace

std::string FullFileName(const std::string& path) {
  if (path.empty()) return path;
#ifdef _WIN32
  // UTF-8 bytes, through the wide API.
  const std::filesystem::path full =
      std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())));
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
#else
  if (path.front() == '/') return CleanPath(path);
  const std::string folder = CurrentFolder();
  return CleanPath(folder.empty() ? path : folder + '/' + path);
#endif
}

std::string_view FileNamePart(std::string_view path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("\\/:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(std::string_view path) {
  std::string_view folder = path.substr(0, path.size() - FileNamePart(path).size());
  const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
  if (!root && !folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  return std::string(folder);
}

std::string FolderAsDialogName(const std::string& folder) {
#ifdef _WIN32
  return folder + "\\";
#else
  return folder + "/";
#endif
}

std::string ShownName(std::string_view path) { return VisibleText(FileNamePart(path)); }

std::uintmax_t FileSize(const std::string& path) {
  std::error_code error;
#ifdef _WIN32
  const std::uintmax_t size =
      std::filesystem::file_size(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
#else
  const std::uintmax_t size = std::filesystem::file_size(path, error);
#endif
  return error ? 0 : size;
}

}  // namespace tobrin::ui
