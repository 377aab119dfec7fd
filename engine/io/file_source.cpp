#include "engine/io/file_source.h"

#include <new>

#include "engine/error.h"
#include "engine/messages.h"

namespace tobrin {

FileTooLarge TooLarge(const std::string& path, std::size_t maxBytes) {
  return FileTooLarge(CannotOpenMessage(path), "larger than " + std::to_string(maxBytes) + " bytes");
}

std::string ReadWholeFile(const std::string& path, std::size_t maxBytes, NonRegularFiles nonRegular) {
  FileSource file(path, maxBytes, nonRegular);
  // Room for the whole file and one byte more, so that its bytes are read
  // straight into place and the read that finds the end needs no more room.
  // A file that grows meanwhile, or a pipe, still reads whole, up to the limit.
  constexpr std::size_t kLeastRoom = 64 * 1024;
  std::string bytes;
  try {
    const std::size_t expected = file.BytesLeft();
    bytes.resize(expected > 0 ? expected + 1 : kLeastRoom);
    std::size_t length = 0;
    for (;;) {
      if (length == bytes.size()) {
        const std::size_t grown = 2 * bytes.size();
        bytes.resize(maxBytes < grown ? maxBytes + 1 : grown);
      }
      const std::size_t count = file.Read(bytes.data() + length, bytes.size() - length);
      if (count == 0) break;
      length += count;
    }
    bytes.resize(length);
  } catch (const std::bad_alloc&) {
    throw FileError(CannotOpenMessage(path), "not enough memory to read it");
  }
  return bytes;
}

}  // namespace tobrin
