#include "codec/decoding_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/text/byte_search.h"

namespace tobrin::codec {

namespace {

// The first U+0000 of UTF-16 bytes at an even offset from from (itself
// even) on, or npos.
std::size_t FindNulUnit(std::string_view bytes, std::size_t from) {
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') return i;
  }
  return std::string_view::npos;
}

// Where the piece of text that starts at from ends: behind the last line
// break in the next piece's worth of bytes, or the first one behind them,
// or at the text's end; a CR LF stays whole. Neither byte is ever part of a
// longer UTF-8 sequence.
std::size_t Utf8PieceEnd(std::string_view text, std::size_t from) {
  if (from + DecodingSource::kEncodePiece >= text.size()) return text.size();
  std::size_t lineBreak = text.find_last_of("\r\n", from + DecodingSource::kEncodePiece - 1);
  if (lineBreak == std::string_view::npos || lineBreak < from) {
    lineBreak = text.find_first_of("\r\n", from + DecodingSource::kEncodePiece);
  }
  if (lineBreak == std::string_view::npos) return text.size();
  std::size_t end = lineBreak + 1;
  if (text[lineBreak] == '\r' && end < text.size() && text[end] == '\n') ++end;
  return end;
}

// The same for UTF-16 in the byte order of encoding, whose units stand at
// even offsets (from among them): a line break is a CR or LF unit.
std::size_t Utf16PieceEnd(std::string_view text, std::size_t from, TextEncoding encoding) {
  constexpr std::size_t kPiece = DecodingSource::kEncodePiece;
  static_assert(kPiece % 2 == 0);
  if (from + kPiece >= text.size()) return text.size();
  const std::size_t high = encoding == TextEncoding::Utf16Be ? 0 : 1;
  // Whether the unit at i (i + 1 < text.size()) is the ASCII character c.
  const auto unitIs = [&](std::size_t i, char c) {
    return text[i + high] == '\0' && text[i + 1 - high] == c;
  };
  const auto isBreak = [&](std::size_t i) { return unitIs(i, '\r') || unitIs(i, '\n'); };
  // The last line break in the piece's worth of bytes, or the first behind it.
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t lineBreak = kNone;
  for (std::size_t i = from + kPiece; i > from && lineBreak == kNone; i -= 2) {
    if (isBreak(i - 2)) lineBreak = i - 2;
  }
  for (std::size_t i = from + kPiece; i + 1 < text.size() && lineBreak == kNone; i += 2) {
    if (isBreak(i)) lineBreak = i;
  }
  if (lineBreak == kNone) return text.size();
  std::size_t end = lineBreak + 2;
  if (unitIs(lineBreak, '\r') && end + 1 < text.size() && unitIs(end, '\n')) end += 2;
  return end;
}

}  // namespace

DecodingSource::DecodingSource(ByteSource& source, bool forceUtf8, bool keepCharacters)
    : source_(source), keepCharacters_(keepCharacters) {
  if (forceUtf8) {
    // Its byte order mark, if any, is dropped.
    while (held_.size() < kUtf8Bom.size() && ReadBlock()) {
    }
    TakeAsUtf8(std::string_view(held_).starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0);
  }
}

DecodingSource::DecodingSource(ByteSource& source, TextEncoding forced)
    : DecodingSource(source, forced == TextEncoding::Utf8) {
  if (!IsUtf16(forced)) return;
  while (held_.size() < kUtf16LeBom.size() && ReadBlock()) {
  }
  const std::optional<TextEncoding> marked = Utf16ByMark(held_);
  TakeAsUtf16(marked.value_or(forced), marked ? kUtf16LeBom.size() : 0);
}

std::size_t DecodingSource::Read(char* buffer, std::size_t count) {
  for (;;) {
    if (pendingPos_ < pending_.size()) {
      const std::size_t n = std::min(count, pending_.size() - pendingPos_);
      std::memcpy(buffer, pending_.data() + pendingPos_, n);
      pendingPos_ += n;
      return n;
    }
    switch (state_) {
      case State::Passing:
        return source_.Read(buffer, count);
      case State::Encoding:
        EncodeNextPiece();
        break;
      case State::Finished:
        return 0;
      case State::Undecided:
        pending_.clear();
        pendingPos_ = 0;
        Advance();
        break;
    }
  }
}

bool DecodingSource::ReadBlock() {
  if (sourceEnded_) return false;
  if (!block_) block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  const std::size_t count = source_.Read(block_.get(), kBlockSize);
  held_.append(block_.get(), count);
  sawNul_ = sawNul_ || std::memchr(block_.get(), '\0', count) != nullptr;
  sourceEnded_ = count == 0;
  return !sourceEnded_;
}

void DecodingSource::CountRows(std::string_view bytes) {
  asciiBytes_ += bytes.size();
  for (const char c : bytes) {
    if (c == '\n') {
      if (!afterCr_) ++rows_;
      afterCr_ = false;
    } else {
      afterCr_ = c == '\r';
      if (afterCr_) ++rows_;
    }
  }
}

void DecodingSource::TakeAsUtf8(std::size_t skip) {
  // Room for the rest of a file at once, not grown a block at a time.
  held_.reserve(held_.size() + source_.BytesLeft() + kBlockSize);
  // Nothing behind the first NUL is read: the text ends there.
  while (!sawNul_ && ReadBlock()) {
  }
  textEnd_ = std::min(held_.find('\0'), held_.size());
  if (textEnd_ < held_.size()) afterNul_ = held_.size() - textEnd_ - 1;
  encodeAt_ = skip;
  nextRow_ = rows_ + 1;
  encoding_ = TextEncoding::Utf8;
  state_ = State::Encoding;
}

