/*
 * Forwards bytes to a sink, holding a copy while they may still be UTF-8, for DetectEncoding to
 * judge.
 */
#include "codec/read_back_watch.h"

namespace tobrin::codec {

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
  // A sequence split across writes stays unvalidated, to be checked again with its remaining
  // bytes.
  validated_ += Utf8WholeSequencesEnd(unchecked);
  return true;
}

TextEncoding ReadBackWatch::ReadBackAs() const {
  return mayBeUtf8_ ? DetectEncoding(held_) : TextEncoding::ShiftJis;
}

}  // namespace tobrin::codec
