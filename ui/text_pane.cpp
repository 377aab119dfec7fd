#include "ui/text_pane.h"

#include <QFile>
#include <QTextDocument>

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/file_error.h"
#include "engine/io/file_source.h"
#include "ui/file_names.h"
#include "ui/platform.h"
#include "ui/shift_jis_text.h"

namespace tobrin::ui {

namespace {

constexpr char kTextTooLargeMessage[] = "文字列の大きさが ﾒﾓ の制限を越えました";

// The size of text once each CR LF is one "\n", as the pane holds it.
std::size_t TextBytesWithNewlines(std::string_view text) {
  std::size_t pairs = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') ++pairs;
  }
  return text.size() - pairs;
}

}  // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {}

void TextPane::LoadFromFile(const QString& path) {
  // Bounded before anything is read: a CR LF text shrinks by at most half
  // when its line ends become "\n", so a larger file cannot fit the pane. A
  // device or FIFO is refused: the window must not block on one.
  std::string bytes;
  try {
    bytes = ReadWholeFile(FileSystemPath(path), 2 * kMaxTextBytes,
                          NonRegularFiles::Refuse);
  } catch (const FileTooLarge&) {
    throw PlatformError(kTextTooLargeMessage);
  } catch (const FileError& error) {
    throw PlatformError(error.what());
  }
  // The document splits lines at CR LF, CR and LF as the program-text rules
  // do, so the bytes up to the first NUL are decoded as they are: a pass and
  // a copy of the whole text fewer than forming ProgramText's "\n" text first.
  const std::string_view text(bytes.data(), std::min(bytes.find('\0'), bytes.size()));
  if (TextBytesWithNewlines(text) > kMaxTextBytes) throw PlatformError(kTextTooLargeMessage);
  const codec::TextEncoding encoding = codec::DetectEncoding(text);
  setPlainText(encoding == codec::TextEncoding::Utf8 ? DecodeUtf8(text) : DecodeShiftJis(text));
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

}  // namespace tobrin::ui
