#pragma once

#include <string>
#include <string_view>

#include "i18n/language.h"

// Every text a front end shows passes through here: the catalog of the
// run's language (po/) translates it, and a text the catalog lacks, or any
// text before UseCatalogs, is shown as the source has it. Linux reads the
// catalogs through glibc's gettext, Windows through MoCatalog.
namespace tobrin::i18n {

// The language of this run: MessageLanguage of the environment; on Windows,
// where those variables are seldom set, the user's display language when
// none of them is.
Language ChosenLanguage();

// Where the catalogs of a program are, beside it as installed: ../share/locale
// from the program's folder on Linux (the Debian package, cmake --install),
// locale in the program's folder on Windows (the zip). Empty when the
// program's own path is unknown.
std::string CatalogFolder();

// Reads the catalog of language from folder (DOMAIN/LC_MESSAGES/tobrin.mo
// under folder/ja or folder/en). designTexts: the texts the design gives in
// Japanese (the window's message boxes) are translated too; the window keeps
// them, the command line speaks one language. False when there is no catalog
// there: texts then stay as the source has them.
bool UseCatalogs(Language language, const std::string& folder, bool designTexts);

// True once a catalog is in use.
bool CatalogsInUse();
// The language UseCatalogs was given (English before).
Language CurrentLanguage();

// The catalog's text for msgid (UTF-8); msgid itself when it has none.
const char* Translate(const char* msgid);
// The same for a text the design gives: translated only where UseCatalogs
// was told designTexts.
const char* TranslateDesign(const char* msgid);
// The form for n of a text with a plural.
const char* TranslatePlural(const char* msgid, const char* msgidPlural, unsigned long n);

// Marks a text that is translated where it is used, not where it is written
// (a constant, a table), so that the catalog check finds it in the sources.
constexpr const char* N_(const char* text) { return text; }

// "error: " in English, as GNU programs tag their errors; nothing in
// Japanese, nor before a catalog is in use.
std::string_view ErrorTag();

}  // namespace tobrin::i18n
