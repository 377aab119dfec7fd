#pragma once

#include <optional>
#include <string>

#include "ui/settings_store.h"

namespace tobrin::ui {

// The window's settings under the user's key, HKEY_CURRENT_USER\Software\Tobrin,
// as text values (REG_SZ).
class RegistrySettingsStore : public SettingsStore {
 public:
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;
};

}  // namespace tobrin::ui
