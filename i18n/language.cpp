/*
 * Chooses the message language from values fetched through the caller's lookup function. The
 * locale is settled first, because it decides whether LANGUAGE counts at all; without a usable
 * LANGUAGE the locale itself decides.
 */
#include "i18n/language.h"

#include <string>

namespace tobrin::i18n {

namespace {

// Turns an unset variable into an empty view, so callers treat unset and empty alike.
std::string_view Set(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool IsJapanese(std::string_view name) {
  return name == "ja" || name.starts_with("ja_") || name.starts_with("ja.") ||
         name.starts_with("ja@");
}

}  // namespace

Language MessageLanguage(const Environment& environment) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Set(environment, name);
    if (!locale.empty()) break;
  }
  // Compared whole: C.UTF-8 is not plain, so LANGUAGE still counts under it.
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX";
  if (!plain) {
    // Like gettext, the first language that has a catalog: ours are
    // Japanese and English; a list of neither falls back to English.
    std::string_view languages = Set(environment, "LANGUAGE");
    if (!languages.empty()) {
      while (true) {
        const std::size_t end = languages.find(':');
        // With "fr:en", "fr" matches neither catalog and is passed over, then "en" gives English,
        // even under a Japanese locale.
        const std::string_view language = languages.substr(0, end);
        if (IsJapanese(language)) return Language::Japanese;
        if (language == "en" || language.starts_with("en_") || language == "C") {
          return Language::English;
        }
        if (end == std::string_view::npos) return Language::English;
        languages.remove_prefix(end + 1);
      }
    }
  }
  return IsJapanese(locale) ? Language::Japanese : Language::English;
}

std::string_view CatalogName(Language language) {
  return language == Language::Japanese ? "ja" : "en";
}

}  // namespace tobrin::i18n
