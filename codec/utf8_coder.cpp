// The UTF-8 coder of the table back end. It replaces what is not UTF-8
// exactly as ICU's u_strFromUTF8WithSub and u_strToUTF8WithSub do with
// U+FFFD; codec_table_tests compares the two.

#include "codec/backend.h"

namespace tobrin::codec::table_backend {

std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* out) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < size) {
    const unsigned lead = data[i];
    if (lead < 0x80) {
      out[length++] = static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    std::size_t sequence;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    char32_t character;
    if (lead >= 0xC2 && lead <= 0xDF) {
      sequence = 2;
      character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      sequence = 3;
      character = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      sequence = 4;
      character = lead & 0x07;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      out[length++] = 0xFFFD;  // a byte that starts nothing
      ++i;
      continue;
    }
    // The longest start of a valid sequence becomes one U+FFFD; the byte
    // that breaks it off starts afresh.
    std::size_t k = 1;
    for (; k < sequence && i + k < size; ++k) {
      const unsigned byte = data[i + k];
      if (k == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) break;
      character = character << 6 | (byte & 0x3F);
    }
    i += k;
    if (k < sequence) {
      out[length++] = 0xFFFD;
    } else if (character >= 0x10000) {
      out[length++] = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      out[length++] = static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      out[length++] = static_cast<char16_t>(character);
    }
  }
  return length;
}

std::size_t Utf16ToUtf8(std::u16string_view text, char* out) {
  std::size_t length = 0;
  const auto put = [&](unsigned byte) { out[length++] = static_cast<char>(byte); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t character = text[i];
    if (character >= 0xD800 && character <= 0xDFFF) {
      const bool pair = character <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
      if (pair) {
        character = 0x10000 + ((character - 0xD800) << 10) + (text[++i] - 0xDC00);
      } else {
        character = 0xFFFD;  // a surrogate without its other half
      }
    }
    if (character < 0x80) {
      put(character);
    } else if (character < 0x800) {
      put(0xC0 | character >> 6);
      put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
      put(0xE0 | character >> 12);
      put(0x80 | (character >> 6 & 0x3F));
      put(0x80 | (character & 0x3F));
    } else {
      put(0xF0 | character >> 18);
      put(0x80 | (character >> 12 & 0x3F));
      put(0x80 | (character >> 6 & 0x3F));
      put(0x80 | (character & 0x3F));
    }
  }
  return length;
}

}  // namespace tobrin::codec::table_backend