void DecodingSource::TakeAsUtf16(TextEncoding encoding, std::size_t skip) {
  held_.reserve(held_.size() + source_.BytesLeft() + kBlockSize);
  // Nothing behind the first U+0000 is read: the text ends there.
  std::size_t nul = FindNulUnit(held_, skip);
  while (nul == std::string::npos) {
    const std::size_t searched = held_.size() - held_.size() % 2;
    if (!ReadBlock()) break;
    nul = FindNulUnit(held_, searched);
  }
  textEnd_ = std::min(nul, held_.size());
  if (nul != std::string::npos) {
    nulUnitAt_ = nul;
    afterNul_ = held_.size() - nul - 2;
  }
  encodeAt_ = skip;
  nextRow_ = 1;
  bomChecked_ = true;
  encoding_ = encoding;
  state_ = State::Encoding;
}

void DecodingSource::PassOn() {
  pending_.append(held_);
  held_.clear();
  held_.shrink_to_fit();
  state_ = State::Passing;
}

void DecodingSource::EncodeNextPiece() {
  pending_.clear();
  pendingPos_ = 0;
  const std::string_view text = std::string_view(held_).substr(0, textEnd_);
  if (encodeAt_ < text.size()) {
    const bool utf16 = IsUtf16(encoding_);
    const std::size_t end =
        utf16 ? Utf16PieceEnd(text, encodeAt_, encoding_) : Utf8PieceEnd(text, encodeAt_);
    const std::string_view piece = text.substr(encodeAt_, end - encodeAt_);
    // Only the pane needs to know what was replaced: a conversion writes "?" for either.
    std::size_t replaced = 0;
    std::size_t* const count = keepCharacters_ ? &replaced : nullptr;
    const std::u16string units =
        utf16 ? DecodeUtf16(piece, encoding_, count) : DecodeUtf8(piece, false, count);
    replaced_ += replaced;
    EncodedShiftJis encoded = EncodeShiftJisNotingMissing(units, nextRow_);
    missing_.insert(missing_.end(), encoded.missing.begin(), encoded.missing.end());
    // The piece ends behind a line break (or the text), which closed its
    // last row: the next piece begins the row after it.
    nextRow_ = encoded.rowAfter - 1;
    pending_ = std::move(encoded.bytes);
    if (keepCharacters_) characters_ += units;
    encodeAt_ = end;
  }
  if (encodeAt_ == text.size()) {
    // The NUL is handed on, so that the reader ends the text there as it
    // does a Shift_JIS text's, and tells how many bytes of the file follow.
    if (textEnd_ < held_.size()) pending_.push_back('\0');
    held_.clear();
    held_.shrink_to_fit();
    state_ = State::Finished;
  }
}

void DecodingSource::Advance() {
  const bool more = ReadBlock();
  std::string_view text = held_;
  const std::size_t nul = sawNul_ ? text.find('\0') : std::string_view::npos;
  const bool textEnded = !more || nul != std::string_view::npos;
  text = text.substr(0, std::min(nul, text.size()));

  if (!bomChecked_) {
    // Looked for in the bytes as they are: most of a UTF-16 text's are zero.
    if (const std::optional<TextEncoding> utf16 = Utf16ByMark(held_)) {
      return TakeAsUtf16(*utf16, kUtf16LeBom.size());
    }
    // Half a mark at the end of a short read may go on.
    if (more && (held_ == kUtf16LeBom.substr(0, 1) || held_ == kUtf16BeBom.substr(0, 1))) return;
    if (text.starts_with(kUtf8Bom)) return TakeAsUtf8(kUtf8Bom.size());
    // A byte order mark cut off at the end of a short read may go on.
    if (!textEnded && kUtf8Bom.starts_with(text)) return;
    bomChecked_ = true;
  }

  if (!nonAscii_) {
    const std::size_t first = FindNulOrBeyondAscii(text, 0);
    if (first == text.size()) {
      // ASCII alone so far: the same bytes in either encoding.
      if (textEnded) {
        state_ = State::Passing;
      } else {
        CountRows(held_);
      }
      pending_.swap(held_);
      held_.clear();
      return;
    }
    CountRows(text.substr(0, first));
    pending_.assign(held_, 0, first);
    held_.erase(0, first);
    nonAscii_ = true;
    // From here on the text may be held whole: room for the rest of a file
    // at once, not grown (and copied) a block at a time. Untouched room
    // costs nothing where the text shows itself Shift_JIS.
    held_.reserve(held_.size() + source_.BytesLeft() + kBlockSize);
    text = std::string_view(held_).substr(0, text.size() - first);
  }

  // held_ starts with the first byte that is not ASCII.
  const std::string_view unchecked = text.substr(std::min(validated_, text.size()));
  if (!IsValidUtf8(unchecked, textEnded)) return PassOn();
  if (textEnded) {
    // Valid UTF-8, held whole up to its NUL: half-width katakana alone may
    // be Shift_JIS after all.
    katakana_ = ReadKatakana(text);
    if (katakana_ == KatakanaReading::ShiftJis) return PassOn();
    return TakeAsUtf8(0);
  }
  validated_ += Utf8WholeSequencesEnd(unchecked);
}

}  // namespace tobrin::codec
