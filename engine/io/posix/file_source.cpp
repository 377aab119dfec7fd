/*
 * Reads an input through a descriptor the object owns, opened from a path or duplicated from
 * standard input, and holds it to a byte limit. The constructors turn away a regular file whose
 * remaining bytes already exceed the limit; Read then counts what really arrives, which also
 * covers pipes and files that grow. Failures are thrown as exceptions.
 */
#include "engine/io/file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/error.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"

namespace tobrin {

FileSource::FileSource(const std::string& path, std::size_t maxBytes, NonRegularFiles nonRegular)
    // Opened without waiting where such files are refused: a FIFO with no
    // writer would block the open.
    : handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC |
                                   (nonRegular == NonRegularFiles::Refuse ? O_NONBLOCK : 0))),
      path_(path),
      maxBytes_(maxBytes) {
  if (handle_ < 0) {
    const int error = errno;  // before the message's text is made
    throw FileError(CannotOpenMessage(path), SystemErrorText(error));
  }
  if (nonRegular == NonRegularFiles::Refuse) {
    struct stat info {};
    if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) {
      // S_ISDIR picks the system's own wording for a folder; a device or FIFO gets the fixed text.
      const std::string reason =
          S_ISDIR(info.st_mode) ? SystemErrorText(EISDIR) : "not a regular file";
      ::close(handle_);
      throw FileError(CannotOpenMessage(path), reason);
    }
  }
  if (maxBytes_ != kNoLimit && BytesLeft() > maxBytes_) {
    ::close(handle_);
    throw TooLarge(path_, maxBytes_);
  }
}

FileSource::FileSource(FileHandle fd, int error, std::string name, std::size_t maxBytes)
    : handle_(fd), path_(std::move(name)), maxBytes_(maxBytes) {
  if (handle_ < 0) throw FileError(CannotOpenMessage(path_), SystemErrorText(error));
  if (maxBytes_ != kNoLimit && BytesLeft() > maxBytes_) {
    ::close(handle_);
    throw TooLarge(path_, maxBytes_);
  }
}

FileSource FileSource::StandardInput(std::size_t maxBytes) {
  if (WasClosedAtStart(STDIN_FILENO)) {
    return FileSource(-1, EBADF, std::string(kStandardInputName), maxBytes);
  }
  // The duplicate lets the destructor close its descriptor while the process keeps its own
  // standard input; both share one file position.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  return FileSource(fd, errno, std::string(kStandardInputName), maxBytes);
}

FileSource::~FileSource() {
  if (handle_ >= 0) ::close(handle_);
}

std::size_t FileSource::Read(char* buffer, std::size_t count) {
  ssize_t read;
  do {
    // A signal that arrives before any byte was read is no failure, so the read is repeated.
    read = ::read(handle_, buffer, count);
  } while (read < 0 && errno == EINTR);
  if (read < 0) {
    const int error = errno;
    throw FileError(CannotOpenMessage(path_), SystemErrorText(error));
  }
  bytesRead_ += static_cast<std::size_t>(read);
  // Exactly maxBytes_ bytes still pass; the next one throws.
  if (bytesRead_ > maxBytes_) throw TooLarge(path_, maxBytes_);
  return static_cast<std::size_t>(read);
}

std::size_t FileSource::BytesLeft() const {
  struct stat info {};
  if (::fstat(handle_, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const off_t at = ::lseek(handle_, 0, SEEK_CUR);
  // Counted from the current position: size 10 at offset 4 leaves 6. A position past the end gives
  // 0, as the unsigned result would otherwise be huge.
  return at < 0 || at > info.st_size ? 0 : static_cast<std::size_t>(info.st_size - at);
}

}  // namespace tobrin
