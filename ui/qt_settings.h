#pragma once

#include <QSettings>

#include <optional>
#include <string>

#include "ui/settings_store.h"

namespace tobrin::ui {

// The window's settings in Qt's user configuration folder
// (~/.config/tobrin/tobrin.ini, or under $XDG_CONFIG_HOME). Values are kept
// as bytes: a folder's name need not be UTF-8.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

 private:
  QSettings settings_;
};

}  // namespace tobrin::ui
