#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/settings_store.h"

// The files opened last, most recent first, as the File menu's Recent Files
// lists them and the settings keep them between runs: one setting a file,
// "recentFile1" to "recentFile8".
namespace tobrin::ui {

inline constexpr std::size_t kRecentFileLimit = 8;

// The setting that keeps the file at index (counted from 0).
std::string RecentFileSetting(std::size_t index);

// The list the settings keep: empty values, values too long to be a file's
// name or holding a NUL or a line break, and repeats left out; at most
// kRecentFileLimit.
std::vector<std::string> ReadRecentFiles(SettingsStore& settings);
// Keeps list, each of the settings past its end emptied.
void WriteRecentFiles(SettingsStore& settings, const std::vector<std::string>& list);

// list with path first: taken from where it was, the oldest dropped past
// the limit.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& path);
// list without path.
std::vector<std::string> WithoutRecentFile(std::vector<std::string> list, const std::string& path);

// The menu item's text for the file at index: "&1 name", the file's name
// alone (its full name goes in the item's tip), an & in it doubled.
std::string RecentFileItemText(std::size_t index, const std::string& path);

}  // namespace tobrin::ui
