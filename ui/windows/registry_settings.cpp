#include "ui/windows/registry_settings.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/io/windows/wide_text.h"

namespace tobrin::ui {

namespace {

// More than any value the window writes: a larger one is not its own.
constexpr DWORD kMostBytes = 64 * 1024;

}  // namespace

std::optional<std::string> RegistrySettingsStore::Read(const std::string& key) {
  HKEY settings = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_QUERY_VALUE, &settings) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const std::wstring name = windows::WideFromUtf8(key);
  DWORD type = 0;
  DWORD size = 0;
  std::optional<std::string> value;
  if (RegQueryValueExW(settings, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ && size <= kMostBytes) {
    // One byte more than the size asked for, so that a value grown since
    // fails as too large rather than coming back cut.
    std::vector<BYTE> bytes(size + 1);
    DWORD read = static_cast<DWORD>(bytes.size());
    if (RegQueryValueExW(settings, name.c_str(), nullptr, &type, bytes.data(), &read) == ERROR_SUCCESS &&
        type == REG_SZ && read <= size) {
      // Taken by its length, never by a NUL that may not be there.
      std::wstring text(read / sizeof(wchar_t), L'\0');
      std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
      text.resize(std::min(text.find(L'\0'), text.size()));
      value = windows::Utf8FromWide(text);
    }
  }
  RegCloseKey(settings);
  return value;
}

void RegistrySettingsStore::Write(const std::string& key, const std::string& value) {
  HKEY settings = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings,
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
