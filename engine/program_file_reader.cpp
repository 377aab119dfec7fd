#include "engine/program_file_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/file_error.h"
#include "engine/messages.h"
#include "engine/program_text.h"

namespace tobrin {

namespace {

constexpr std::size_t kMaxLineBytes = ProgramText::kMaxLineBytes;

}  // namespace

ProgramFileReader::ProgramFileReader(const std::string& path, std::size_t blockSize)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      path_(path),
      blockSize_(blockSize),
      buffer_(std::make_unique_for_overwrite<char[]>(kMaxLineBytes + blockSize)) {
  if (fd_ < 0) throw FileError(CannotOpenMessage(path));
  try {
    ReadMore();  // a folder opens, but fails here
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

ProgramFileReader::~ProgramFileReader() { ::close(fd_); }

std::size_t ProgramFileReader::Find(char c, std::size_t from, std::size_t to) const {
  const void* found = std::memchr(buffer_.get() + from, c, to - from);
  return found == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
}

std::size_t ProgramFileReader::NextLineEnd() {
  // Most lines end in LF or CR LF, so the LF is sought first, and a CR only
  // in front of it. A file of CR line ends has no LF: that none was found is
  // kept until more bytes are read, so each line does not search the rest again.
  if (nextLf_ == kNotSought || nextLf_ < scanned_) nextLf_ = Find('\n', scanned_, end_);
  return Find('\r', scanned_, nextLf_);
}

bool ProgramFileReader::ReadMore() {
  if (textEnded_) return false;
  // Bytes of a line past its first 4096 are never shown, so they need no room.
  const std::size_t kept = std::min(end_ - begin_, kMaxLineBytes);
  std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
  begin_ = 0;
  scanned_ = kept;
  end_ = kept;
  nextLf_ = kNotSought;

  ssize_t count;
  do {
    count = ::read(fd_, buffer_.get() + end_, blockSize_);
  } while (count < 0 && errno == EINTR);
  if (count < 0) throw FileError(CannotOpenMessage(path_));
  if (count == 0) {
    textEnded_ = true;
    return false;
  }
  const char* const bytes = buffer_.get() + end_;
  const auto* nul = static_cast<const char*>(std::memchr(bytes, '\0', static_cast<std::size_t>(count)));
  if (nul != nullptr) {
    textEnded_ = true;
    count = nul - bytes;
  }
  end_ += static_cast<std::size_t>(count);
  return count > 0;
}

std::optional<std::string_view> ProgramFileReader::NextLine() {
  if (afterCr_) {
    // The last line's CR was the last byte read: an LF may follow it.
    afterCr_ = false;
    if (begin_ == end_) ReadMore();
    if (begin_ < end_ && buffer_[begin_] == '\n') scanned_ = ++begin_;
  }
  for (;;) {
    const std::size_t i = NextLineEnd();
    if (i < end_) {
      const std::string_view line(buffer_.get() + begin_, std::min(i - begin_, kMaxLineBytes));
      begin_ = i + 1;
      if (buffer_[i] == '\r') {
        if (begin_ == end_) {
          afterCr_ = true;
        } else if (buffer_[begin_] == '\n') {
          ++begin_;
        }
      }
      scanned_ = begin_;
      return line;
    }
    scanned_ = end_;
    if (!ReadMore()) break;
  }
  // The text has ended: its last line, unless that is empty.
  if (begin_ == end_) return std::nullopt;
  const std::string_view line(buffer_.get() + begin_, std::min(end_ - begin_, kMaxLineBytes));
  begin_ = scanned_ = end_;
  return line;
}

}  // namespace tobrin
