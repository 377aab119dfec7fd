#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tobrin::ui {

// Where the window keeps what it remembers between runs: Qt's settings in
// the user's configuration folder on Linux, the user's registry key on
// Windows. A store that cannot be read or written answers nothing and keeps
// nothing: a setting is a convenience, never a reason for an error box.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The value kept under key; nothing when there is none or it cannot be read.
  virtual std::optional<std::string> Read(const std::string& key) = 0;
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

// The keys the window's logic keeps; each view keeps its size and split as well.
inline constexpr char kCpuTypeSetting[] = "cpuType";        // the CPU type's CpuTraits::key
inline constexpr char kAddressSetting[] = "address";        // the address text last converted with
inline constexpr char kOpenFolderSetting[] = "openFolder";  // the open dialog's folder
inline constexpr char kGeometrySetting[] = "geometry";      // the window's size, as the view writes it
inline constexpr char kSplitSetting[] = "split";            // the report's height, in pixels

// The window's size as kGeometrySetting keeps it ("595x411").
std::string SizeSettingText(int width, int height);
// The size kept, when it is two numbers, at least the least size given and
// not absurdly large; nothing otherwise.
std::optional<std::pair<int, int>> StoredSize(SettingsStore& settings, int leastWidth, int leastHeight);
// The report's height kept under kSplitSetting, when it is a number of at
// least least; nothing otherwise.
std::optional<int> StoredSplit(SettingsStore& settings, int least);

}  // namespace tobrin::ui
