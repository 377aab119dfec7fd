/*
 * Takes the filter text of the file dialogs apart into descriptions and pattern lists, and picks
 * the filter text for a kind of save.
 */
#include "ui/open_dialog.h"

#include <string_view>

#include "ui/form_view.h"

namespace tobrin::ui {

namespace {

std::vector<std::string> Split(std::string_view text, char separator, bool keepEmpty) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    const std::string_view part = text.substr(0, end);
    // An empty part matters between "|", where position tells description from patterns, but not
    // between patterns: "*.txt;;*.bas" gives two.
    if (keepEmpty || !part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<OpenDialog::Entry> OpenDialog::Entries() const {
  const std::vector<std::string> parts = Split(Filter, '|', true);
  std::vector<Entry> entries;
  // Parts are taken in pairs, so a last description without patterns is dropped: "A|*.a|B" gives
  // one entry, an empty filter none.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    entries.push_back({parts[i], Split(parts[i + 1], ';', false)});
  }
  return entries;
}

const char* SaveFilter(SaveKind kind) {
  return kind == SaveKind::ProgramText ? kProgramTextFilter : kSRecordFilter;
}

}  // namespace tobrin::ui
