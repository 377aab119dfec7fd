#include "codec/decoding_source.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tobrin::codec {

namespace {

// The first byte of bytes that is not ASCII, or a NUL, or bytes.size().
// Eight bytes at a time: the bytes of a long ASCII text all pass here.
std::size_t FindNonAsciiOrNul(std::string_view bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    // A high bit set, or a zero byte, anywhere in the word.
    if (((word | ((word - kOnes) & ~word)) & kHighs) != 0) break;
  }
  for (; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80 || byte == 0) return i;
  }
  return bytes.size();
}

// Where the bytes that make up whole UTF-8 sequences end: before a lead
// byte at the end whose sequence goes on behind the bytes.
std::size_t WholeSequencesEnd(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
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

void DecodingSource::EncodeNextPiece() {
  pending_.clear();
  pendingPos_ = 0;
  const std::string_view text = std::string_view(held_).substr(0, textEnd_);
  if (encodeAt_ < text.size()) {
    // Up to the last line break in the next piece's worth of bytes, or the
    // first one behind them; a CR LF stays whole. Neither byte is ever part
    // of a longer UTF-8 sequence.
    std::size_t end = text.size();
    if (encodeAt_ + kEncodePiece < text.size()) {
      std::size_t lineBreak = text.find_last_of("\r\n", encodeAt_ + kEncodePiece - 1);
      if (lineBreak == std::string_view::npos || lineBreak < encodeAt_) {
        lineBreak = text.find_first_of("\r\n", encodeAt_ + kEncodePiece);
      }
      if (lineBreak != std::string_view::npos) {
        end = lineBreak + 1;
        if (text[lineBreak] == '\r' && end < text.size() && text[end] == '\n') ++end;
      }
    }
    const std::u16string units = DecodeUtf8(text.substr(encodeAt_, end - encodeAt_), false);
    std::size_t rowAfter = 0;
    std::vector<MissingCharacters> missing = FindMissingCharacters(units, nextRow_, &rowAfter);
    missing_.insert(missing_.end(), missing.begin(), missing.end());
    // The piece ends behind a line break (or the text), which closed its
    // last row: the next piece begins the row after it.
    nextRow_ = rowAfter - 1;
    pending_ = EncodeShiftJis(units);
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
    if (text.starts_with(kUtf8Bom)) return TakeAsUtf8(kUtf8Bom.size());
    // A byte order mark cut off at the end of a short read may go on.
    if (!textEnded && kUtf8Bom.starts_with(text)) return;
    bomChecked_ = true;
  }

  if (!nonAscii_) {
    const std::size_t first = FindNonAsciiOrNul(text);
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
  if (!IsValidUtf8(unchecked, textEnded)) {
    pending_.append(held_);
    held_.clear();
    held_.shrink_to_fit();
    state_ = State::Passing;
    return;
  }
  if (textEnded) return TakeAsUtf8(0);
  validated_ += WholeSequencesEnd(unchecked);
}

}  // namespace tobrin::codec
