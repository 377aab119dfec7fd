#include "ui/text_pane.h"

#include <QFile>
#include <QTextDocument>

#include <utility>

#include "engine/file_error.h"
#include "engine/io/file_source.h"
#include "ui/file_names.h"
#include "ui/platform.h"
#include "ui/shift_jis_text.h"

namespace tobrin::ui {

namespace {

constexpr char kTextTooLargeMessage[] = "文字列の大きさが ﾒﾓ の制限を越えました";

}  // namespace

TextPane::TextPane(QWidget* parent) : QPlainTextEdit(parent) {}

void TextPane::LoadFromFile(const QString& path) {
  // Bounded before anything is read: a CR LF text shrinks by at most half
  // when its line ends become "\n", so a larger file cannot fit the pane. A
  // device or FIFO is refused: the window must not block on one.
  std::string bytes;
  try {
    bytes = ReadWholeFile(FileSystemPath(path), 2 * kMaxTextBytes,
                          SpecialFiles::Refuse);
  } catch (const FileTooLarge&) {
    throw PlatformError(kTextTooLargeMessage);
  } catch (const FileError& error) {
    throw PlatformError(error.what());
  }
  const ProgramText program = ProgramText::FromBytes(bytes);
  if (program.Text().size() > kMaxTextBytes) throw PlatformError(kTextTooLargeMessage);
  const codec::TextEncoding encoding = codec::DetectEncoding(program.Text());
  setPlainText(encoding == codec::TextEncoding::Utf8 ? DecodeUtf8(program.Text())
                                                     : DecodeShiftJis(program.Text()));
  encoding_ = encoding;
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
