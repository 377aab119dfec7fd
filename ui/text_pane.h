#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <string>
#include <vector>

#include "codec/text_codec.h"
#include "engine/text/program_text.h"
#include "engine/text/reading_notes.h"

namespace tobrin::ui {

// The program text pane: shows code page 932 text and hands back exactly the
// bytes it was loaded with, together with the user's edits. A UTF-8 file is
// shown as it reads, and handed back encoded to code page 932.
class TextPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The largest text the pane takes from a file, in bytes.
  static constexpr std::size_t kMaxTextBytes = 8 * 1024 * 1024;
  // The most rows a file gives as paragraphs of their own. A paragraph costs
  // the document about 120 bytes and a few microseconds, so a text of more
  // rows (8 MiB of line breaks is 8 million) has them grouped: a paragraph
  // then holds several rows, each ended by a line separator, which the pane
  // shows, and hands back, as the line break it is.
  static constexpr std::size_t kMaxParagraphs = 128 * 1024;

  explicit TextPane(QWidget* parent = nullptr);

  // Replaces the text with the file's, read by the program-text rules in the
  // encoding codec::DetectEncoding finds. Throws an Error (see ErrorText) and changes
  // nothing when the file cannot be read or is too large.
  void LoadFromFile(const QString& path);
  // What the last load read: its size, and the lines the conversion will not
  // take as they stand.
  const ReadingNotes& LoadNotes() const { return loadNotes_; }
  // The encoding of the file loaded last.
  codec::TextEncoding Encoding() const { return encoding_; }

  // The pane's bytes, line breaks as "\n".
  std::string Bytes() const;
  // The pane's lines, as the conversion reads them.
  ProgramText Program() const;
  // The rows of the pane with characters code page 932 lacks, which Bytes()
  // writes as "?".
  std::vector<codec::MissingCharacters> MissingCharacters() const;
  // The text of each of rows (counted from 1, as Program() counts them), as
  // the pane shows it; empty for a row it does not have.
  std::vector<QString> RowTexts(const std::vector<std::size_t>& rows) const;

 private:
  ReadingNotes loadNotes_;
  codec::TextEncoding encoding_ = codec::TextEncoding::ShiftJis;
};

}  // namespace tobrin::ui
