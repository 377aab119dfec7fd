/*
 * Holds the three settings that a successful UseCatalogs call fills in, and answers from them
 * alone, so design texts reach Translate only when that call allowed it.
 */
#include "i18n/translate.h"

namespace tobrin::i18n {

namespace detail {
bool inUse = false;
bool designTexts = false;
Language language = Language::English;
}  // namespace detail

bool CatalogsInUse() { return detail::inUse; }

Language CurrentLanguage() { return detail::language; }

const char* TranslateDesign(const char* msgid) {
  return detail::designTexts ? Translate(msgid) : msgid;
}

std::string_view ErrorTag() {
  return detail::inUse && detail::language == Language::English ? "error: " : "";
}

}  // namespace tobrin::i18n
