#include "engine/io/output_primitives.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>

#include "engine/io/output_file.h"
#include "engine/io/standard_descriptors.h"

namespace tobrin {

namespace {

extern "C" void RemoveNewFileAndStop(int signal) {
  if (const char* name = NewFileToRemove()) ::unlink(name);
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

FileIdentity IdentityIn(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// The identity of a file that holds bytes writing it would lose: written
// while it is read, a terminal, a FIFO or a socket loses nothing.
std::optional<FileIdentity> IdentityIfItHoldsBytes(const struct stat& info) {
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) return std::nullopt;
  return IdentityIn(info);
}

PathKind KindIn(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return PathKind::Folder;
  if (S_ISREG(info.st_mode)) return PathKind::Regular;
  return PathKind::InPlace;
}

class PosixOutputPrimitives final : public OutputPrimitives {
 public:
  int ErrorFor(OutputFault fault) const override {
    switch (fault) {
      case OutputFault::NoSuchFile: return ENOENT;
      case OutputFault::IsAFolder: return EISDIR;
      case OutputFault::NotAFolder: return ENOTDIR;
      case OutputFault::BadHandle: return EBADF;
    }
    return EINVAL;
  }

  std::optional<HeldOutput> Held(const std::string& destination, NonRegularFiles nonRegular) override {
    int fd = destination == "-" ? STDOUT_FILENO : -1;
    if (fd < 0 && nonRegular == NonRegularFiles::Allow) fd = NamedDescriptor(destination);
    if (fd < 0) return std::nullopt;
    HeldOutput held;
    held.handle = fd;
    struct stat info {};
    if (::fstat(fd, &info) == 0) held.identity = IdentityIfItHoldsBytes(info);
    // Closed when the process started, and /dev/null since.
    if (WasClosedAtStart(fd)) held.error = EBADF;
    return held;
  }

  PathLook LookAt(const std::string& destination) override {
    PathLook look;
    struct stat info {};
    if (::stat(destination.c_str(), &info) != 0) {
      look.kind = errno == ENOENT ? PathKind::Missing : PathKind::Unknown;
      look.error = errno;
    } else {
      look.kind = KindIn(info);
      look.identity = IdentityIfItHoldsBytes(info);
    }
    look.name = destination;
    if (look.kind != PathKind::Regular && look.kind != PathKind::Missing) return look;
    // A link keeps pointing at its target, which is what gets replaced.
    look.name = FollowLinks(destination);
    if (look.name.empty()) {
      look.kind = PathKind::Unknown;
      look.error = errno;
      return look;
    }
    look.throughLink = look.name != destination;
    if (look.kind == PathKind::Regular &&
        ::faccessat(AT_FDCWD, look.name.c_str(), W_OK, AT_EACCESS) != 0) {
      look.error = errno;
    }
    return look;
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return IdentityIn(info);
  }

  std::optional<FileIdentity> IdentityOf(FileHandle handle) override {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return std::nullopt;
    return IdentityIn(info);
  }

  std::string FolderOf(const std::string& name) override {
    const std::filesystem::path folder = std::filesystem::path(name).parent_path();
    return folder.empty() ? "." : folder.string();
  }

  std::string Join(const std::string& folder, std::string_view leaf) override {
    return (std::filesystem::path(folder) / leaf).string();
  }

  PathLook LookAtFolder(const std::string& folder) override {
    PathLook look;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
      look.kind = errno == ENOENT ? PathKind::Missing : PathKind::Unknown;
      look.error = errno;
    } else {
      look.kind = KindIn(info);
    }
    return look;
  }

  MadeFile OpenInPlace(const std::string& name) override {
    MadeFile made;
    made.handle = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (made.handle < 0) {
      made.error = errno;
      made.nothingReads = errno == ENXIO;
      return made;
    }
    // Not waiting was for the open alone: writes wait for the reader.
    ::fcntl(made.handle, F_SETFL, ::fcntl(made.handle, F_GETFL) & ~O_NONBLOCK);
    return made;
  }

  FileHandle CreateUnnamed(const std::string& folder) override {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }

  MadeFile CreateNamed(const std::string& name) override {
    MadeFile made;
    made.handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made.handle < 0) {
      made.error = errno;
      made.nameTaken = errno == EEXIST;
    }
    return made;
  }

  MadeFile GiveName(FileHandle handle, const std::string& name) override {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(handle);
    MadeFile made;
    if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(handle, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0) {
      made.error = errno;
      made.nameTaken = errno == EEXIST;
    }
    return made;
  }

  void KeepOwnership(FileHandle handle, const std::string& replaced) override {
    struct stat info {};
    if (::stat(replaced.c_str(), &info) != 0) return;
    ::fchmod(handle, info.st_mode & 07777);
    if (::fchown(handle, info.st_uid, info.st_gid) != 0) {
      // Only the owner's own files can keep their owner; that is enough.
    }
  }

  std::size_t WriteSome(FileHandle handle, std::string_view bytes, int& error) override {
    for (;;) {
      const ssize_t count = ::write(handle, bytes.data(), bytes.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) {
        error = errno;
        return 0;
      }
    }
  }

  void StartPuttingOnDisk(FileHandle handle, std::uint64_t from, std::uint64_t length) override {
#if defined(__linux__)
    ::sync_file_range(handle, static_cast<off_t>(from), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)handle, (void)from, (void)length;
#endif
  }

  int Flush(FileHandle handle) override {
    // A file that cannot be synced (EINVAL: the system does not sync it) is
    // as safe as the system makes it.
    return ::fdatasync(handle) != 0 && errno != EINVAL ? errno : 0;
  }

  FileStamp Stamp(FileHandle handle) override { return StampOf(handle); }

  int Close(FileHandle handle) override { return ::close(handle) != 0 ? errno : 0; }

  int PutInPlace(const std::string& newFile, const std::string& target) override {
    if (::rename(newFile.c_str(), target.c_str()) != 0) return errno;
    // The rename itself, on the disk too; a folder that cannot be synced
    // (some file systems refuse) leaves the file as safe as the system makes it.
    if (const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    return 0;
  }

  void Remove(const std::string& name) override { ::unlink(name.c_str()); }
};

}  // namespace

OutputPrimitives& SystemOutputPrimitives() {
  static PosixOutputPrimitives system;
  return system;
}

unsigned ProcessNumber() { return static_cast<unsigned>(::getpid()); }

void RemoveNewFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveNewFileAndStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace tobrin
