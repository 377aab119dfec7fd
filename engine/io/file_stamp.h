#pragma once

#include <cstdint>
#include <string>

#include "engine/io/file_handle.h"

namespace tobrin {

// What a file was when last looked at: enough to tell that it was written,
// replaced (by a rename, or by a link to another file) or removed since.
struct FileStamp {
  enum class State {
    File,      // a regular file, or a link to one
    Missing,   // nothing is there, or it cannot be looked at
    NotAFile,  // a folder, a device, ...
  };
  State state = State::Missing;
  std::uint64_t volume = 0;  // the device, with index naming the file on it
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970, UTC

  bool operator==(const FileStamp&) const = default;
};

// The stamp of what path names now, links followed.
FileStamp StampOf(const std::string& path);
// The stamp of the file open as handle, whatever its name is now.
FileStamp StampOf(FileHandle handle);

// A modification time as the user's clock shows it: "2026-12-16 12:03".
std::string LocalMinuteText(std::int64_t modified);

}  // namespace tobrin
