#include "ui/pane_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "codec/decoding_source.h"
#include "engine/io/file_source.h"

namespace tobrin::ui {

namespace {

// Counts the bytes a source gives before the decoding sees them, and finds
// its first NUL: the report names the file's own bytes.
class CountedSource : public ByteSource {
 public:
  explicit CountedSource(ByteSource& source) : source_(source) {}

  std::size_t Read(char* buffer, std::size_t count) override {
    const std::size_t read = source_.Read(buffer, count);
    if (first_.size() < kFirstBytes) first_.append(buffer, std::min(read, kFirstBytes - first_.size()));
    if (nul_ == std::string::npos) {
      if (const auto* nul = static_cast<const char*>(std::memchr(buffer, '\0', read))) {
        nul_ = read_ + static_cast<std::size_t>(nul - buffer);
      }
    }
    read_ += read;
    return read;
  }
  std::size_t BytesLeft() const override { return source_.BytesLeft(); }

  // The source's bytes, those not read included.
  std::size_t Total() const { return read_ + source_.BytesLeft(); }
  std::size_t Nul() const { return nul_; }
  // Whether the source began with bytes.
  bool BeganWith(std::string_view bytes) const { return first_.starts_with(bytes); }

 private:
  ByteSource& source_;
  static constexpr std::size_t kFirstBytes = 3;  // a byte order mark's
  std::string first_;  // the source's first bytes
  std::size_t read_ = 0;
  std::size_t nul_ = std::string::npos;
};

// A source whose first bytes are read ahead, to be looked at, and then
// handed on first.
class ReadAheadSource : public ByteSource {
 public:
  ReadAheadSource(ByteSource& source, std::size_t count) : source_(source) {
    char buffer[8];
    while (first_.size() < count) {
      const std::size_t read = source_.Read(buffer, std::min(sizeof buffer, count - first_.size()));
      if (read == 0) break;
      first_.append(buffer, read);
    }
  }

  std::size_t Read(char* buffer, std::size_t count) override {
    if (handed_ == first_.size()) return source_.Read(buffer, count);
    const std::size_t n = std::min(count, first_.size() - handed_);
    std::memcpy(buffer, first_.data() + handed_, n);
    handed_ += n;
    return n;
  }
  std::size_t BytesLeft() const override { return first_.size() - handed_ + source_.BytesLeft(); }

  std::string_view First() const { return first_; }

 private:
  ByteSource& source_;
  std::string first_;
  std::size_t handed_ = 0;
};

constexpr std::size_t kBlockSize = 256 * 1024;

// A CR LF text shrinks by at most half when its line ends become one byte,
// so a larger file cannot fit the pane; in UTF-16, where a CR LF is four
// bytes, by at most three quarters (behind the two bytes of its mark).
constexpr std::size_t kMaxFileBytes = 2 * kMaxPaneTextBytes;
constexpr std::size_t kUtf16Mark = codec::kUtf16LeBom.size();
constexpr std::size_t kMaxUtf16FileBytes = 2 * kMaxFileBytes + kUtf16Mark;

// The size of text once each CR LF is one line break, as the pane holds it.
std::size_t BytesWithOneByteBreaks(std::string_view text) {
  std::size_t pairs = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 < text.size() && text[cr + 1] == '\n') ++pairs;
  }
  return text.size() - pairs;
}

// U+2028 and U+2029 are characters of the text: a file's line breaks are
// those the conversion reads.
bool IsLineBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// Appends units to text with each line break (CR LF, CR, LF) one u'\n'; afterCr carries a CR at the end of units to the next call, whose
// LF then belongs to it. Returns how many line breaks were appended.
std::size_t AppendWithOneUnitBreaks(std::u16string& text, std::u16string_view units, bool& afterCr) {
  if (units.empty()) return 0;
  std::size_t breaks = 0;
  std::size_t i = 0;
  if (afterCr && units.front() == u'\n') i = 1;
  afterCr = false;
  while (i < units.size()) {
    std::size_t end = i;
    while (end < units.size() && !IsLineBreak(units[end])) ++end;
    text.append(units.substr(i, end - i));
    if (end == units.size()) break;
    text.push_back(u'\n');
    ++breaks;
    i = end + 1;
    if (units[end] == u'\r') {
      if (i == units.size()) {
        afterCr = true;
      } else if (units[i] == u'\n') {
        ++i;
      }
    }
  }
  return breaks;
}

std::size_t FindLineBreak(std::u16string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (IsLineBreak(text[i])) return i;
  }
  return text.size();
}

// The bytes of text's first line break (the platform's when it has none),
// and whether any other line break differs from it.
std::pair<std::string, bool> LineBreakForm(std::string_view text) {
  std::string first;
  bool mixed = false;
  for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
       i = text.find_first_of("\r\n", i + 1)) {
    const bool pair = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    const std::string_view lineBreak = text.substr(i, pair ? 2 : 1);
    if (first.empty()) {
      first = lineBreak;
    } else if (lineBreak != first) {
      mixed = true;
      break;
    }
    if (pair) ++i;
  }
