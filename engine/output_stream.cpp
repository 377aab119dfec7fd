/*
 * Collects text in one block and hands it to the sink when the next piece does not fit; a piece
 * larger than the block goes straight through.
 */
#include "engine/output_stream.h"

#include <cstring>

namespace tobrin {

OutputStream::OutputStream(ByteSink& sink)
    : sink_(sink), buffer_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

void OutputStream::Put(std::string_view text) {
  if (text.size() > kBlockSize - used_) Flush();
  if (text.size() > kBlockSize) {
    if (!sink_.Write(text)) throw OutputFailed{};
    written_ += text.size();
    return;
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
}

void OutputStream::Flush() {
  if (used_ == 0) return;
  const bool written = sink_.Write(std::string_view(buffer_.get(), used_));
  if (written) written_ += used_;
  // Emptied even when the write failed, so a later Flush does not send these bytes again.
  used_ = 0;
  if (!written) throw OutputFailed{};
}

}  // namespace tobrin
