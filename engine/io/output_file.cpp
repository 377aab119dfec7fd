#include "engine/io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "engine/file_error.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"

namespace tobrin {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The name of the new file while it has one and is not yet in place, for the
// signal handler; one output at a time is written.
char gNewFileName[PATH_MAX];
std::atomic<bool> gHasNewFileName{false};

void RememberNewFile(const std::string& name) {
  if (name.size() >= sizeof gNewFileName) return;
  gHasNewFileName = false;
  std::memcpy(gNewFileName, name.c_str(), name.size() + 1);
  gHasNewFileName = true;
}

void ForgetNewFile() { gHasNewFileName = false; }

extern "C" void RemoveNewFileAndStop(int signal) {
  if (gHasNewFileName) ::unlink(gNewFileName);
  // The handler was reset on entry, so this ends the process as the signal would have.
  ::raise(signal);
}

// The descriptor that /dev/stdout, /dev/fd/N or /proc/self/fd/N names, when
// the process holds it; -1 for any other path.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = 0;
    for (std::size_t i = prefix.size(); i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9' || fd > 100000) return -1;
      fd = fd * 10 + (path[i] - '0');
    }
    return ::fcntl(fd, F_GETFD) == -1 ? -1 : fd;
  }
  return -1;
}

// A name beside target for the new file, which says what it is.
std::string NewFileName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned tag = static_cast<unsigned>(::getpid()) * 2654435761u + counter++ * 40503u + attempt;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", tag);
  const std::filesystem::path name =
      "." + target.filename().string() + ".tobrin-new-" + suffix;
  return (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
         name;
}

// Gives the new file a free name beside target: make(name) makes it under
// that name and says whether it could, other names are tried while one is
// taken. The name, or empty with errno telling why none could be made.
std::string NameBeside(const std::filesystem::path& target,
                       const std::function<bool(const std::string&)>& make) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = NewFileName(target, attempt);
    if (make(name)) {
      RememberNewFile(name);
      return name;
    }
    if (errno != EEXIST) return {};
  }
  errno = EEXIST;
  return {};
}

}  // namespace

OutputFile::OutputFile(int fd, std::string path, bool owned)
    : fd_(fd), path_(std::move(path)), owned_(owned) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      target_(std::move(other.target_)),
      tempName_(std::exchange(other.tempName_, {})),
      error_(other.error_) {}

OutputFile::~OutputFile() { Discard(); }

OutputFile OutputFile::StandardOutput() { return OutputFile(STDOUT_FILENO, "-", false); }

OutputFile OutputFile::Open(const std::string& destination, const std::string& input,
                            NonRegularFiles nonRegular) {
  if (destination == "-") return StandardOutput();
  if (nonRegular == NonRegularFiles::Allow) {
    const int held = NamedDescriptor(destination);
    if (held >= 0) return OutputFile(held, destination, false);
  }
  if (!input.empty() && NamesSameFile(destination, input)) {
    throw SameFileError(std::string(kSameFileMessage) + ": " + destination);
  }

  const auto cannotCreate = [&](int error) {
    return FileError(CannotCreateMessage(destination), Reason(error));
  };
  struct stat info {};
  const bool exists = ::stat(destination.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) throw cannotCreate(errno);
  if (exists && S_ISDIR(info.st_mode)) throw cannotCreate(EISDIR);

  if (exists && !S_ISREG(info.st_mode)) {
    if (nonRegular == NonRegularFiles::Refuse) {
      throw FileError(CannotCreateMessage(destination), "not a regular file");
    }
    // Written in place, never emptied first. A FIFO that nobody reads would
    // block the open, so it is refused instead.
    const int fd = ::open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENXIO) throw FileError(CannotCreateMessage(destination), "nothing reads this FIFO");
      throw cannotCreate(errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OutputFile(fd, destination, true);
  }

  // A regular file, or none yet. A symbolic link keeps pointing at its
  // target, which is what gets replaced.
  std::filesystem::path target = destination;
  struct stat linkInfo {};
  if (::lstat(destination.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    std::error_code error;
    target = std::filesystem::weakly_canonical(destination, error);
    if (error) throw cannotCreate(error.value());
  }
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw cannotCreate(errno);
  }
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();

  // Unnamed where the file system allows: nothing is left behind even when
  // the process is killed.
  OutputFile file(-1, destination, true);
  file.target_ = target.string();
  file.fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file.fd_ < 0) {
    file.tempName_ = NameBeside(target, [&](const std::string& name) {
      file.fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return file.fd_ >= 0;
    });
    if (file.tempName_.empty()) throw cannotCreate(errno);
  }
  if (exists) {
    // The replaced file keeps its permissions and, where allowed, its owner.
    ::fchmod(file.fd_, info.st_mode & 07777);
    if (::fchown(file.fd_, info.st_uid, info.st_gid) != 0) {
      // Only the owner's own files can keep their owner; that is enough.
    }
  }
  return file;
}

bool OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return false;
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

void OutputFile::Commit() {
  const auto cannotWrite = [&](int error) {
    return FileError(CannotWriteMessage(path_), Reason(error));
  };
  if (fd_ < 0) throw cannotWrite(EBADF);
  if (error_ != 0) throw cannotWrite(error_);
  if (target_.empty()) {
    // Written in place: only the close is left.
    const int fd = std::exchange(fd_, -1);
    if (owned_ && ::close(fd) != 0) throw cannotWrite(errno);
    return;
  }
  if (tempName_.empty()) {
    // An unnamed file gets a name beside the target, then takes its place.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
    tempName_ = NameBeside(target_, [&](const std::string& name) {
      return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
             ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    });
    if (tempName_.empty()) throw cannotWrite(errno);
  }
  if (::close(std::exchange(fd_, -1)) != 0) throw cannotWrite(errno);
  if (::rename(tempName_.c_str(), target_.c_str()) != 0) throw cannotWrite(errno);
  tempName_.clear();
  target_.clear();
  ForgetNewFile();
}

void OutputFile::Discard() noexcept {
  if (fd_ >= 0) {
    if (owned_) ::close(fd_);
    fd_ = -1;
  }
  if (!tempName_.empty()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
    ForgetNewFile();
  }
}

void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write) {
  try {
    write(output);
    output.Commit();
  } catch (const OutputFailed&) {
    const int error = output.WriteError();
    output.Discard();
    throw FileError(CannotWriteMessage(output.Path()), error != 0 ? Reason(error) : std::string());
  } catch (...) {
    output.Discard();
    throw;
  }
}

void RemoveNewFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveNewFileAndStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace tobrin
