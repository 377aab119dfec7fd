/*
 * Builds a printable copy of a text, with ASCII escapes in place of what could disturb a terminal.
 * Both public functions run the same loop and differ only in whether bytes from 0x80 up are tried
 * as UTF-8. The sequence decoder tells the loop how many bytes to take, and its 0 sends a single
 * byte to the hex escapes. A backslash is copied as it is, so the result is for reading, not for
 * decoding back.
 */
#include "engine/text/visible_text.h"

#include <cstdint>

namespace tobrin {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendByteEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
  }
}

void AppendCodePointEscape(std::string& out, std::uint32_t code) {
  out += "\\u";
  // Four digits are enough because each code IsInvisibleControl accepts is below 0x10000: 0x202E
  // gives 2, 0, 2, E.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 15];
}

// Characters that move or reorder what is printed around them.
bool IsInvisibleControl(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

std::string Visible(std::string_view text, bool decodeUtf8) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[0];
      text.remove_prefix(1);
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = byte >= 0x80 && decodeUtf8 ? Utf8SequenceAt(text, code) : 0;
    if (length == 0) {
      AppendByteEscape(out, byte);
      // Only one byte is passed over, so a valid sequence right behind a broken one is still
      // recognised.
      text.remove_prefix(1);
    } else {
      if (IsInvisibleControl(code)) {
        AppendCodePointEscape(out, code);
      } else {
        out.append(text.substr(0, length));
      }
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view bytes, std::uint32_t& code) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  // The smallest code that needs this length: E0 80 AF would decode to 0x2F, which is below 0x800
  // and refused as overlong.
  std::uint32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, which would otherwise read past the end of a sequence that is cut
  // short.
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string VisibleText(std::string_view utf8) { return Visible(utf8, true); }

std::string VisibleBytes(std::string_view bytes) { return Visible(bytes, false); }

}  // namespace tobrin
