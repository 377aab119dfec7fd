#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/byte_streams.h"
#include "engine/error.h"

namespace tobrin {

// The run's OutStream, and the listing's: text is formed here and handed to
// the sink in large blocks, never a piece at a time.
class OutputStream {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit OutputStream(ByteSink& sink);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Put(std::string_view text);

  // For a writer that forms its text in place: room for count bytes (at most
  // kBlockSize) behind what was collected. Commit then keeps the first used
  // of them. Throws OutputFailed.
  char* Room(std::size_t count) {
    if (count > kBlockSize - used_) Flush();
    return buffer_.get() + used_;
  }
  void Commit(std::size_t used) { used_ += used; }

  // Hands everything collected so far to the sink. Throws OutputFailed.
  void Flush();

  // The bytes the sink has taken so far: once flushed, all that was put.
  std::size_t Written() const { return written_; }

 private:
  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;  // kBlockSize bytes
  std::size_t used_ = 0;
  std::size_t written_ = 0;
};

}  // namespace tobrin
