#include "engine/io/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/file_error.h"
#include "engine/messages.h"

namespace tobrin {

FileSource::FileSource(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), path_(path) {
  if (fd_ < 0) throw FileError(CannotOpenMessage(path));
}

FileSource::~FileSource() { ::close(fd_); }

std::size_t FileSource::Read(char* buffer, std::size_t count) {
  ssize_t read;
  do {
    read = ::read(fd_, buffer, count);
  } while (read < 0 && errno == EINTR);
  if (read < 0) throw FileError(CannotOpenMessage(path_));
  return static_cast<std::size_t>(read);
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
