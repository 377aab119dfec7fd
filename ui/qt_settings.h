#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "ui/settings_store.h"

namespace tobrin::ui {

// The window's settings in the user's configuration folder
// (~/.config/tobrin/tobrin.ini, or under $XDG_CONFIG_HOME). Values are kept
// as bytes: a folder's name need not be UTF-8. Only a regular file there is
// read or written: anything else in its place (a FIFO, a device, a folder)
// is left alone, and the window starts as a first start does.
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

  // Where the settings are kept.
  static QString FileName();

 private:
  // None while the file's place holds something else than a regular file.
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tobrin::ui
