#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "codec/text_codec.h"
#include "engine/byte_streams.h"

namespace tobrin::codec {

// A program text read from source as the code page 932 bytes the conversion
// takes. A Shift_JIS text passes through as it is read, a block at a time; a
// UTF-8 text is read whole (up to its first NUL, which is handed on too),
// since one byte anywhere could make it Shift_JIS, and then encoded a piece
// at a time as it is read on. By DetectEncoding's rule, ASCII bytes
// are the same in both, so a text is handed on up to its first other byte
// before it is known which it is; from there bytes are held while they are
// valid UTF-8, and a Shift_JIS text shows that within its first character.
// A text that starts with a UTF-16 byte order mark is known by it: read
// whole up to its first U+0000 (handed on as a NUL), and encoded as UTF-8 is.
class DecodingSource : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // A UTF-8 text is encoded in pieces of about this many bytes: small
  // enough that the memory for their characters and bytes is used again,
  // not mapped afresh for each.
  static constexpr std::size_t kEncodePiece = 16 * 1024;

  // forceUtf8 reads the text as UTF-8 whatever it holds. keepCharacters is
  // for a reader that shows the text rather than converting it (the window's
  // pane): the characters of a UTF-8 text are kept as read (TakeCharacters),
  // those code page 932 lacks or spells otherwise included.
  explicit DecodingSource(ByteSource& source, bool forceUtf8 = false, bool keepCharacters = false);
  // A text read in the encoding forced, whatever it holds: Utf8, or UTF-16
  // in the order of its byte order mark, or without one in forced's.
  DecodingSource(ByteSource& source, TextEncoding forced);

  // Throws what source throws.
  std::size_t Read(char* buffer, std::size_t count) override;
  // What is read but not handed on, and what the source still holds. Behind
  // the NUL of a UTF-8 (or UTF-16) text, the bytes of the source, not encoded.
  std::size_t BytesLeft() const override {
    // Of a text being encoded, the bytes from its next piece on; those
    // behind its NUL are afterNul_.
    const std::size_t held =
        state_ == State::Encoding ? held_.size() - encodeAt_ - afterNul_ : held_.size();
    return pending_.size() - pendingPos_ + held + afterNul_ + source_.BytesLeft();
  }

  // The encoding the text is read in: Shift_JIS until UTF-8 or UTF-16 is found.
  TextEncoding Encoding() const { return encoding_; }
  // Once the text is read: whether the rule found it valid UTF-8 with every
  // byte beyond ASCII a half-width katakana of Shift_JIS, and which way it
  // read it (ReadKatakana). None for a text read in an encoding forced.
  KatakanaReading Katakana() const { return katakana_; }
  // Of a UTF-16 text once read: where its first U+0000 stands in the source,
  // in bytes from the start; npos when it has none.
  std::size_t NulUnitAt() const { return nulUnitAt_; }
  // The rows of a UTF-8 or UTF-16 text with characters code page 932 lacks, counted
  // from the text's first line; known for every row handed on.
  const std::vector<MissingCharacters>& Missing() const { return missing_; }
  // Once a UTF-8 or UTF-16 text is read, with keepCharacters: its characters
  // behind the first AsciiBytes() bytes handed on, which are ASCII and so the
  // same characters in either encoding (none of a UTF-16 text). Empty for a
  // Shift_JIS text.
  std::u16string TakeCharacters() { return std::move(characters_); }
  std::size_t AsciiBytes() const { return asciiBytes_; }
  // With keepCharacters, once the text is read: how many of its U+FFFD stand
  // for bytes that are no character (a U+FFFD the text holds is not counted).
  std::size_t Replaced() const { return replaced_; }

 private:
  enum class State { Undecided, Passing, Encoding, Finished };

  // Reads the next block and hands on what can be handed on, or decides.
  void Advance();
  // Reads a block behind held_; false at the end of the source.
  bool ReadBlock();
  // Reads the whole text into held_, to be handed on as UTF-8.
  void TakeAsUtf8(std::size_t skip);
  // The same for a UTF-16 text, held_ holding its first bytes; skip is the
  // length of its byte order mark (0 without one).
  void TakeAsUtf16(TextEncoding encoding, std::size_t skip);
  // Hands on what is held, and from there on what is read, as Shift_JIS.
  void PassOn();
  // Encodes the next piece of the text held into pending_: lines whole,
  // so that each row's missing characters are found together; behind the
  // last, the NUL that ended the text, if one did.
  void EncodeNextPiece();
  // Counts the line breaks of ASCII bytes handed on unconverted.
  void CountRows(std::string_view bytes);

  ByteSource& source_;
  State state_ = State::Undecided;
  TextEncoding encoding_ = TextEncoding::ShiftJis;
  std::string pending_;           // bytes ready to be handed on
  std::size_t pendingPos_ = 0;    // the first of them not handed on yet
  std::unique_ptr<char[]> block_;  // what a read brings
  std::string held_;              // bytes read, not yet known as which encoding
  bool sourceEnded_ = false;
  bool sawNul_ = false;           // held_ holds a NUL, where the text ends
  std::size_t afterNul_ = 0;      // bytes read behind the NUL of a UTF-8 text
  std::size_t textEnd_ = 0;       // a text held ends here: its NUL, or held_'s end
  std::size_t encodeAt_ = 0;      // its first byte not yet encoded
  std::size_t nextRow_ = 0;       // the row its next piece begins in
  bool bomChecked_ = false;       // the text does not start with a byte order mark
  bool nonAscii_ = false;         // held_ starts with the text's first non-ASCII byte
  std::size_t validated_ = 0;     // held_ is valid UTF-8 up to here, in whole sequences
  std::size_t rows_ = 0;          // line breaks handed on before held_
  bool afterCr_ = false;          // the last byte handed on was a CR
  KatakanaReading katakana_ = KatakanaReading::None;
  std::size_t nulUnitAt_ = std::string::npos;
  std::vector<MissingCharacters> missing_;
  bool keepCharacters_ = false;
  std::u16string characters_;     // a UTF-8 or UTF-16 text's, with keepCharacters
  std::size_t asciiBytes_ = 0;    // handed on unconverted before the text was known as UTF-8
  std::size_t replaced_ = 0;
};

}  // namespace tobrin::codec
