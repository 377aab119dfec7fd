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
// the sink in large blocks, never a piece at a time. Once a first block is
// full, the sink takes each block on a thread of its own while the next is
// formed: writing a large output costs the system as much time as forming it,
// and the two then overlap. A refused block is told at the next block or at
// Flush, whichever comes first.
class OutputStream {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  explicit OutputStream(ByteSink& sink);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  // Waits for a block the sink is still taking.
  ~OutputStream();

  void Put(char c) { Put(std::string_view(&c, 1)); }
  void Put(std::string_view text);

  // For a writer that forms its text in place: room for count bytes (at most
  // kBlockSize) behind what was collected. Commit then keeps the first used
  // of them. Throws OutputFailed.
  char* Room(std::size_t count) {
    if (count > kBlockSize - used_) PassOn();
    return buffer_ + used_;
  }
  void Commit(std::size_t used) { used_ += used; }

  // Hands everything collected so far to the sink and waits until it took
  // it. Throws OutputFailed when the sink refused any of it, and passes on
  // what the sink throws.
  void Flush();

 private:
  class Writer;

  // Hands the collected block to the writer and goes on in the other
  // buffer. Throws OutputFailed when an earlier block was refused.
  void PassOn();
  // Waits for the writer, if there is one; throws OutputFailed when a block
  // was refused.
  void WaitForWriter();

  ByteSink& sink_;
  std::unique_ptr<char[]> buffers_[2];  // kBlockSize bytes each; the second from the first PassOn
  char* buffer_ = nullptr;              // the one being filled
  std::size_t used_ = 0;
  std::unique_ptr<Writer> writer_;      // destroyed first: it may still read a buffer
};

}  // namespace tobrin
