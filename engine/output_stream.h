#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/byte_streams.h"

namespace tobrin {

// Collects the records in memory: for tests, fuzzing and benchmarks.
class MemorySink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text_.append(bytes);
    return true;
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Thrown by OutputStream when its sink refuses a write; the run turns it into
// the user's "cannot be written" error.
struct OutputFailed {};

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

 private:
  ByteSink& sink_;
  std::unique_ptr<char[]> buffer_;  // kBlockSize bytes
  std::size_t used_ = 0;
};

}  // namespace tobrin