#ifdef _WIN32
  if (first.empty()) first = "\r\n";
#else
  if (first.empty()) first = "\n";
#endif
  return {first, mixed};
}

}  // namespace

PaneFile ReadPaneText(ByteSource& source, std::optional<codec::TextEncoding> encoding) {
  CountedSource file(source);
  // Read as Shift_JIS, the file's bytes pass as they are.
  std::optional<codec::DecodingSource> decoding;
  if (encoding != codec::TextEncoding::ShiftJis) {
    decoding.emplace(file, encoding == codec::TextEncoding::Utf8, true);
  }
  ByteSource& reader = decoding ? static_cast<ByteSource&>(*decoding) : file;

  // The code page 932 bytes up to the first NUL, as the conversion would read
  // them from the file. No text of more bytes fits the pane.
  std::string bytes;
  bytes.reserve(std::min(source.BytesLeft(), 2 * kMaxPaneTextBytes));
  const auto block = std::make_unique_for_overwrite<char[]>(kBlockSize);
  for (;;) {
    const std::size_t read = reader.Read(block.get(), kBlockSize);
    if (read == 0) break;
    const auto* nul = static_cast<const char*>(std::memchr(block.get(), '\0', read));
    bytes.append(block.get(), nul ? static_cast<std::size_t>(nul - block.get()) : read);
    if (nul) break;
    if (bytes.size() > 2 * kMaxPaneTextBytes) throw FileTooLarge(kTextTooLargeMessage);
  }
  if (BytesWithOneByteBreaks(bytes) > kMaxPaneTextBytes) throw FileTooLarge(kTextTooLargeMessage);

  PaneFile pane;
  pane.encoding = decoding ? decoding->Encoding() : codec::TextEncoding::ShiftJis;
  pane.katakana = decoding ? decoding->Katakana() : codec::KatakanaReading::None;
  const bool utf16 = codec::IsUtf16(pane.encoding);
  pane.notes = NotesOnReading(bytes);
  std::tie(pane.lineBreak, pane.mixedLineBreaks) = LineBreakForm(bytes);
  pane.byteOrderMark =
      utf16 || (pane.encoding == codec::TextEncoding::Utf8 && file.BeganWith(codec::kUtf8Bom));
  // Where the text ends in the file: at its first NUL byte, or at a UTF-16
  // text's first U+0000, two bytes.
  const std::size_t nul = utf16 ? decoding->NulUnitAt() : file.Nul();
  const std::size_t nulBytes = utf16 ? 2 : 1;
  pane.bytesAfterNul = nul != std::string::npos && file.Total() > nul + nulBytes;
  pane.notes.bytes = nul == std::string::npos ? file.Total() : nul;
  if (pane.bytesAfterNul) {
    pane.notes.warnings.push_back({{std::max<std::size_t>(pane.notes.rows, 1), std::nullopt},
                                   WarningKind::EndsAtNul,
                                   EndsAtNulWarning(file.Total() - nul - nulBytes)});
  }

  bool afterCr = false;
  if (pane.encoding != codec::TextEncoding::ShiftJis) {
    // The ASCII bytes handed on before the text showed itself UTF-8 (none
    // before a UTF-16 text's mark), then its characters as read.
    const std::u16string ascii(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(decoding->AsciiBytes()));
    bytes.clear();
    bytes.shrink_to_fit();
    const std::u16string characters = decoding->TakeCharacters();
    pane.bytesReplaced = decoding->Replaced() > 0;
    pane.text.reserve(ascii.size() + characters.size());
    pane.lineBreaks = AppendWithOneUnitBreaks(pane.text, ascii, afterCr);
    pane.lineBreaks += AppendWithOneUnitBreaks(pane.text, characters, afterCr);
    return pane;
  }
  // A piece at a time, each ending behind a line break where it can: a CR or
  // LF byte is never the second of a pair, so the pieces decode as the whole.
  pane.text.reserve(bytes.size());
  const auto units = std::make_unique_for_overwrite<char16_t[]>(2 * kBlockSize);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    std::size_t size = rest.size();
    if (size > kBlockSize) {
      const std::size_t lastBreak = rest.substr(0, kBlockSize).find_last_of("\r\n");
      size = lastBreak != std::string_view::npos
                 ? lastBreak + 1
                 : std::min(rest.find_first_of("\r\n", kBlockSize), rest.size());
    }
    std::unique_ptr<char16_t[]> longLine;  // a line longer than a piece, whole
    if (size > kBlockSize) longLine = std::make_unique_for_overwrite<char16_t[]>(2 * size);
    char16_t* const out = longLine ? longLine.get() : units.get();
    const std::size_t decoded = codec::DecodeShiftJis(rest.substr(0, size), out);
    pane.lineBreaks += AppendWithOneUnitBreaks(pane.text, std::u16string_view(out, decoded), afterCr);
    rest.remove_prefix(size);
  }
  return pane;
}

