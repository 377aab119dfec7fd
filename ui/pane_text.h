#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "codec/text_codec.h"
#include "engine/messages.h"
#include "engine/byte_streams.h"
#include "engine/error.h"
#include "engine/text/line_source.h"
#include "engine/text/reading_notes.h"
#include "ui/form_view.h"

// The text pane's text, without a toolkit: a program file read for the pane
// through the decoding the command line reads with, and the pane's rows read
// back as the conversion's lines. Every front end of the window fills and
// reads its pane through these.
namespace tobrin::ui {

// The largest text the pane takes, in bytes as the pane hands them back
// (code page 932, each line break one byte).
inline constexpr std::size_t kMaxPaneTextBytes = 8 * 1024 * 1024;

// The refusal of a text larger than that.
inline constexpr char kTextTooLargeMessage[] = "文字列の大きさが ﾒﾓ の制限を越えました";

// A program text as the pane shows it.
struct PaneFile {
  std::u16string text;  // its rows, each line break (CR LF, CR, LF) one u'\n'
  std::size_t lineBreaks = 0;
  codec::TextEncoding encoding = codec::TextEncoding::ShiftJis;
  // What the rule made of a text of half-width katakana (DecodingSource::Katakana).
  codec::KatakanaReading katakana = codec::KatakanaReading::None;
  // The file's size up to the NUL that ends the text, the rows, and the
  // lines the conversion will not take whole (by their code page 932 bytes).
  ReadingNotes notes;

  // How the file is written, so that saving the pane writes it the same way.
  bool byteOrderMark = false;     // a UTF-8 text that began with one; every UTF-16 text
  std::string lineBreak;          // its first line break's bytes; the platform's when none
  bool mixedLineBreaks = false;   // not every line break is lineBreak
  bool bytesAfterNul = false;     // the text ends at a NUL with bytes behind it
  bool bytesReplaced = false;     // read as UTF-8 or UTF-16, bytes that are no character became U+FFFD
};

// Reads a program text from source as codec::DecodingSource reads it for the
// command line: Shift_JIS shown byte for byte (EncodeShiftJis gives every
// byte back), UTF-8 and UTF-16 shown as their characters; the text ends at
// its first NUL (of UTF-16, its first U+0000).
// encoding, when given, is the encoding to read it in, whatever it holds.
// Throws what source throws, and FileTooLarge when the text is larger than
// kMaxPaneTextBytes. Bytes the source still holds after a NUL are counted by
// its BytesLeft().
PaneFile ReadPaneText(ByteSource& source, std::optional<codec::TextEncoding> encoding = {});
// The same from a file, refused before it is read when it is not a regular
// file or too large for the pane even were all its line breaks CR LF (in
// UTF-16, four bytes for the pane's one).
PaneFile ReadPaneFile(const std::string& path, std::optional<codec::TextEncoding> encoding = {});

// A pane whose file would not open again: its text larger than
// kMaxPaneTextBytes, or its bytes more than ReadPaneFile takes. Refused with
// the words an open refuses it with.
class PaneTooLarge : public FileTooLarge {
 public:
  explicit PaneTooLarge(std::size_t bytes) : FileTooLarge(kTextTooLargeMessage), bytes_(bytes) {}
  // The size refused: the text's as the limit counts it, or the file's
  // when the text fits and the file does not.
  std::size_t Bytes() const { return bytes_; }

 private:
  std::size_t bytes_;
};

// The pane's rows as a file's bytes, written as the file read into pane was:
// its encoding, byte order mark and line break; a last row ends with a line
// break when the pane's does. A Shift_JIS text gives back every byte it was
// read from. Throws PaneTooLarge rather than give a file that would not open.
std::string PaneFileBytes(PanePieces& pieces, const PaneFile& form);

// How a text typed into the pane, with no file behind it, is written: in
// Shift_JIS, the board's code page, unless it holds characters that code
// page lacks (then UTF-8), with the platform's line breaks.
PaneFile FormForNewText(PanePieces& pieces);

// Whether the pane holds any character at all.
bool PaneHoldsText(PanePieces& pieces);

// Whether the pane's text holds character (a unit of the BMP).
bool PaneHolds(PanePieces& pieces, char16_t character);

// A toolkit that breaks lines at U+2028 and paragraphs at U+2029 (Qt's
// document does) shows a text's own ones as stand-ins instead, noncharacters
// that no text exchanges: U+FDD2 for U+2028, U+FDD3 for U+2029. A text's own
// U+FDD2, U+FDD3 and U+FDD4 are shown behind a U+FDD4, so that every text
// comes back exactly. (Qt's document keeps U+FDD0 and U+FDD1 for frames.)
inline constexpr char16_t kLineSeparatorStandIn = u'\uFDD2';
inline constexpr char16_t kParagraphSeparatorStandIn = u'\uFDD3';
inline constexpr char16_t kStandInEscape = u'\uFDD4';

// text as such a pane shows it.
void ShowSeparatorsAsStandIns(std::u16string& text);
// Whether shown holds anything TakeBackStandIns changes.
bool HoldsStandInsOrLineSeparators(std::u16string_view shown);
// The pane's text from what such a pane shows: the stand-ins back to the
// characters they stand for, and the toolkit's own U+2028 (a line it breaks
// within a paragraph, as the user sees it) a line break, u'\n'.
std::u16string TakeBackStandIns(std::u16string_view shown);

// The rows of the pane, whatever the pieces its toolkit hands over: CR LF,
// CR and LF each end a row, and so does the end of a piece.
class PaneRowReader {
 public:
  explicit PaneRowReader(PanePieces& pieces) : pieces_(pieces) {}
  PaneRowReader(const PaneRowReader&) = delete;
  PaneRowReader& operator=(const PaneRowReader&) = delete;

  // The next row, without its line break, valid until the next call; nothing
  // after the last. The empty row behind a last line break is no row.
  std::optional<std::u16string_view> Next();
  // The line breaks passed so far.
  std::size_t LineBreaks() const { return lineBreaks_; }

 private:
  // Takes the next piece; false when there is none.
  bool NextPiece();

  PanePieces& pieces_;
  std::u16string_view piece_;
  std::size_t pos_ = 0;          // where the next row starts in piece_
  bool started_ = false;
  bool ended_ = false;
  bool pieceUsed_ = false;       // the last row ran to the end of piece_
  bool crEndsPiece_ = false;     // a CR ended the last row and piece_: with the piece's end one line break
  std::size_t lineBreaks_ = 0;
};

// The pane's rows as the conversion reads a program text: each row is
// encoded to code page 932 and cut to its first 4096 bytes, and the text ends
// at its first NUL. A row with characters the code page lacks (written as
// "?") is told as the run converts it (TellRow).
class PaneLineSource : public LineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;

  explicit PaneLineSource(PanePieces& pieces) : rows_(pieces) {}

  std::optional<std::string_view> NextLine() override;
  std::size_t CutBytes() const override { return cutBytes_; }
  std::size_t BytesAfterNul() const override { return bytesAfterNul_; }
  void TellRow(std::size_t row, MessageSink& messages) override;

 private:
  PaneRowReader rows_;
  std::string line_;     // the last row's bytes
  std::string missing_;  // the characters the last row lacks, UTF-8
  std::size_t row_ = 0;
  bool ended_ = false;
  std::size_t cutBytes_ = 0;
  std::size_t bytesAfterNul_ = 0;
};

// Whether the pane holds a line to convert (a text of one line break holds one).
bool PaneHasLines(PanePieces& pieces);

}  // namespace tobrin::ui
