#include "engine/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/file_error.h"
#include "engine/messages.h"

namespace tobrin {

OutputFile::OutputFile(int fd, std::string path, bool owned, bool removable)
    : fd_(fd), path_(std::move(path)), owned_(owned), removable_(removable) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      removable_(other.removable_) {}

OutputFile::~OutputFile() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

OutputFile OutputFile::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError(CannotCreateMessage(path));
  // Only a plain file may be deleted after a failed write: never a device
  // such as /dev/full, a pipe or a terminal that the user named.
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return OutputFile(fd, path, true, regular);
}

OutputFile OutputFile::StandardOutput() { return OutputFile(STDOUT_FILENO, "-", false, false); }

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

bool OutputFile::Close() {
  if (fd_ < 0) return false;
  const int fd = std::exchange(fd_, -1);
  if (!owned_) return true;
  return ::close(fd) == 0;
}

void OutputFile::CloseAndRemove() {
  Close();
  if (removable_) ::unlink(path_.c_str());
}

void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write) {
  try {
    write(output);
  } catch (const OutputFailed&) {
    output.CloseAndRemove();
    throw FileError(CannotWriteMessage(output.Path()));
  } catch (...) {
    output.CloseAndRemove();
    throw;
  }
  if (!output.Close()) {
    output.CloseAndRemove();
    throw FileError(CannotWriteMessage(output.Path()));
  }
}

}  // namespace tobrin