PaneFile ReadPaneFile(const std::string& path, std::optional<codec::TextEncoding> encoding) {
  // A device or FIFO is refused: the window must not block on one.
  FileSource file(path, kMaxUtf16FileBytes, NonRegularFiles::Refuse);
  ReadAheadSource read(file, kUtf16Mark);
  if (read.BytesLeft() > kMaxFileBytes && (encoding || !codec::Utf16ByMark(read.First()))) {
    throw TooLarge(path, kMaxFileBytes);
  }
  return ReadPaneText(read, encoding);
}

std::string PaneFileBytes(PanePieces& pieces, const PaneFile& form) {
  const bool utf8 = form.encoding == codec::TextEncoding::Utf8;
  const bool utf16 = codec::IsUtf16(form.encoding);
  std::string bytes;
  if (utf8 && form.byteOrderMark) bytes = codec::kUtf8Bom;
  if (utf16) bytes = codec::ByteOrderMark(form.encoding);
  // The line break's bytes are ASCII: in UTF-16 each is a unit.
  const std::string lineBreak =
      utf16 ? codec::EncodeUtf16(std::u16string(form.lineBreak.begin(), form.lineBreak.end()),
                                 form.encoding)
            : form.lineBreak;
  // What the file would be read back as, measured as ReadPaneText measures
  // it: code page 932, each line break one byte. Past the limit the bytes
  // are no longer kept, only measured, to say by how much.
  std::size_t paneBytes = 0;
  PaneRowReader rows(pieces);
  std::size_t count = 0;
  while (const std::optional<std::u16string_view> row = rows.Next()) {
    const bool fits = paneBytes <= kMaxPaneTextBytes;
    if (count++ > 0) {
      ++paneBytes;
      if (fits) bytes += lineBreak;
    }
    if (!utf8 && !utf16) {
      const std::string rowBytes = codec::EncodeShiftJis(*row);
      paneBytes += rowBytes.size();
      if (fits) bytes += rowBytes;
      continue;
    }
    paneBytes += codec::EncodeShiftJis(*row).size();
    if (fits) bytes += utf16 ? codec::EncodeUtf16(*row, form.encoding) : codec::EncodeUtf8(*row);
  }
  // A line break behind the last row, when the pane has one there.
  if (count > 0 && rows.LineBreaks() >= count) {
    ++paneBytes;
    bytes += lineBreak;
  }
  if (paneBytes > kMaxPaneTextBytes) throw PaneTooLarge(paneBytes);
  // A UTF-16 file is known by its mark; any other is refused by its size
  // before it is read (ReadPaneFile).
  if (bytes.size() > (utf16 ? kMaxUtf16FileBytes : kMaxFileBytes)) throw PaneTooLarge(bytes.size());
  return bytes;
}

PaneFile FormForNewText(PanePieces& pieces) {
  PaneFile form;
  form.lineBreak = LineBreakForm({}).first;
  PaneRowReader rows(pieces);
  while (const std::optional<std::u16string_view> row = rows.Next()) {
    if (!codec::FindMissingCharacters(*row, 1).empty()) {
      form.encoding = codec::TextEncoding::Utf8;
      break;
    }
  }
  return form;
}

bool PaneHoldsText(PanePieces& pieces) {
  while (const std::optional<std::u16string_view> piece = pieces.Next()) {
    if (!piece->empty()) return true;
  }
  return false;
}

bool PaneHolds(PanePieces& pieces, char16_t character) {
  while (const std::optional<std::u16string_view> piece = pieces.Next()) {
    if (piece->find(character) != std::u16string_view::npos) return true;
  }
  return false;
}

namespace {

bool IsStandIn(char16_t unit) { return unit >= kLineSeparatorStandIn && unit <= kStandInEscape; }

}  // namespace

void ShowSeparatorsAsStandIns(std::u16string& text) {
  // Nearly every text holds none of them: one pass that finds none.
  const auto first = std::find_if(text.begin(), text.end(), [](char16_t unit) {
    return unit >= u'\u2028' && (unit <= u'\u2029' || IsStandIn(unit));
  });
  if (first == text.end()) return;
  const auto from = static_cast<std::size_t>(first - text.begin());
  // The stand-ins themselves (no text exchanges them) take room for their escape.
  if (std::any_of(first, text.end(), IsStandIn)) {
    std::u16string shown(text, 0, from);
    shown.reserve(text.size() + 16);
    for (std::size_t i = from; i < text.size(); ++i) {
      if (IsStandIn(text[i])) shown += kStandInEscape;
      shown += text[i];
    }
    text = std::move(shown);
  }
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == u'\u2028') {
      text[i] = kLineSeparatorStandIn;
    } else if (text[i] == u'\u2029') {
      text[i] = kParagraphSeparatorStandIn;
    }
  }
}

