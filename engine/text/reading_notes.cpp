#include "engine/text/reading_notes.h"

#include <algorithm>

#include "engine/text/program_text_reader.h"

namespace tobrin {

ReadingNotes NotesOnReading(std::string_view text) {
  ReadingNotes notes;
  notes.bytes = std::min(text.find('\0'), text.size());
  ProgramTextReader reader(text);
  while (reader.NextLine()) {
    ++notes.rows;
    if (reader.CutBytes() > 0) {
      notes.warnings.push_back(
          {{notes.rows, std::nullopt}, WarningKind::ReadCut, ReadCutWarning(reader.CutBytes())});
    }
  }
  if (reader.BytesAfterNul() > 0) {
    notes.warnings.push_back({{std::max<std::size_t>(notes.rows, 1), std::nullopt},
                              WarningKind::EndsAtNul, EndsAtNulWarning(reader.BytesAfterNul())});
  }
  return notes;
}

}  // namespace tobrin
