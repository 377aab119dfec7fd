#include "ui/pane_widget.h"

#include <algorithm>

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <climits>

#include "codec/text_codec.h"
#include "ui/pane_text.h"
#include "ui/shift_jis_text.h"

namespace tobrin::ui {

namespace {

// The document's paragraphs, one after the other.
class ParagraphReader : public PanePieces {
 public:
  explicit ParagraphReader(const QTextDocument& document) : block_(document.begin()) {}

  std::optional<std::u16string_view> Next() override {
    if (!block_.isValid()) return std::nullopt;
    text_ = block_.text();
    block_ = block_.next();
    if (!HoldsStandInsOrLineSeparators(Units(text_))) return Units(text_);
    taken_ = TakeBackStandIns(Units(text_));
    return taken_;
  }

 private:
  QTextBlock block_;
  QString text_;         // the last paragraph's, which the view given shows
  std::u16string taken_;  // the same with its stand-ins and line separators taken back
};

// The text as the pane shows it, from the text itself: U+2028 and U+2029
// are characters, which the document would take for breaks.
QString Shown(const QString& text) {
  std::u16string units(Units(text));
  ShowSeparatorsAsStandIns(units);
  return QString::fromStdU16String(units);
}

}  // namespace

PaneWidget::PaneWidget(QWidget* parent) : QPlainTextEdit(parent) {
  // A marked row is where a report row led; once the user edits or moves
  // on, the mark has done its work.
  connect(this, &QPlainTextEdit::textChanged, this, &PaneWidget::Unmark);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    if (!marks.isEmpty() && marks.front().cursor.block() != textCursor().block()) Unmark();
  });
}

void PaneWidget::Unmark() {
  if (!extraSelections().isEmpty()) setExtraSelections({});
}

std::optional<int> PaneWidget::MarkedRowStart() const {
  const QList<QTextEdit::ExtraSelection> marks = extraSelections();
  if (marks.isEmpty()) return std::nullopt;
  return marks.front().cursor.position();
}

