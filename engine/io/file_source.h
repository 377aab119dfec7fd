#pragma once

#include <cstddef>
#include <string>

#include "engine/error.h"
#include "engine/io/file_handle.h"
#include "engine/io/non_regular_files.h"
#include "engine/byte_streams.h"

namespace tobrin {

// A file read a block at a time.
class FileSource : public ByteSource {
 public:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // Opens the file. Throws FileError "cannot be opened" naming path, also for
  // a file that is not a regular one when nonRegular is Refuse, and
  // FileTooLarge for a regular file of more than maxBytes.
  explicit FileSource(const std::string& path, std::size_t maxBytes = kNoLimit,
                      NonRegularFiles nonRegular = NonRegularFiles::Allow);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  // The process's standard input, read through the descriptor it holds as it
  // is (a pipe, a socket, a terminal); messages name it kStandardInputName.
  // Reads fail with EBADF when it was closed at start, rather than reading
  // the empty /dev/null put in its place (on Windows: when the process was
  // started without one).
  static FileSource StandardInput(std::size_t maxBytes = kNoLimit);

  // The descriptor (on Windows the HANDLE) read, for telling whether an
  // output is this same file.
  FileHandle Handle() const { return handle_; }

  // Throws FileError "cannot be opened" when the read fails (a folder too),
  // and FileTooLarge once more than maxBytes have come: a pipe or a device
  // has no size to tell beforehand, so its bytes are counted.
  std::size_t Read(char* buffer, std::size_t count) override;
  // For a regular file: its size less what was read.
  std::size_t BytesLeft() const override;

 private:
  // Takes handle, or throws FileError with error (errno, a Win32 error code
  // on Windows) when there is none.
  FileSource(FileHandle handle, int error, std::string name, std::size_t maxBytes);

  FileHandle handle_;
  std::string path_;
  std::size_t maxBytes_;
  std::size_t bytesRead_ = 0;
};

// The error for a file named path that holds more than maxBytes, whoever
// reads it.
FileTooLarge TooLarge(const std::string& path, std::size_t maxBytes);

}  // namespace tobrin
