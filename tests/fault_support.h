#pragma once

// Ways to make the file system refuse what a run asks of it. Permission bits
// do not stop root, and CI runs as root: there the refusal comes from a mount
// (a read-only bind mount, a small tmpfs) or from acting as user "nobody".
// Each helper says why it cannot work here, for GTEST_SKIP.

#if !defined(_WIN32)
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace tobrin::testing {

#if !defined(_WIN32)
inline bool RunningAsRoot() { return ::geteuid() == 0; }

inline constexpr uid_t kNobody = 65534;

// A small, empty tmpfs mounted at path (created when missing) while it lives,
// so writes there fail with "no space left" once it is full. Root only.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& path, const char* size) : path_(path) {
    if (!RunningAsRoot()) {
      unavailable_ = "mounting a tmpfs needs root";
      return;
    }
    std::filesystem::create_directories(path);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      unavailable_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // Empty when the tmpfs is in place; else why not.
  const std::string& unavailable() const { return unavailable_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string unavailable_;
};

// Makes an existing file or folder read-only while it lives: by its
// permission bits for an ordinary user, by a read-only bind mount of it onto
// itself for root (which writes wherever the bits say no).
class ReadOnlyPath {
 public:
  explicit ReadOnlyPath(const std::string& path) : path_(path) {
    if (!RunningAsRoot()) {
      saved_ = std::filesystem::status(path).permissions();
      std::filesystem::permissions(path, writeBits, std::filesystem::perm_options::remove);
      chmodded_ = true;
      return;
    }
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      unavailable_ = std::string("cannot bind-mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      unavailable_ = std::string("cannot remount read-only: ") + std::strerror(errno);
    }
  }
  ~ReadOnlyPath() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (chmodded_) std::filesystem::permissions(path_, saved_);
  }
  ReadOnlyPath(const ReadOnlyPath&) = delete;
  ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

  const std::string& unavailable() const { return unavailable_; }

 private:
  static constexpr auto writeBits = std::filesystem::perms::owner_write |
                                    std::filesystem::perms::group_write |
                                    std::filesystem::perms::others_write;
  std::string path_;
  std::filesystem::perms saved_{};
  bool chmodded_ = false;
  bool mounted_ = false;
  std::string unavailable_;
};

// While it lives, the process checks file access as user "nobody" when it
// runs as root, so that permission bits count; an ordinary user needs no
// change. Its groups stay root's: the folders on the way must let group
// and others in.
class PermissionBitsApply {
 public:
  PermissionBitsApply() {
    if (!RunningAsRoot()) return;
    if (::seteuid(kNobody) != 0) {
      unavailable_ = std::string("cannot act as nobody: ") + std::strerror(errno);
      return;
    }
    switched_ = true;
  }
  ~PermissionBitsApply() {
    if (switched_) ::seteuid(0);
  }
  PermissionBitsApply(const PermissionBitsApply&) = delete;
  PermissionBitsApply& operator=(const PermissionBitsApply&) = delete;

  const std::string& unavailable() const { return unavailable_; }

 private:
  bool switched_ = false;
  std::string unavailable_;
};

// While it lives, then runs right after each rename this process makes
// (where an output takes its file's place), with the name renamed to,
// before the caller goes on: another program's moment. A rename then makes
// runs no then of its own. A test program that uses it lists
// rename_seam.cpp among its sources, which stands between the program and
// the C library's rename.
class AfterRename {
 public:
  explicit AfterRename(std::function<void(const std::string& to)> then);
  ~AfterRename();
  AfterRename(const AfterRename&) = delete;
  AfterRename& operator=(const AfterRename&) = delete;

 private:
  std::function<void(const std::string& to)> then_;
};

#endif  // !defined(_WIN32)

// count random bytes, the same for the same seed; with noNul, none is 0.
inline std::string RandomBytes(std::size_t count, unsigned seed, bool noNul) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(noNul ? 1 : 0, 255);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

}  // namespace tobrin::testing