namespace {

// The text as the document shows it: its own line and paragraph separators
// as stand-ins, so that the document's U+2028 are the breaks it shows
// alone; and its rows grouped, when there are too many for a paragraph
// each: within a group, rows end in a line separator. Rows and the
// characters in them stay as they are. Whether they were grouped.
bool MakeShowable(std::u16string& text, std::size_t lineBreaks) {
  ShowSeparatorsAsStandIns(text);
  const std::size_t rows = lineBreaks + 1;
  if (rows <= PaneWidget::kMaxParagraphs) return false;
  const std::size_t rowsEach = (rows + PaneWidget::kMaxParagraphs - 1) / PaneWidget::kMaxParagraphs;
  std::size_t row = 0;
  for (char16_t& unit : text) {
    if (unit == u'\n' && ++row % rowsEach != 0) unit = u'\u2028';  // QChar::LineSeparator
  }
  return true;
}

// The text, without a copy: the document copies what it takes.
QString Viewed(const std::u16string& text) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

void PaneWidget::Load(std::u16string text, std::size_t lineBreaks) {
  grouped_ = MakeShowable(text, lineBreaks);
  setPlainText(Viewed(text));
}

void PaneWidget::Edit(std::u16string text) {
  // The undo may bring a grouped text back: once grouped, the document is
  // read as one that may be.
  grouped_ |= MakeShowable(text, static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')));
  // One edit of the document, which its undo takes back whole.
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(Viewed(text));
  cursor.endEditBlock();
}

std::unique_ptr<PanePieces> PaneWidget::Read() const {
  return std::make_unique<ParagraphReader>(*document());
}

void PaneWidget::SelectRow(std::size_t row) {
  // A paragraph holds one row, or several ended by line separators.
  QTextBlock block = document()->firstBlock();
  std::size_t first = 1;  // the paragraph's first row
  for (; block.next().isValid(); block = block.next()) {
    const auto rows = static_cast<std::size_t>(block.text().count(QChar::LineSeparator)) + 1;
    if (row < first + rows) break;
    first += rows;
  }
  const QString text = block.text();
  qsizetype start = 0;
  for (std::size_t at = first; at < row; ++at) {
    const qsizetype separator = text.indexOf(QChar::LineSeparator, start);
    if (separator < 0) break;
    start = separator + 1;
  }
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + static_cast<int>(start));
  Unmark();
  setTextCursor(cursor);
  // The whole width of the row's line, from a cursor without a selection:
  // the line it is on, a grouped row's own line alone.
  QTextEdit::ExtraSelection mark;
  mark.cursor = cursor;
  mark.format.setBackground(palette().color(QPalette::Inactive, QPalette::Highlight).lighter(170));
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  setExtraSelections({mark});
  centerCursor();
  setFocus();
}

PanePlace PaneWidget::PlaceOf(int position) const {
  const QTextBlock block = document()->findBlock(position);
  const int inBlock = position - block.position();
  // A paragraph a row, unless rows were grouped.
  if (!grouped_) return {static_cast<std::size_t>(block.blockNumber()) + 1, static_cast<std::size_t>(inBlock)};
  std::size_t row = 1;
  for (QTextBlock before = document()->firstBlock(); before.isValid() && before != block; before = before.next()) {
    row += static_cast<std::size_t>(before.text().count(QChar::LineSeparator)) + 1;
  }
  const QString text = block.text().left(inBlock);
  const qsizetype separator = text.lastIndexOf(QChar::LineSeparator);
  row += static_cast<std::size_t>(text.count(QChar::LineSeparator));
  return {row, static_cast<std::size_t>(inBlock - (separator + 1))};
}

int PaneWidget::PositionOf(PanePlace place) const {
  if (place.row == 0) return 0;
  QTextBlock block;
  qsizetype start = 0;
  qsizetype end = 0;
  if (!grouped_) {
    block = document()->findBlockByNumber(static_cast<int>(std::min<std::size_t>(place.row - 1, INT_MAX)));
    if (!block.isValid()) return document()->characterCount() - 1;
    end = block.text().size();
  } else {
    // As SelectRow finds a row.
    block = document()->firstBlock();
    std::size_t first = 1;
    for (; block.next().isValid(); block = block.next()) {
      const auto rows = static_cast<std::size_t>(block.text().count(QChar::LineSeparator)) + 1;
      if (place.row < first + rows) break;
      first += rows;
    }
    const QString text = block.text();
    for (std::size_t at = first; at < place.row; ++at) {
      const qsizetype separator = text.indexOf(QChar::LineSeparator, start);
      if (separator < 0) return block.position() + static_cast<int>(text.size());
      start = separator + 1;
    }
    end = text.indexOf(QChar::LineSeparator, start);
    if (end < 0) end = text.size();
  }
  const qsizetype column = std::min<qsizetype>(static_cast<qsizetype>(std::min<std::size_t>(place.column, INT_MAX)),
                                               end - start);
  return block.position() + static_cast<int>(start + column);
}

QString PaneWidget::RowAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  const QString text = block.text();
  if (!grouped_) return text;
  const int inBlock = position - block.position();
  const qsizetype start = text.left(inBlock).lastIndexOf(QChar::LineSeparator) + 1;
  qsizetype end = text.indexOf(QChar::LineSeparator, inBlock);
  if (end < 0) end = text.size();
  return text.mid(start, end - start);
}

std::string PaneWidget::Bytes() const {
  // The paragraphs as the reader hands them back (the raw text, which
  // toPlainText() is not: it turns no-break spaces into blanks).
  ParagraphReader reader(*document());
  std::u16string text;
  for (bool first = true; const std::optional<std::u16string_view> piece = reader.Next(); first = false) {
    if (!first) text += u'\n';
    text += *piece;
  }
  return codec::EncodeShiftJis(text);
}

QMimeData* PaneWidget::createMimeDataFromSelection() const {
  // What is copied or dragged out holds the characters, not their stand-ins.
  auto* data = new QMimeData;
  data->setText(QString::fromStdU16String(TakeBackStandIns(Units(textCursor().selection().toPlainText()))));
  return data;
}

void PaneWidget::insertFromMimeData(const QMimeData* source) {
  // What is pasted or dropped is shown as a file's text is: its line and
  // paragraph separators are characters too.
  if (!source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
  QMimeData shown;
  shown.setText(Shown(source->text()));
  QPlainTextEdit::insertFromMimeData(&shown);
}

}  // namespace tobrin::ui
