#pragma once

#include <optional>
#include <string>

#include "ui/settings_store.h"

namespace tobrin::ui {

// The window's settings under the user's key, HKEY_CURRENT_USER\Software\Tobrin,
// as text values (REG_SZ).
class RegistrySettingsStore : public SettingsStore {
 public:
  RegistrySettingsStore() = default;
  // Under another key of HKEY_CURRENT_USER (a test's own).
  explicit RegistrySettingsStore(std::wstring key) : key_(std::move(key)) {}

  // A value is read by its stored length, which need not end in a NUL
  // (another program may have written it): the text ends at the first NUL
  // or at the last whole character.
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

 private:
  std::wstring key_ = L"Software\\Tobrin";
};

}  // namespace tobrin::ui