bool HoldsStandInsOrLineSeparators(std::u16string_view shown) {
  return std::any_of(shown.begin(), shown.end(),
                     [](char16_t unit) { return unit == u'\u2028' || IsStandIn(unit); });
}

std::u16string TakeBackStandIns(std::u16string_view shown) {
  // In place: no unit gives more than one back.
  std::u16string text(shown);
  std::size_t length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit == u'\u2028') {
      unit = u'\n';
    } else if (unit == kLineSeparatorStandIn) {
      unit = u'\u2028';
    } else if (unit == kParagraphSeparatorStandIn) {
      unit = u'\u2029';
    } else if (unit == kStandInEscape && i + 1 < text.size() && IsStandIn(text[i + 1])) {
      unit = text[++i];
    }  // else itself, an escape alone (edits can leave one) too
    text[length++] = unit;
  }
  text.resize(length);
  return text;
}

bool PaneRowReader::NextPiece() {
  const std::optional<std::u16string_view> piece = pieces_.Next();
  if (!piece) {
    ended_ = true;
    return false;
  }
  if (started_ && !crEndsPiece_) ++lineBreaks_;  // the end of the piece before
  started_ = true;
  crEndsPiece_ = false;
  piece_ = *piece;
  pos_ = 0;
  return true;
}

std::optional<std::u16string_view> PaneRowReader::Next() {
  if (ended_) return std::nullopt;
  if ((!started_ || pieceUsed_) && !NextPiece()) return std::nullopt;
  pieceUsed_ = false;
  for (;;) {
    const std::size_t end = FindLineBreak(piece_, pos_);
    if (end < piece_.size()) {
      const std::u16string_view row = piece_.substr(pos_, end - pos_);
      pos_ = end + 1;
      ++lineBreaks_;
      if (piece_[end] == u'\r') {
        if (pos_ < piece_.size() && piece_[pos_] == u'\n') {
          ++pos_;
        } else if (pos_ == piece_.size()) {
          crEndsPiece_ = true;
        }
      }
      return row;
    }
    // The row runs to the end of the piece, which ends it.
    const std::u16string_view row = piece_.substr(pos_);
    pos_ = piece_.size();
    if (row.empty()) {
      // Behind a CR at the piece's end nothing stands; behind the last line
      // break no row. Either way the next piece decides.
      const bool afterCr = crEndsPiece_;
      if (!NextPiece()) return std::nullopt;
      if (afterCr) continue;
      return row;
    }
    pieceUsed_ = true;  // its text is the row's until the next call
    return row;
  }
}

std::optional<std::string_view> PaneLineSource::NextLine() {
  if (ended_) return std::nullopt;
  const std::optional<std::u16string_view> row = rows_.Next();
  if (!row) {
    ended_ = true;
    return std::nullopt;
  }
  const std::size_t nul = row->find(u'\0');
  const std::u16string_view text = row->substr(0, nul);
  ++row_;
  codec::EncodedShiftJis encoded = codec::EncodeShiftJisNotingMissing(text, row_);
  line_ = std::move(encoded.bytes);
  missing_.clear();
  for (const codec::MissingCharacters& missing : encoded.missing) missing_ += missing.characters;
  if (nul != std::u16string_view::npos) {
    // The text ends here, as a file's does: what follows is counted, not read.
    ended_ = true;
    std::size_t after = codec::EncodeShiftJis(row->substr(nul + 1)).size();
    while (const std::optional<std::u16string_view> rest = rows_.Next()) {
      after += codec::EncodeShiftJis(*rest).size();
    }
    // Each row before this one ended at a line break; every later one is
    // behind the NUL.
    bytesAfterNul_ = after + rows_.LineBreaks() - (row_ - 1);
    if (text.empty()) return std::nullopt;
  }
  const std::size_t kept = std::min(line_.size(), kMaxLineBytes);
  cutBytes_ = line_.size() - kept;
  return std::string_view(line_.data(), kept);
}

void PaneLineSource::TellRow(std::size_t row, MessageSink& messages) {
  if (missing_.empty()) return;
  messages.Warn({{row, std::nullopt}, WarningKind::MissingCharacter, MissingCharactersMessage(missing_)});
}

bool PaneHasLines(PanePieces& pieces) {
  PaneRowReader rows(pieces);
  const std::optional<std::u16string_view> first = rows.Next();
  return first && !first->starts_with(u'\0');
}

}  // namespace tobrin::ui
