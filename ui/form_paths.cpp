#include "ui/form_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/text/visible_text.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// The absolute path with "." and empty parts removed, and each ".." taken
// as the system takes it: back to the folder holding the part before it,
// which for a symbolic link is its target's folder, not the link's. Other
// links stay as named, so the name shown is the user's.
std::string ResolvedPath(std::string_view path) {
  std::vector<std::string> parts;
  const auto joined = [&parts] {
    std::string path;
    for (const std::string& part : parts) path += '/' + part;
    return path.empty() ? std::string("/") : path;
  };
  while (!path.empty()) {
    const std::size_t end = std::min(path.find('/'), path.size());
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(std::min(end + 1, path.size()));
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.emplace_back(part);
      continue;
    }
    if (parts.empty()) continue;  // the root's ".." is the root
    struct stat status {};
    if (::lstat(joined().c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
      // Where the link leads, links on the way followed. A link that leads
      // nowhere is left as named, for the system to refuse.
      char* target = ::realpath(joined().c_str(), nullptr);
      if (target == nullptr) return joined() + "/.." + (path.empty() ? "" : "/" + std::string(path));
      parts.clear();
      std::string_view rest(target);
      while (!rest.empty()) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        if (slash > 0) parts.emplace_back(rest.substr(0, slash));
        rest.remove_prefix(std::min(slash + 1, rest.size()));
      }
      std::free(target);
      if (parts.empty()) continue;
    }
    parts.pop_back();
  }
  return joined();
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
  if (path.front() == '/') return ResolvedPath(path);
  // Unknown, the folder stays implied: the relative name still opens.
  const std::string folder = CurrentFolder();
  if (folder.empty()) return path;
  return ResolvedPath(folder + '/' + path);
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
