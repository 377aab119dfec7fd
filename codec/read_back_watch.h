#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "codec/text_codec.h"
#include "engine/byte_streams.h"

namespace tobrin::codec {

// Passes Shift_JIS text on to sink and watches how DetectEncoding would read
// it back: stored bytes may happen to be valid UTF-8 (a program read as
// Shift_JIS whose strings hold UTF-8), and a listing of them would then read
// back as UTF-8 and convert to other bytes. Holds the text only while it is
// valid UTF-8: the first byte that is not settles it, as it does for most
// Japanese texts.
class ReadBackWatch final : public ByteSink {
 public:
  explicit ReadBackWatch(ByteSink& sink) : sink_(sink) {}

  bool Write(std::string_view bytes) override;
  // Once everything is written: the encoding the rule reads it in.
  TextEncoding ReadBackAs() const;

 private:
  ByteSink& sink_;
  bool mayBeUtf8_ = true;
  std::string held_;           // everything written, while it may read as UTF-8
  std::size_t validated_ = 0;  // held_ is valid UTF-8 up to here, in whole sequences
};

}  // namespace tobrin::codec
