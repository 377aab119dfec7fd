#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>

#include "engine/text/program_text.h"
#include "engine/text/reading_notes.h"

namespace tobrin::ui {

// The program text pane: shows code page 932 text and hands back exactly the
// bytes it was loaded with, together with the user's edits.
class TextPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The largest text the pane takes from a file, in bytes.
  static constexpr std::size_t kMaxTextBytes = 8 * 1024 * 1024;

  explicit TextPane(QWidget* parent = nullptr);

  // Replaces the text with the file's, read by the program-text rules.
  // Throws PlatformError and changes nothing when the file cannot be read or
  // is too large.
  void LoadFromFile(const QString& path);
  // What the last load read: its size, and the lines the conversion will not
  // take as they stand.
  const ReadingNotes& LoadNotes() const { return loadNotes_; }

  // The pane's bytes, line breaks as "\n".
  std::string Bytes() const;
  // The pane's lines, as the conversion reads them.
  ProgramText Program() const;

 private:
  ReadingNotes loadNotes_;
};

}  // namespace tobrin::ui
