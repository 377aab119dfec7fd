#pragma once

#include <cstdio>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

#include "engine/io/message_encoding.h"

namespace tobrin::cli {

// Standard error's buffer where the messages need more than their bytes
// passed on: what is written goes on at each line end and each flush, in
// whole UTF-8 characters (the rest waits for its other bytes), to write:
// a Windows console's wide output, or an encoder for the user's encoding.
class MessageBuffer : public std::streambuf {
 public:
  // False when the text could not be written.
  using Writer = std::function<bool(std::string_view utf8)>;
  explicit MessageBuffer(Writer write) : write_(std::move(write)) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  Writer write_;
  std::string pending_;
};

// Writes to file the text in encoding, unbuffered as standard error is.
MessageBuffer::Writer EncodedWriter(std::FILE* file, MessageEncoding encoding);

}  // namespace tobrin::cli
