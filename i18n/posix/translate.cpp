#include "i18n/translate.h"

#include <libintl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tobrin::i18n {

namespace detail {
extern bool inUse;
extern bool designTexts;
extern Language language;
}  // namespace detail

namespace {
constexpr const char* kDomain = "tobrin";
}  // namespace

Language ChosenLanguage() { return MessageLanguage([](const char* name) { return std::getenv(name); }); }

std::string CatalogFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path().parent_path() / "share" / "locale").string();
}

bool UseCatalogs(Language language, const std::string& folder, bool designTexts) {
  const std::string name(CatalogName(language));
  std::error_code error;
  if (folder.empty() ||
      !std::filesystem::exists(std::filesystem::path(folder) / name / "LC_MESSAGES" /
                                   (std::string(kDomain) + ".mo"),
                               error)) {
    return false;
  }
  // gettext reads no catalog under the C locale, nor LANGUAGE there; the
  // language is chosen already, so LANGUAGE names it, under C.UTF-8 where
  // the locale is C.
  const char* locale = std::setlocale(LC_MESSAGES, "");
  if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) {
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) return false;
  }
  ::setenv("LANGUAGE", name.c_str(), 1);
  if (bindtextdomain(kDomain, folder.c_str()) == nullptr) return false;
  bind_textdomain_codeset(kDomain, "UTF-8");
  detail::inUse = true;
  detail::designTexts = designTexts;
  detail::language = language;
  return true;
}

const char* Translate(const char* msgid) {
  if (!detail::inUse) return msgid;
  const int saved = errno;  // gettext keeps errno, as its manual says; made sure
  const char* text = dgettext(kDomain, msgid);
  errno = saved;
  return text;
}

const char* TranslatePlural(const char* msgid, const char* msgidPlural, unsigned long n) {
  if (!detail::inUse) return n == 1 ? msgid : msgidPlural;
  return dngettext(kDomain, msgid, msgidPlural, n);
}

}  // namespace tobrin::i18n
