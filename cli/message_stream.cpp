/*
 * Gathers message text and passes its whole UTF-8 characters to a writer at a flush or at a
 * newline put in by itself; EncodedWriter makes a writer that encodes, writes and flushes.
 */
#include "cli/message_stream.h"

#include "codec/text_codec.h"

namespace tobrin::cli {

MessageBuffer::int_type MessageBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  if (c == '\n' && sync() != 0) return traits_type::eof();
  return c;
}

// Newlines inside text wait here for the next sync.
std::streamsize MessageBuffer::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  return count;
}

int MessageBuffer::sync() {
  const std::size_t end = codec::Utf8WholeSequencesEnd(pending_);
  if (end == 0) return 0;
  const bool written = write_(std::string_view(pending_).substr(0, end));
  // Taken off even after a failed write, so the next sync does not send the same text again.
  pending_.erase(0, end);
  return written ? 0 : -1;
}

MessageBuffer::Writer EncodedWriter(std::FILE* file, MessageEncoding encoding) {
  return [file, encoding = std::move(encoding)](std::string_view utf8) {
    const std::string bytes = encoding.Encode(utf8);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           std::fflush(file) == 0;
  };
}

}  // namespace tobrin::cli
