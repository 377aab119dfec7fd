/*
 * Finds the run's language and catalog folder on Windows, then loads one catalog that the
 * translation functions look texts up in. UseCatalogs fills the catalog and the shared detail
 * settings together; until it succeeds, lookups give back the source text. Paths are UTF-8 outside
 * and UTF-16 towards the system.
 */
#include "i18n/translate.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "i18n/mo_catalog.h"

namespace tobrin::i18n {

namespace detail {
extern bool inUse;
extern bool designTexts;
extern Language language;
}  // namespace detail

namespace {

// Built at first use, so a Translate call during another file's static initialization finds an
// empty catalog, not an unbuilt one.
std::optional<MoCatalog>& Catalog() {
  static std::optional<MoCatalog> catalog;
  return catalog;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The first call only measures. With the length passed explicitly no ending NUL is counted: one
  // UTF-16 unit such as U+8868 gives 3 bytes.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

Language ChosenLanguage() {
  const auto environment = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  // One non-empty variable is enough to leave the decision to MessageLanguage: with only LANG=C
  // set, the display language is not consulted.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (environment(name) != nullptr) return MessageLanguage(environment);
  }
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese
                                                                      : Language::English;
}

std::string CatalogFolder() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // 0 is a failure; a length equal to the buffer's size means the path was cut.
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return Utf8((std::filesystem::path(path).parent_path() / L"locale").wstring());
}

bool UseCatalogs(Language language, const std::string& folder, bool designTexts) {
  if (folder.empty()) return false;
  // Widened first, because a path built from a narrow string would be read in the ANSI code page.
  const std::filesystem::path file = std::filesystem::path(Wide(folder)) /
                                     std::string(CatalogName(language)) / "LC_MESSAGES" /
                                     "tobrin.mo";
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<MoCatalog> catalog = MoCatalog::Read(bytes);
  // Nothing is changed before this point, so a failed call leaves an earlier catalog and its
  // settings in use.
  if (!catalog) return false;
  Catalog() = std::move(catalog);
  detail::inUse = true;
  detail::designTexts = designTexts;
  detail::language = language;
  return true;
}

const char* Translate(const char* msgid) {
  if (!Catalog()) return msgid;
  const std::optional<std::string_view> text = Catalog()->Find(msgid);
  // The catalog's strings end in NUL, as .mo files store them.
  return text ? text->data() : msgid;
}

const char* TranslatePlural(const char* msgid, const char* msgidPlural, unsigned long n) {
  if (Catalog()) {
    if (const std::optional<std::string_view> text = Catalog()->FindPlural(msgid, msgidPlural, n)) {
      return text->data();
    }
  }
  // The source's own forms follow the English rule: 0 and 2 take the plural, 1 alone the singular.
  return n == 1 ? msgid : msgidPlural;
}

}  // namespace tobrin::i18n
