#include "codec/read_back_watch.h"

namespace tobrin::codec {

namespace {

// Where the whole sequences of bytes end: before a lead byte near the end
// whose sequence goes on in bytes still to come.
std::size_t WholeSequencesEnd(std::string_view bytes) {
  for (std::size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

}  // namespace

bool ReadBackWatch::Write(std::string_view bytes) {
  if (!sink_.Write(bytes)) return false;
  if (!mayBeUtf8_) return true;
  held_.append(bytes);
  const std::string_view unchecked = std::string_view(held_).substr(validated_);
  if (!IsValidUtf8(unchecked, false)) {
    mayBeUtf8_ = false;
    held_.clear();
    held_.shrink_to_fit();
    return true;
  }
  validated_ += WholeSequencesEnd(unchecked);
  return true;
}

TextEncoding ReadBackWatch::ReadBackAs() const {
  return mayBeUtf8_ ? DetectEncoding(held_) : TextEncoding::ShiftJis;
}

}  // namespace tobrin::codec
