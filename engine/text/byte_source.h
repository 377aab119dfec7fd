#pragma once

#include <cstddef>

namespace tobrin {

// Where the bytes of a program text come from, a block at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most count bytes into buffer; 0 once the source has ended.
  // Throws FileError when the bytes cannot be read.
  virtual std::size_t Read(char* buffer, std::size_t count) = 0;
  // How many bytes are still to be read, where that is known without reading
  // them; 0 where it is not.
  virtual std::size_t BytesLeft() const { return 0; }
};

}  // namespace tobrin
