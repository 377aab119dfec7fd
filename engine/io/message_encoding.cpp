#include "engine/io/message_encoding.h"

#include <cstdint>

#include "engine/io/message_encoding_system.h"
#include "engine/text/visible_text.h"

namespace tobrin {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  // Highest digit first: 0xE9 in two digits shifts by 4, then by 0, giving "E9".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

// The length of the run of whole, valid UTF-8 at the start of text.
std::size_t ValidRun(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = Utf8SequenceAt(text.substr(at), code);
    if (length == 0) break;
    at += length;
  }
  return at;
}

// The stand-in for the character (or the byte that is no UTF-8) at the
// start of text; returns how many bytes it stands for.
std::size_t AppendStandIn(std::string& out, std::string_view text) {
  std::uint32_t code = 0;
  const std::size_t length = Utf8SequenceAt(text, code);
  if (length == 0) {
    out += "\\x";
    AppendHex(out, static_cast<unsigned char>(text[0]), 2);
    return 1;
  }
  if (code > 0xFFFF) {
    out += "\\U";
    AppendHex(out, code, 8);
  } else {
    out += "\\u";
    AppendHex(out, code, 4);
  }
  return length;
}

}  // namespace

MessageEncoding::MessageEncoding(std::string name, bool crLf)
    : name_(std::move(name)), crLf_(crLf), utf8_(false) {
  if (system_encoding::IsUtf8(name_) || !system_encoding::Known(name_)) {
    name_ = std::string(system_encoding::kUtf8Name);
    utf8_ = true;
  }
}

bool MessageEncoding::KeepsText() const { return utf8_ && !crLf_; }

std::string MessageEncoding::Encode(std::string_view utf8) const {
  std::string text;
  if (crLf_) {
    text.reserve(utf8.size() + 8);
    for (const char c : utf8) {
      if (c == '\n') text += '\r';
      text += c;
    }
    // The view now points into text, which is declared outside this block to outlive the loop
    // below.
    utf8 = text;
  }
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t valid = ValidRun(utf8);
    // The converter may take less than valid, stopping right before a character the encoding
    // lacks.
    const std::size_t taken =
        utf8_ ? valid : system_encoding::EncodeUpToMissing(name_, utf8.substr(0, valid), out);
    if (utf8_) out.append(utf8.substr(0, valid));
    utf8.remove_prefix(taken);
    // What remains starts with the character or byte that stopped the run; replacing it takes at
    // least one byte, so the loop ends.
    if (!utf8.empty()) utf8.remove_prefix(AppendStandIn(out, utf8));
  }
  return out;
}

}  // namespace tobrin
