#include "engine/io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <utility>

#include "engine/error.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

std::string Reason(int error) { return SystemErrorText(error); }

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

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N
// names, when the process holds it; -1 for any other path.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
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

// The folder a file named path is in; "." for a bare name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// The path a chain of symbolic links ends at, as opening it to create would
// reach it: a link's relative target is taken from the link's own folder.
// The last path may not exist. Empty, with errno set, on a link that cannot
// be read or a chain too long.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t size = ::readlink(path.c_str(), link.data(), link.size());
    if (size <= 0) {
      if (size == 0) errno = ENOENT;
      return {};
    }
    link.resize(static_cast<std::size_t>(size));
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    path = link.front() == '/' || folder.empty() ? link : (folder / link).string();
  }
  errno = ELOOP;
  return {};
}

// Whether a file holds bytes that writing it would lose: written while it is
// read, a terminal, a FIFO or a socket loses nothing.
bool HoldsBytes(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode); }

FileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Refuses to write the file described by written when it is the input (read,
// when known): the input would be emptied or added to before it is read.
void RefuseInput(const struct stat& written, const std::optional<FileIdentity>& read,
                 const std::string& destination) {
  if (read && IdentityOf(written) == *read && HoldsBytes(written)) {
    throw SameFileError(i18n::Translate(kSameFileMessage.data()) + std::string(": ") +
                        destination);
  }
}

// What the input named path is, when there is one.
std::optional<FileIdentity> InputNamed(const std::string& input) {
  struct stat read {};
  if (input.empty() || ::stat(input.c_str(), &read) != 0) return std::nullopt;
  return IdentityOf(read);
}

// What the input being read is.
std::optional<FileIdentity> InputOpen(const FileSource& input) {
  struct stat read {};
  if (::fstat(input.Handle(), &read) != 0) return std::nullopt;
  return IdentityOf(read);
}

// A short name, of the same length whatever the output is called, for the
// new file in folder: a name beside a long one must not be too long itself.
std::string NewFileName(const std::filesystem::path& folder, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned tag = static_cast<unsigned>(::getpid()) * 2654435761u + counter++ * 40503u + attempt;
  char name[32];
  std::snprintf(name, sizeof name, ".tobrin-new-%08x", tag);
  return (folder / name).string();
}

// Gives the new file a free name in folder: make(name) makes it under that
// name and says whether it could, other names are tried while one is taken.
// The name, or empty with errno telling why none could be made.
std::string NameIn(const std::filesystem::path& folder,
                   const std::function<bool(const std::string&)>& make) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = NewFileName(folder, attempt);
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

OutputFile::OutputFile(FileHandle fd, std::string path, bool owned)
    : handle_(fd), path_(std::move(path)), owned_(owned) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      target_(std::move(other.target_)),
      replaces_(other.replaces_),
      tempName_(std::exchange(other.tempName_, {})),
      error_(other.error_) {}

OutputFile::~OutputFile() { Discard(); }

OutputFile OutputFile::StandardOutput() { return Held(STDOUT_FILENO, "-"); }

OutputFile OutputFile::Held(FileHandle fd, const std::string& path) {
  OutputFile file(fd, path, false);
  // Closed when the program started: what is written would be lost.
  if (WasClosedAtStart(fd)) file.error_ = EBADF;
  return file;
}

OutputFile OutputFile::Open(const std::string& destination, const std::string& input,
                            NonRegularFiles nonRegular) {
  return Open(destination, InputNamed(input), nonRegular);
}

OutputFile OutputFile::Open(const std::string& destination, const FileSource& input,
                            NonRegularFiles nonRegular) {
  return Open(destination, InputOpen(input), nonRegular);
}

OutputFile OutputFile::Open(const std::string& destination, const std::optional<FileIdentity>& input,
                            NonRegularFiles nonRegular) {
  const auto cannotCreate = [&](int error) {
    return FileError(CannotCreateMessage(destination), Reason(error));
  };
  // An empty name names no file; it must not be taken for any other.
  if (destination.empty()) throw cannotCreate(ENOENT);

  int held = destination == "-" ? STDOUT_FILENO : -1;
  if (held < 0 && nonRegular == NonRegularFiles::Allow) held = NamedDescriptor(destination);
  if (held >= 0) {
    // Whatever the shell opened there, the input included (1<>p.txt, >>p.txt).
    struct stat written {};
    if (::fstat(held, &written) == 0) RefuseInput(written, input, destination);
    return Held(held, destination);
  }

  struct stat info {};
  const bool exists = ::stat(destination.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) throw cannotCreate(errno);
  if (exists) RefuseInput(info, input, destination);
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
  // target, which is what gets replaced, or made when the link dangles, as
  // the shell's > makes it.
  const std::string target = FollowLinks(destination);
  if (target.empty()) throw cannotCreate(errno);
  const std::filesystem::path folder = FolderOf(target);
  if (!exists) {
    // Refused before anything is converted, naming the path that cannot be
    // made, and the link that leads there.
    struct stat folderInfo {};
    const int error = ::stat(folder.c_str(), &folderInfo) != 0 ? errno
                      : !S_ISDIR(folderInfo.st_mode)           ? ENOTDIR
                                                               : 0;
    if (error != 0) {
      throw FileError(CannotCreateMessage(target),
                      target == destination
                          ? Reason(error)
                          : Reason(error) + " (the link " + destination + " points there)");
    }
  }
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw cannotCreate(errno);
  }

  // Unnamed where the file system allows: nothing is left behind even when
  // the process is killed.
  OutputFile file(-1, destination, true);
  file.replaces_ = exists;
  file.target_ = target;
  file.handle_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file.handle_ < 0) {
    file.tempName_ = NameIn(folder, [&](const std::string& name) {
      file.handle_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return file.handle_ >= 0;
    });
    if (file.tempName_.empty()) throw cannotCreate(errno);
  }
  if (exists) {
    // The replaced file keeps its permissions and, where allowed, its owner.
    ::fchmod(file.handle_, info.st_mode & 07777);
    if (::fchown(file.handle_, info.st_uid, info.st_gid) != 0) {
      // Only the owner's own files can keep their owner; that is enough.
    }
  }
  return file;
}

