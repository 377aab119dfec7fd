// The Win32 window's settings in the registry, as another program may have
// left them: a text is read by its stored length, with or without its NUL.

#include "ui/windows/registry_settings.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace tobrin {
namespace {

// A key of the test's own under HKEY_CURRENT_USER, removed afterwards.
class RegistrySettingsTest : public ::testing::Test {
 protected:
  ~RegistrySettingsTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }

  // Stores the value "v" as bytes of type, as another program may.
  void Store(DWORD type, const void* bytes, DWORD size) {
    HKEY settings = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &settings, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(settings, L"v", 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    RegCloseKey(settings);
  }

  const std::wstring key = L"Software\\Tobrin-test-" + std::to_wstring(GetCurrentProcessId());
  ui::RegistrySettingsStore store{key};
};

TEST_F(RegistrySettingsTest, ATextIsReadByItsLength) {
  const struct {
    const char* name;
    std::wstring stored;
    DWORD size;  // bytes of stored
    std::optional<std::string> read;
  } cases[] = {
      {"with its NUL", L"abc", 8, "abc"},
      {"without a NUL", L"abcd", 8, "abcd"},
      {"ending in half a character", L"abcd", 7, "abc"},
      {"a NUL inside", std::wstring(L"ab\0cd", 5), 10, "ab"},
      {"empty", L"", 0, ""},
      {"Japanese, no NUL", L"\u8868\u30d7", 4, "\xe8\xa1\xa8\xe3\x83\x97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(REG_SZ, c.stored.data(), c.size);
    EXPECT_EQ(store.Read("v"), c.read);
  }
}

TEST_F(RegistrySettingsTest, OnlyTextsTheWindowCouldHaveWrittenAreRead) {
  EXPECT_EQ(store.Read("v"), std::nullopt) << "no key yet";
  const DWORD number = 7;
  Store(REG_DWORD, &number, sizeof number);
  EXPECT_EQ(store.Read("v"), std::nullopt);
  const std::wstring expandable = L"%TEMP%";
  Store(REG_EXPAND_SZ, expandable.c_str(), 14);
  EXPECT_EQ(store.Read("v"), std::nullopt);
  const std::wstring huge(40 * 1024, L'x');
  Store(REG_SZ, huge.c_str(), static_cast<DWORD>(huge.size() * sizeof(wchar_t)));
  EXPECT_EQ(store.Read("v"), std::nullopt);
  // What the window writes, it reads back.
  store.Write("address", "$4000 \xe8\xa1\xa8");
  EXPECT_EQ(store.Read("address"), "$4000 \xe8\xa1\xa8");
}

}  // namespace
}  // namespace tobrin
