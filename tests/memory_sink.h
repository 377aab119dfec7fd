#pragma once

#include <string>
#include <string_view>

#include "engine/byte_streams.h"

namespace tobrin {

// Collects what is written in memory: for tests, fuzzing and benchmarks.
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

}  // namespace tobrin
