#include "ui/text_pane.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/error.h"
#include "engine/io/file_source.h"
#include "ui/file_names.h"
#include "ui/platform.h"
#include "ui/shift_jis_text.h"

namespace tobrin::ui {

namespace {

// The size of text once each CR LF is one "\n", as the pane holds it.
std::size_t TextBytesWithNewlines(std::string_view text) {
  std::size_t pairs = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') ++pairs;
  }
  return text.size() - pairs;
}

bool IsLineBreak(char16_t unit) {
  return unit == u'\r' || unit == u'\n' || unit == QChar::LineSeparator ||
         unit == QChar::ParagraphSeparator;
}

// Groups the rows of text, as the pane reads them, so that they take no more
// than maxParagraphs paragraphs: within a group, rows end in a line separator.
// Rows and the characters in them stay as they are.
void GroupRows(QString& text, std::size_t maxParagraphs) {
  const std::u16string_view units = Units(text);
  std::size_t rows = 1;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!IsLineBreak(units[i])) continue;
    if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') ++i;
    ++rows;
  }
  if (rows <= maxParagraphs) return;
  const std::size_t rowsEach = (rows + maxParagraphs - 1) / maxParagraphs;

  // In place: a CR LF becomes one unit, so the text only shrinks.
  char16_t* const data = reinterpret_cast<char16_t*>(text.data());
  const auto size = static_cast<std::size_t>(text.size());
  std::size_t kept = 0;
  std::size_t row = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t unit = data[i];
    if (!IsLineBreak(unit)) {
      data[kept++] = unit;
      continue;
    }
    if (unit == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
    data[kept++] = ++row % rowsEach == 0 ? u'\n' : char16_t{QChar::LineSeparator};
  }
  text.truncate(static_cast<qsizetype>(kept));
}

}  // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {}

void TextPane::LoadFromFile(const QString& path) {
  // Bounded before anything is read: a CR LF text shrinks by at most half
  // when its line ends become "\n", so a larger file cannot fit the pane. A
  // device or FIFO is refused: the window must not block on one.
  const std::string bytes =
      ReadWholeFile(FileSystemPath(path), 2 * kMaxTextBytes, NonRegularFiles::Refuse);
  // The document splits lines at CR LF, CR and LF as the program-text rules
  // do, so the bytes up to the first NUL are decoded as they are: a pass and
  // a copy of the whole text fewer than forming ProgramText's "\n" text first.
  const std::string_view text(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
  if (TextBytesWithNewlines(text) > kMaxTextBytes) throw PlatformError(kTextTooLargeMessage);
  const codec::TextEncoding encoding = codec::DetectEncoding(text);
  QString shown = encoding == codec::TextEncoding::Utf8 ? DecodeUtf8(text) : DecodeShiftJis(text);
  GroupRows(shown, kMaxParagraphs);
  setPlainText(shown);
  encoding_ = encoding;
  loadNotes_ = NotesOnReading(bytes);
}

std::string TextPane::Bytes() const {
  // The raw text: toPlainText() would turn no-break spaces into blanks.
  return EncodeShiftJis(document()->toRawText());
}

ProgramText TextPane::Program() const { return ProgramText::FromBytes(Bytes()); }

std::vector<codec::MissingCharacters> TextPane::MissingCharacters() const {
  return codec::FindMissingCharacters(Units(document()->toRawText()));
}

std::vector<QString> TextPane::RowTexts(const std::vector<std::size_t>& rows) const {
  std::vector<QString> texts(rows.size());
  std::vector<std::size_t> order(rows.size());  // rows by number
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rows[a] < rows[b]; });

  // A paragraph holds one row, or several ended by line separators.
  std::size_t next = 0;  // in order
  std::size_t row = 1;   // the first row of block
  for (QTextBlock block = document()->begin(); block.isValid() && next < order.size();
       block = block.next()) {
    const QString text = block.text();
    qsizetype start = 0;
    for (;;) {
      const qsizetype end = text.indexOf(QChar::LineSeparator, start);
      while (next < order.size() && rows[order[next]] < row) ++next;  // row 0
      while (next < order.size() && rows[order[next]] == row) {
        texts[order[next++]] = text.mid(start, (end < 0 ? text.size() : end) - start);
      }
      ++row;
      if (end < 0) break;
      start = end + 1;
    }
  }
  return texts;
}

}  // namespace tobrin::ui
