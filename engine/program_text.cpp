#include "engine/program_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/file_error.h"
#include "engine/messages.h"

namespace tobrin {

ProgramText ProgramText::FromBytes(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  ProgramText program;
  program.text_.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      program.text_.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      program.text_.push_back(c);
    }
  }
  program.IndexLines();
  return program;
}

void ProgramText::IndexLines() {
  lineStarts_.clear();
  lineStarts_.push_back(0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == '\n') lineStarts_.push_back(i + 1);
  }
  lineCount_ = lineStarts_.size();
  if (lineStarts_.back() == text_.size()) --lineCount_;  // the empty last line
}

std::string_view ProgramText::Line(std::size_t i) const {
  if (i >= lineCount_) return {};
  const std::size_t begin = lineStarts_[i];
  const std::size_t end = i + 1 < lineStarts_.size() ? lineStarts_[i + 1] - 1 : text_.size();
  return std::string_view(text_).substr(begin, std::min(end - begin, kMaxLineBytes));
}

std::vector<std::string_view> ProgramText::Lines() const {
  std::vector<std::string_view> lines;
  lines.reserve(lineCount_);
  for (std::size_t i = 0; i < lineCount_; ++i) lines.push_back(Line(i));
  return lines;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(CannotOpenMessage(path));
  std::string bytes;
  char block[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, block, sizeof block);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      ::close(fd);  // a folder, or a read error
      throw FileError(CannotOpenMessage(path));
    }
    bytes.append(block, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

}  // namespace tobrin
