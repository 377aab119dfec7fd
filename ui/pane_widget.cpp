#include "ui/pane_widget.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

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

void PaneWidget::Load(std::u16string text, std::size_t lineBreaks) {
  // The text's own line and paragraph separators as stand-ins, so that the
  // document's U+2028 are the breaks it shows alone.
  ShowSeparatorsAsStandIns(text);
  // Grouped rows, when there are too many for a paragraph each: within a
  // group, rows end in a line separator. Rows and the characters in them
  // stay as they are.
  const std::size_t rows = lineBreaks + 1;
  if (rows > kMaxParagraphs) {
    const std::size_t rowsEach = (rows + kMaxParagraphs - 1) / kMaxParagraphs;
    std::size_t row = 0;
    for (char16_t& unit : text) {
      if (unit == u'\n' && ++row % rowsEach != 0) unit = u'\u2028';  // QChar::LineSeparator
    }
  }
  // Without a copy: the document copies what it takes, and text outlives
  // the call.
  setPlainText(QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                    static_cast<qsizetype>(text.size())));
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
