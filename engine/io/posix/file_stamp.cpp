/*
 * Turns what the system reports about a file into a FileStamp, the same way for a path and for an
 * open handle, so that the two can be compared, and formats a modification time as local text.
 */
#include "engine/io/file_stamp.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace tobrin {

namespace {

FileStamp StampIn(const struct stat& status) {
  FileStamp stamp;
  stamp.state = S_ISREG(status.st_mode) ? FileStamp::State::File : FileStamp::State::NotAFile;
  stamp.volume = static_cast<std::uint64_t>(status.st_dev);
  stamp.index = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  // Nanoseconds since the epoch: 2 s and 5 ns become 2,000,000,005.
  stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                   status.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  // Whatever the reason for the failure, the caller gets a default stamp, not an error.
  if (::stat(path.c_str(), &status) != 0) return {};
  return StampIn(status);
}

FileStamp StampOf(FileHandle handle) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return {};
  return StampIn(status);
}

std::string LocalMinuteText(std::int64_t modified) {
  // Back to whole seconds, the fraction dropped.
  const std::time_t seconds = static_cast<std::time_t>(modified / 1'000'000'000);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return std::string(text, length);
}

}  // namespace tobrin
