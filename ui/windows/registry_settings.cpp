#include "ui/windows/registry_settings.h"

#include <windows.h>

#include <vector>

#include "engine/io/windows/wide_text.h"

namespace tobrin::ui {

namespace {

constexpr wchar_t kKey[] = L"Software\\Tobrin";
// More than any value the window writes: a larger one is not its own.
constexpr DWORD kMostBytes = 64 * 1024;

}  // namespace

std::optional<std::string> RegistrySettingsStore::Read(const std::string& key) {
  HKEY settings = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &settings) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring name = windows::WideFromUtf8(key);
  DWORD type = 0;
  DWORD bytes = 0;
  std::optional<std::string> value;
  if (RegQueryValueExW(settings, name.c_str(), nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      type == REG_SZ && bytes <= kMostBytes) {
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD read = bytes;
    if (RegQueryValueExW(settings, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &read) == ERROR_SUCCESS &&
        type == REG_SZ) {
      // Stored with its NUL, or without: the text ends at the first.
      value = windows::Utf8FromWide(std::wstring(text.data()));
    }
  }
  RegCloseKey(settings);
  return value;
}

void RegistrySettingsStore::Write(const std::string& key, const std::string& value) {
  HKEY settings = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings,
                      nullptr) != ERROR_SUCCESS) {
    return;  // kept nowhere: a setting is never worth an error
  }
  const std::wstring name = windows::WideFromUtf8(key);
  const std::wstring text = windows::WideFromUtf8(value);
  RegSetValueExW(settings, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(settings);
}

}  // namespace tobrin::ui