bool OutputFile::Write(std::string_view bytes) {
  if (handle_ < 0 || error_ != 0) return false;
  while (!bytes.empty()) {
    const ssize_t count = ::write(handle_, bytes.data(), bytes.size());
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
  if (handle_ < 0) throw cannotWrite(EBADF);
  if (error_ != 0) throw cannotWrite(error_);
  if (target_.empty()) {
    // Written in place: only the close is left.
    const int fd = std::exchange(handle_, -1);
    if (owned_ && ::close(fd) != 0) throw cannotWrite(errno);
    return;
  }
  if (tempName_.empty()) {
    // An unnamed file gets a name beside the target, then takes its place.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(handle_);
    tempName_ = NameIn(FolderOf(target_), [&](const std::string& name) {
      return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
             ::linkat(handle_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    });
    if (tempName_.empty()) throw cannotWrite(errno);
  }
  // On the disk before it takes the old file's place, as on Windows: a power
  // cut right after "done" must not leave an empty file where the old one was.
  if (::fdatasync(handle_) != 0 && errno != EINVAL) throw cannotWrite(errno);
  if (::close(std::exchange(handle_, -1)) != 0) throw cannotWrite(errno);
  if (::rename(tempName_.c_str(), target_.c_str()) != 0) throw cannotWrite(errno);
  // The rename itself, on the disk too; a folder that cannot be synced
  // (some file systems refuse) leaves the file as safe as the system makes it.
  if (const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  tempName_.clear();
  target_.clear();
  ForgetNewFile();
}

void OutputFile::Discard() noexcept {
  if (handle_ >= 0) {
    if (owned_) ::close(handle_);
    handle_ = -1;
  }
  if (!tempName_.empty()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
    ForgetNewFile();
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
