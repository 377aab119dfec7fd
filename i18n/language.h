#pragma once

#include <functional>
#include <string_view>

// Which language a run speaks, chosen from the environment as GNU programs
// choose it, and the catalogs that hold each language's texts.
namespace tobrin::i18n {

enum class Language { English, Japanese };

// Reads an environment variable: null when it is unset.
using Environment = std::function<const char*(const char*)>;

// The language of the messages: the locale of LC_ALL, else LC_MESSAGES, else
// LANG (the first that is set and not empty) names it; LANGUAGE, a list of
// languages split by ":", comes first unless that locale is C or POSIX (or
// none is set), as gettext ignores it there, and its first language with a
// catalog (Japanese or English) counts. Japanese when that language is
// Japanese ("ja", "ja_JP.UTF-8", ...), English otherwise.
Language MessageLanguage(const Environment& environment);

// "ja" or "en": the name of the language's catalog folder.
std::string_view CatalogName(Language language);

}  // namespace tobrin::i18n
