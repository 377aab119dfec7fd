#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>

#include "engine/byte_streams.h"

namespace tobrin {

// Bytes in memory as a source, handed over at most pieceSize at a read, as
// a file or a pipe hands them over: for tests and fuzzing.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes,
                        std::size_t pieceSize = std::numeric_limits<std::size_t>::max())
      : bytes_(bytes), pieceSize_(pieceSize) {}
  std::size_t Read(char* buffer, std::size_t count) override {
    const std::size_t n = std::min({count, pieceSize_, bytes_.size()});
    std::copy_n(bytes_.data(), n, buffer);
    bytes_.remove_prefix(n);
    return n;
  }
  std::size_t BytesLeft() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pieceSize_;
};

}  // namespace tobrin
