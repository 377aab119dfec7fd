/*
 * Keeps the recent files as plain lists: the functions that add or remove a path take a list by
 * value and return the changed one, and nothing is stored until WriteRecentFiles gets the result.
 * Values are checked both when read and when added.
 */
#include "ui/recent_files.h"

#include <algorithm>

#include "ui/form_paths.h"

namespace tobrin::ui {

namespace {

// Longer than any path a system takes: a value so long is not the window's.
constexpr std::size_t kLongestPath = 32768;

bool CouldBeAPath(const std::string& value) {
  // The length 3 is needed because the literal begins with a NUL; without it the set of characters
  // would be empty.
  return !value.empty() && value.size() <= kLongestPath && value.find_first_of(std::string("\0\r\n", 3)) == std::string::npos;
}

}  // namespace

std::string RecentFileSetting(std::size_t index) { return "recentFile" + std::to_string(index + 1); }

std::vector<std::string> ReadRecentFiles(SettingsStore& settings) {
  std::vector<std::string> list;
  for (std::size_t i = 0; i < kRecentFileLimit; ++i) {
    const std::optional<std::string> value = settings.Read(RecentFileSetting(i));
    // Skipped values leave no gap: with settings 1 and 3 filled and 2 empty, the list has two
    // entries.
    if (!value || !CouldBeAPath(*value) || std::find(list.begin(), list.end(), *value) != list.end()) continue;
    list.push_back(*value);
  }
  return list;
}

void WriteRecentFiles(SettingsStore& settings, const std::vector<std::string>& list) {
  for (std::size_t i = 0; i < kRecentFileLimit; ++i) {
    // A shortened list must empty the settings past its end, or the next read would bring the old
    // paths back.
    settings.Write(RecentFileSetting(i), i < list.size() ? list[i] : std::string());
  }
}

std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path) {
  // Taking path out first makes reopening a file move it to the front instead of listing it twice.
  list = WithoutRecentFile(std::move(list), path);
  if (!CouldBeAPath(path)) return list;
  list.insert(list.begin(), path);
  if (list.size() > kRecentFileLimit) list.resize(kRecentFileLimit);
  return list;
}

std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  return list;
}

std::string RecentFileItemText(std::size_t index, const std::string& path) {
  std::string text = "&" + std::to_string(index + 1) + " ";
  for (const char c : FileNamePart(path)) {
    // A single & would mark a shortcut letter, as the one before the number does: R&D.txt at index
    // 0 becomes "&1 R&&D.txt".
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

}  // namespace tobrin::ui
