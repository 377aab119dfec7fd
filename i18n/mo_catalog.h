#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A compiled gettext catalog (.mo) read without libintl, for Windows, where
// Debian's MinGW has none: the same lookups gettext makes, for catalogs in
// UTF-8 whose plural rule is that of Japanese (one form) or English (n != 1).
namespace tobrin::i18n {

class MoCatalog {
 public:
  // Reads the bytes of a .mo file, of either byte order. Nothing when they
  // are not one (a short file, a bad magic number, offsets beyond the end).
  static std::optional<MoCatalog> Read(std::string_view bytes);

  // The translation of msgid, or nothing when the catalog lacks it (or
  // holds it untranslated).
  std::optional<std::string_view> Find(std::string_view msgid) const;
  // The form for n of the entry msgid/msgidPlural: the English rule picks
  // the first form for 1 and the second otherwise; a catalog of one form
  // (Japanese) has only the first.
  std::optional<std::string_view> FindPlural(std::string_view msgid, std::string_view msgidPlural,
                                             unsigned long n) const;

 private:
  struct Entry {
    std::string key;          // msgid, or msgid NUL msgid_plural
    std::string translation;  // the forms, NUL between them
  };

  const Entry* Lookup(std::string_view key) const;

  std::vector<Entry> entries_;  // sorted by key, as msgfmt writes them
  bool oneForm_ = false;        // the header's plural rule has one form
};

}  // namespace tobrin::i18n
