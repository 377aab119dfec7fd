/*
 * Turns the window's size and split into setting texts and back. A stored value counts only if it
 * parses and lies between the caller's least and kMostPixels, both included; otherwise the caller
 * gets nothing and needs its own default.
 */
#include "ui/settings_store.h"

#include <cstdio>

namespace tobrin::ui {

namespace {

// Beyond any screen: a larger value is not the window's own.
constexpr int kMostPixels = 16384;

}  // namespace

std::string SizeSettingText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<std::pair<int, int>> StoredSize(SettingsStore& settings, int leastWidth, int leastHeight) {
  const std::optional<std::string> text = settings.Read(kGeometrySetting);
  int width = 0;
  int height = 0;
  // Both numbers must be read: "595x411" gives 2, while "595" gives 1 and is refused.
  if (!text || std::sscanf(text->c_str(), "%dx%d", &width, &height) != 2 || width < leastWidth ||
      height < leastHeight || width > kMostPixels || height > kMostPixels) {
    return std::nullopt;
  }
  return std::pair{width, height};
}

std::optional<int> StoredSplit(SettingsStore& settings, int least) {
  const std::optional<std::string> text = settings.Read(kSplitSetting);
  int height = 0;
  if (!text || std::sscanf(text->c_str(), "%d", &height) != 1 || height < least || height > kMostPixels) {
    return std::nullopt;
  }
  return height;
}

}  // namespace tobrin::ui
