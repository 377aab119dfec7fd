/*
 * Parses a compiled catalog into a sorted list of key and translation pairs, then answers lookups
 * by binary search. Read copies the strings, so the file's bytes may go once it returns, while the
 * views that Find and FindPlural give point into the catalog and last no longer than its entries.
 * The header entry, stored under the empty key, settles how plural forms are picked.
 */
#include "i18n/mo_catalog.h"

#include <algorithm>
#include <cstdint>

namespace tobrin::i18n {

namespace {

constexpr std::uint32_t kMagic = 0x950412DE;

// Puts four bytes together, highest first: unswapped means little-endian whatever the host, so DE
// 12 04 95 gives 0x950412DE. The caller makes sure that four bytes exist at that place.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + (swapped ? i : 3 - i)]);
    value = value << 8 | byte;
  }
  return value;
}

}  // namespace

std::optional<MoCatalog> MoCatalog::Read(std::string_view bytes) {
  if (bytes.size() < 28) return std::nullopt;
  bool swapped;
  if (Word(bytes, 0, false) == kMagic) {
    swapped = false;
  } else if (Word(bytes, 0, true) == kMagic) {
    swapped = true;
  } else {
    return std::nullopt;
  }
  const std::uint32_t count = Word(bytes, 8, swapped);
  const std::uint32_t originals = Word(bytes, 12, swapped);
  const std::uint32_t translations = Word(bytes, 16, swapped);
  // A string: its length and offset in a table; the NUL behind it is not counted.
  auto text = [&](std::uint64_t table, std::uint32_t i) -> std::optional<std::string_view> {
    // Worked out in 64 bits, so that a large table offset or index cannot wrap round and pass the
    // bounds check; the sum of offset and length below is wide for the same reason.
    const std::uint64_t at = table + std::uint64_t{i} * 8;
    if (at + 8 > bytes.size()) return std::nullopt;
    const std::uint64_t length = Word(bytes, at, swapped), offset = Word(bytes, at + 4, swapped);
    if (offset + length > bytes.size()) return std::nullopt;
    return bytes.substr(offset, length);
  };
  MoCatalog catalog;
  catalog.entries_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto key = text(originals, i), translation = text(translations, i);
    if (!key || !translation) return std::nullopt;
    catalog.entries_.push_back({std::string(*key), std::string(*translation)});
  }
  // Lookup's binary search needs this order, and sorting here means the file's own order need not
  // be relied on.
  std::sort(catalog.entries_.begin(), catalog.entries_.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Must come after the sort, since it already uses Lookup; Find would refuse the empty key.
  if (const Entry* header = catalog.Lookup({})) {
    catalog.oneForm_ = header->translation.find("nplurals=1") != std::string::npos;
  }
  return catalog;
}

const MoCatalog::Entry* MoCatalog::Lookup(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& entry, std::string_view k) { return entry.key < k; });
  if (it == entries_.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::string_view> MoCatalog::Find(std::string_view msgid) const {
  if (msgid.empty()) return std::nullopt;  // the header is no text
  const Entry* entry = Lookup(msgid);
  if (entry == nullptr || entry->translation.empty()) return std::nullopt;
  return std::string_view(entry->translation);
}

std::optional<std::string_view> MoCatalog::FindPlural(std::string_view msgid,
                                                      std::string_view msgidPlural,
                                                      unsigned long n) const {
  // Plural entries are stored under both texts joined by a NUL, so the singular alone does not
  // find them.
  std::string key(msgid);
  key.push_back('\0');
  key.append(msgidPlural);
  const Entry* entry = Lookup(key);
  if (entry == nullptr || entry->translation.empty()) return std::nullopt;
  std::string_view forms = entry->translation;
  // For "file NUL files" and n = 3 the form is 1: the loop drops the first five bytes and "files"
  // is left. An entry with too few forms gives nothing.
  const std::size_t form = oneForm_ || n == 1 ? 0 : 1;
  for (std::size_t i = 0; i < form; ++i) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    forms.remove_prefix(end + 1);
  }
  return forms.substr(0, forms.find('\0'));
}

}  // namespace tobrin::i18n
