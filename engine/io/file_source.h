#pragma once

#include <cstddef>
#include <string>

#include "engine/text/byte_source.h"

namespace tobrin {

// A file read a block at a time.
class FileSource : public ByteSource {
 public:
  // Opens the file. Throws FileError "cannot be opened" naming path.
  explicit FileSource(const std::string& path);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;

  // Throws FileError "cannot be opened" when the read fails (a folder too).
  std::size_t Read(char* buffer, std::size_t count) override;

 private:
  int fd_;
  std::string path_;
};

// Reads a whole file. Throws FileError "cannot be opened" naming path.
std::string ReadWholeFile(const std::string& path);

}  // namespace tobrin
