#include "engine/text/program_text_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/text/byte_search.h"

namespace tobrin {

ProgramTextReader::ProgramTextReader(ByteSource& source, std::size_t blockSize)
    : source_(&source),
      blockSize_(blockSize),
      // Zeroed: the margins, and the bytes not read yet behind the last
      // line, are read, though not used.
      buffer_(std::make_unique<char[]>(kLineMargin + kMaxLineBytes + blockSize + kLineMargin)),
      block_(buffer_.get() + kLineMargin),
      data_(block_) {
  ReadMore();  // a folder opens, but fails here
}

ProgramTextReader::ProgramTextReader(std::string_view text, std::size_t maxLineBytes)
    : maxLineBytes_(maxLineBytes), data_(text.data()), textEnded_(true) {
  end_ = std::min(text.find('\0'), text.size());
  if (end_ < text.size()) bytesAfterNul_ = text.size() - end_ - 1;
}

std::string_view ProgramTextReader::LineBetween(std::size_t begin, std::size_t end) {
  const std::string_view line(data_ + begin, std::min(end - begin, maxLineBytes_));
  cutBytes_ = end - begin + dropped_ - line.size();
  dropped_ = 0;
  return line;
}

std::size_t ProgramTextReader::NextLineEnd() const {
  // One pass for both: a text of CR line ends then costs no more than one of LF.
  return FindEither(std::string_view(data_, end_), scanned_, '\n', '\r');
}

bool ProgramTextReader::ReadMore() {
  if (textEnded_) return false;
  // Bytes of a line past its first 4096 are never shown, so they need no room.
  const std::size_t kept = std::min(end_ - begin_, kMaxLineBytes);
  dropped_ += end_ - begin_ - kept;
  std::memmove(block_, block_ + begin_, kept);
  begin_ = 0;
  scanned_ = kept;
  end_ = kept;

  std::size_t count = source_->Read(block_ + end_, blockSize_);
  if (count == 0) {
    textEnded_ = true;
    return false;
  }
  const char* const bytes = block_ + end_;
  if (const auto* nul = static_cast<const char*>(std::memchr(bytes, '\0', count))) {
    textEnded_ = true;
    bytesAfterNul_ = count - static_cast<std::size_t>(nul - bytes) - 1 + source_->BytesLeft();
    count = static_cast<std::size_t>(nul - bytes);
  }
  end_ += count;
  return count > 0;
}

std::optional<std::string_view> ProgramTextReader::NextLine() {
  if (afterCr_) {
    // The last line's CR was the last byte read: an LF may follow it.
    afterCr_ = false;
    if (begin_ == end_) ReadMore();
    if (begin_ < end_ && data_[begin_] == '\n') scanned_ = ++begin_;
  }
  for (;;) {
    const std::size_t i = NextLineEnd();
    if (i < end_) {
      const std::string_view line = LineBetween(begin_, i);
      // Without branches: a text whose lines end now in CR LF, now in LF
      // would make them guess wrong. A CR that is the last byte read may
      // have its LF in the next block.
      const bool cr = data_[i] == '\r';
      const bool more = i + 1 < end_;
      const bool lfAfter = more & (data_[std::min(i + 1, end_ - 1)] == '\n');
      afterCr_ = cr & !more;
      begin_ = i + 1 + static_cast<std::size_t>(cr & lfAfter);
      scanned_ = begin_;
      return line;
    }
    scanned_ = end_;
    if (!ReadMore()) break;
  }
  // The text has ended: its last line, unless that is empty.
  if (begin_ == end_) return std::nullopt;
  const std::string_view line = LineBetween(begin_, end_);
  begin_ = scanned_ = end_;
  return line;
}

}  // namespace tobrin
