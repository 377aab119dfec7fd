#include "engine/program_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/file_error.h"
#include "engine/messages.h"

namespace tobrin {

ProgramText ProgramText::FromBytes(std::string_view bytes) {
  return FromBytes(std::string(bytes.substr(0, bytes.find('\0'))));
}

ProgramText ProgramText::FromBytes(std::string&& bytes) {
  bytes.resize(std::min(bytes.find('\0'), bytes.size()));
  // Every CR or CR LF becomes "\n" in place: the text can only get shorter,
  // so what is still to be read is never overwritten.
  std::size_t read = bytes.find('\r');
  std::size_t write = read;
  while (read < bytes.size()) {
    bytes[write++] = '\n';
    ++read;
    if (read < bytes.size() && bytes[read] == '\n') ++read;
    const std::size_t next = std::min(bytes.find('\r', read), bytes.size());
    std::copy(bytes.begin() + read, bytes.begin() + next, bytes.begin() + write);
    write += next - read;
    read = next;
  }
  if (write < bytes.size()) bytes.resize(write);

  ProgramText program;
  program.text_ = std::move(bytes);
  program.IndexLines();
  return program;
}

void ProgramText::IndexLines() {
  // Counted first: a growing index would be copied and, worse, brought into
  // fresh memory several times over.
  lineStarts_.clear();
  lineStarts_.reserve(static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1);
  lineStarts_.push_back(0);
  for (std::size_t i = text_.find('\n'); i != std::string::npos; i = text_.find('\n', i + 1)) {
    lineStarts_.push_back(i + 1);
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
  // Room for the whole file and one byte more, so that its bytes are read
  // straight into place and the read that finds the end needs no more room.
  // A file that grows meanwhile, or a pipe, still reads whole.
  constexpr std::size_t kLeastRoom = 64 * 1024;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::string bytes(regular ? static_cast<std::size_t>(info.st_size) + 1 : kLeastRoom, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) bytes.resize(std::max(2 * bytes.size(), kLeastRoom));
    const ssize_t count = ::read(fd, bytes.data() + length, bytes.size() - length);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      ::close(fd);  // a folder, or a read error
      throw FileError(CannotOpenMessage(path));
    }
    length += static_cast<std::size_t>(count);
  }
  ::close(fd);
  bytes.resize(length);
  return bytes;
}

}  // namespace tobrin
