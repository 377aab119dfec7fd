#include "ui/text_pane.h"

#include <QTextBlock>
#include <QTextDocument>

#include "ui/shift_jis_text.h"

namespace tobrin::ui {

namespace {

// The document's paragraphs, one after the other.
class ParagraphReader : public PaneReader {
 public:
  explicit ParagraphReader(const QTextDocument& document) : block_(document.begin()) {}

  std::optional<std::u16string_view> Next() override {
    if (!block_.isValid()) return std::nullopt;
    text_ = block_.text();
    block_ = block_.next();
    return Units(text_);
  }

 private:
  QTextBlock block_;
  QString text_;  // the last paragraph's, which the view given shows
};

}  // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {}

void TextPane::Load(std::u16string text, std::size_t lineBreaks) {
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

std::unique_ptr<PaneReader> TextPane::Read() const {
  return std::make_unique<ParagraphReader>(*document());
}

void TextPane::SelectRow(std::size_t row) {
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
  qsizetype end = text.indexOf(QChar::LineSeparator, start);
  if (end < 0) end = text.size();
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + static_cast<int>(start));
  cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  centerCursor();
  setFocus();
}

std::string TextPane::Bytes() const {
  // The raw text: toPlainText() would turn no-break spaces into blanks.
  return EncodeShiftJis(document()->toRawText());
}

}  // namespace tobrin::ui
