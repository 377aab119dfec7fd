/*
 * Drains a ProgramTextReader under its default limit of 4096 bytes, so a line of 4100 bytes gives
 * its row a warning of 4 cut bytes.
 */
#include "engine/text/reading_notes.h"

#include "engine/text/program_text_reader.h"

namespace tobrin {

ReadingNotes NotesOnReading(std::string_view text) {
  ReadingNotes notes;
  ProgramTextReader reader(text);
  while (reader.NextLine()) {
    ++notes.rows;
    if (reader.CutBytes() > 0) {
      notes.warnings.push_back(
          {{notes.rows, std::nullopt}, WarningKind::ReadCut, ReadCutWarning(reader.CutBytes())});
    }
  }
  return notes;
}

}  // namespace tobrin
