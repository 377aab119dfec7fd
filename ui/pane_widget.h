#pragma once

#include <QPlainTextEdit>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "ui/form_view.h"

namespace tobrin::ui {

// The program text pane: shows the text the window's logic reads from a file
// (code page 932 kept byte for byte, UTF-8 as its characters) and hands it
// back, with the user's edits, a block at a time.
class PaneWidget : public QPlainTextEdit {
  Q_OBJECT

 public:
  // The most rows a file gives as paragraphs of their own. A paragraph costs
  // the document about 120 bytes and a few microseconds, so a text of more
  // rows (8 MiB of line breaks is 8 million) has them grouped: a paragraph
  // then holds several rows, each ended by a line separator, which the pane
  // shows, and hands back, as the line break it is.
  static constexpr std::size_t kMaxParagraphs = 128 * 1024;

  explicit PaneWidget(QWidget* parent = nullptr);

  // Replaces the text with text, whose rows are separated by u'\n'
  // (lineBreaks of them).
  void Load(std::u16string text, std::size_t lineBreaks);
  // Replaces the text as Load does, as one edit that the undo takes back.
  void Edit(std::u16string text);
  // The text as it stands, a paragraph at a time. The pane must not change
  // while the reader is in use.
  std::unique_ptr<PanePieces> Read() const;
  // Puts the cursor at the start of row (counted from 1; the last row when
  // there are fewer), marks the row and scrolls it into view. Nothing is
  // selected, so the next key typed goes in front of the row rather than
  // replacing it; the mark goes once the text changes or the cursor leaves
  // the row.
  void SelectRow(std::size_t row);
  // Where the marked row starts; nothing when no row is marked.
  std::optional<int> MarkedRowStart() const;

  // The place of a position of the document, and the position of a place
  // (a column beyond its row's end, or a row beyond the text's, taken as
  // that end). Columns count the units the document shows: a text's own
  // U+FDD2 to U+FDD4 take one more there (ShowSeparatorsAsStandIns).
  PanePlace PlaceOf(int position) const;
  int PositionOf(PanePlace place) const;
  // The text of the row at a position, as the document shows it.
  QString RowAt(int position) const;

  // The pane's text in code page 932, line breaks as "\n": what the pane
  // hands back, in one piece, for tests and benchmarks.
  std::string Bytes() const;

 private:
  bool grouped_ = false;  // the last text loaded has paragraphs of several rows

 protected:
  // A text's own U+2028 and U+2029 stay characters on the way in and out
  // (ShowSeparatorsAsStandIns).
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void Unmark();
};

}  // namespace tobrin::ui
