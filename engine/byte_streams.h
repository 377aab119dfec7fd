#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tobrin {

// Where bytes come from, a block at a time: a program text, an S-record file.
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

// The rest of source, whole, where a reader needs all of it before it can
// decide anything. Throws what source throws.
inline std::string ReadToEnd(ByteSource& source) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::string bytes;
  bytes.reserve(source.BytesLeft());
  const auto block = std::make_unique_for_overwrite<char[]>(kBlock);
  while (const std::size_t count = source.Read(block.get(), kBlock)) bytes.append(block.get(), count);
  return bytes;
}

// Where bytes go: the record text, a listing. Write returns false when the
// bytes could not all be written.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
};

}  // namespace tobrin
