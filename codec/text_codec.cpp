#include "codec/text_codec.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace tobrin::codec {

namespace {

// ICU's table for Microsoft's code page 932; "windows-31j" and "cp932" are
// aliases of it. The exact name is used because "cp932" alone is also listed
// for an IBM table.
constexpr const char* kConverterName = "ibm-943_P15A-2003";

// Bytes that have no character of their own (a lone lead byte, a byte the code
// page leaves out, an unassigned pair, or the second spelling of a character
// the code page has twice) are decoded as plane 15 private-use characters that
// carry the bytes in their value: U+F0000 + byte for a byte standing alone,
// U+F0000 + (lead << 8 | trail) for a pair. The code page itself only uses
// U+E000-U+E757, so they never stand for a real character.
constexpr char32_t kRawBase = 0xF0000;

// Marks a character the code page lacks in the encoding table.
constexpr std::uint16_t kNoBytes = 0xFFFF;

// Characters the code page has under another code point: what Linux input
// methods and web pages give for them. ICU's fallbacks know most; the rest
// take their twin's bytes.
struct Twin {
  char16_t character;
  char16_t twin;
};
constexpr Twin kTwins[] = {
    {0x301C, 0xFF5E},  // WAVE DASH, FULLWIDTH TILDE
    {0x2212, 0xFF0D},  // MINUS SIGN, FULLWIDTH HYPHEN-MINUS
    {0x00A2, 0xFFE0},  // CENT SIGN, FULLWIDTH CENT SIGN
    {0x00A3, 0xFFE1},  // POUND SIGN, FULLWIDTH POUND SIGN
    {0x00AC, 0xFFE2},  // NOT SIGN, FULLWIDTH NOT SIGN
    {0x2016, 0x2225},  // DOUBLE VERTICAL LINE, PARALLEL TO
    {0x2014, 0x2015},  // EM DASH, HORIZONTAL BAR
    {0x00A5, 0x005C},  // YEN SIGN, the byte 0x5C
};

bool IsLeadByte(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

struct Tables {
  // The character of each byte standing alone.
  std::array<char32_t, 0x100> single{};
  // The character of each pair, at lead << 8 | trail; set for lead and trail bytes only.
  std::vector<char32_t> pair = std::vector<char32_t>(0x10000, 0);
  // The bytes of each BMP character: a byte below 0x100, or lead << 8 | trail.
  std::vector<std::uint16_t> bytesOf = std::vector<std::uint16_t>(0x10000, kNoBytes);
  // Every ASCII character is its own byte, so most of a program text needs
  // no look-up; false only if ICU's table said otherwise.
  bool asciiIsItself = false;
};

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that reports unmapped bytes and characters instead of
// substituting them, so they cannot pass for real ones. With fallbacks it
// also writes characters that only map one way.
Converter OpenStrictConverter(bool fallbacks) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(kConverterName, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  ucnv_setFallback(converter.get(), fallbacks);
  if (U_FAILURE(status)) return nullptr;
  return converter;
}

// The character ICU reads the bytes as, when it writes it back as the very
// same bytes. Only BMP characters are taken; the code page has no others.
std::optional<char16_t> RoundTripCharacter(UConverter* converter, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UChar units[4];
  const std::int32_t count = ucnv_toUChars(converter, units, 4, bytes.data(),
                                           static_cast<std::int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) || count != 1) return std::nullopt;
  char back[4];
  const std::int32_t length = ucnv_fromUChars(converter, back, 4, units, 1, &status);
  if (U_FAILURE(status) || std::string_view(back, static_cast<std::size_t>(length)) != bytes) {
    return std::nullopt;
  }
  return units[0];
}

// The bytes ICU writes for a character through its fallbacks, packed as in
// Tables::bytesOf.
std::optional<std::uint16_t> FallbackBytes(UConverter* converter, char16_t character) {
  if (converter == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  char bytes[4];
  const std::int32_t length = ucnv_fromUChars(converter, bytes, 4, &character, 1, &status);
  if (U_FAILURE(status) || length < 1 || length > 2) return std::nullopt;
  if (length == 1) return static_cast<unsigned char>(bytes[0]);
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                    static_cast<unsigned char>(bytes[1]));
}

Tables BuildTables() {
  Tables tables;
  // Without ICU's table all but the control characters show raw: ugly, but lossless.
  const Converter converter = OpenStrictConverter(false);
  const auto characterOf = [&](std::string_view bytes) -> std::optional<char16_t> {
    if (!converter) return std::nullopt;
    return RoundTripCharacter(converter.get(), bytes);
  };

  for (unsigned byte = 0; byte < 0x100; ++byte) {
    const char text[] = {static_cast<char>(byte)};
    // Control characters stay themselves, as in Windows; ICU's table, made by
    // IBM, swaps 0x1A, 0x1C and 0x7F around.
    const bool control = byte < 0x20 || byte == 0x7F;
    const std::optional<char16_t> character =
        control ? std::optional<char16_t>(static_cast<char16_t>(byte))
                : characterOf(std::string_view(text, 1));
    tables.single[byte] = character ? *character : kRawBase + byte;
    if (character) tables.bytesOf[*character] = static_cast<std::uint16_t>(byte);
  }

  for (unsigned lead = 0; lead < 0x100; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      if (!IsTrailByte(trail)) continue;
      const unsigned index = lead << 8 | trail;
      const char text[] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::optional<char16_t> character = characterOf(std::string_view(text, 2));
      tables.pair[index] = character ? *character : kRawBase + index;
      if (character) tables.bytesOf[*character] = static_cast<std::uint16_t>(index);
    }
  }

  // Only these characters take fallbacks: ICU has more (OVERLINE as "~"),
  // which would pass other characters off silently.
  const Converter fallbacks = OpenStrictConverter(true);
  for (const Twin& twin : kTwins) {
    if (tables.bytesOf[twin.character] != kNoBytes) continue;
    const std::optional<std::uint16_t> bytes = FallbackBytes(fallbacks.get(), twin.character);
    tables.bytesOf[twin.character] = bytes ? *bytes : tables.bytesOf[twin.twin];
  }
  tables.asciiIsItself = true;
  for (char16_t character = 0; character < 0x80; ++character) {
    if (tables.bytesOf[character] != character) tables.asciiIsItself = false;
  }
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = BuildTables();
  return tables;
}

// The bytes of one character (a byte below 0x100, or lead << 8 | trail), or
// nothing when the code page lacks it.
std::optional<unsigned> BytesOf(const Tables& tables, char32_t character) {
  // A text document's line and paragraph separators stand for line breaks.
  if (character == 0x2028 || character == 0x2029) return '\n';
  if (character < 0x10000) {
    const std::uint16_t bytes = tables.bytesOf[character];
    if (bytes == kNoBytes) return std::nullopt;
    return bytes;
  }
  // Only the raw characters DecodeShiftJis makes give bytes back.
  if (character < kRawBase || character >= kRawBase + 0x10000) return std::nullopt;
  const unsigned bytes = character - kRawBase;
  if (bytes < 0x100) {
    if (tables.single[bytes] == character) return bytes;
    return std::nullopt;
  }
  if (IsLeadByte(bytes >> 8) && IsTrailByte(bytes & 0xFF) && tables.pair[bytes] == character) {
    return bytes;
  }
  return std::nullopt;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at text[i], a surrogate pair taken whole; i moves past it.
char32_t NextCharacter(std::u16string_view text, std::size_t& i) {
  const char16_t unit = text[i++];
  if (IsHigh(unit) && i < text.size() && IsLow(text[i])) {
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return unit;  // a lone surrogate has no bytes, and becomes "?" like any other
}

// ICU's string functions count in int32_t: texts are taken in pieces.
constexpr std::size_t kPiece = std::size_t{1} << 24;

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? "UTF-8" : "Shift_JIS";
}

bool IsValidUtf8(std::string_view bytes, bool complete) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned lead = data[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= size) return !complete;
      const unsigned byte = data[i + k];
      if (k == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !ascii && IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
}

std::u16string DecodeUtf8(std::string_view bytes, bool dropBom) {
  if (dropBom && bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  std::size_t length = 0;
  while (!bytes.empty()) {
    std::size_t piece = std::min(bytes.size(), kPiece);
    // Not through a sequence: back to its lead byte.
    for (int k = 0; k < 3 && piece < bytes.size() && piece > 1 &&
                    (static_cast<unsigned char>(bytes[piece]) & 0xC0) == 0x80;
         ++k) {
      --piece;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t written = 0;
    u_strFromUTF8WithSub(text.data() + length, static_cast<std::int32_t>(text.size() - length),
                         &written, bytes.data(), static_cast<std::int32_t>(piece), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) written = 0;
    length += static_cast<std::size_t>(written);
    bytes.remove_prefix(piece);
  }
  text.resize(length);
  return text;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string bytes(text.size() * 3, '\0');  // a unit gives at most three bytes
  std::size_t length = 0;
  while (!text.empty()) {
    std::size_t piece = std::min(text.size(), kPiece);
    if (piece < text.size() && IsHigh(text[piece - 1])) --piece;  // a pair stays whole
    if (piece == 0) piece = 1;
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t written = 0;
    u_strToUTF8WithSub(bytes.data() + length, static_cast<std::int32_t>(bytes.size() - length),
                       &written, text.data(), static_cast<std::int32_t>(piece), 0xFFFD, nullptr,
                       &status);
    if (U_FAILURE(status)) written = 0;
    length += static_cast<std::size_t>(written);
    text.remove_prefix(piece);
  }
  bytes.resize(length);
  return bytes;
}

std::size_t DecodeShiftJis(std::string_view bytes, char16_t* out) {
  const Tables& tables = GetTables();
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned byte = static_cast<unsigned char>(bytes[i]);
    const unsigned next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    char32_t character;
    if (IsLeadByte(byte) && IsTrailByte(next)) {
      character = tables.pair[byte << 8 | next];
      i += 2;
    } else {
      character = tables.single[byte];
      i += 1;
    }
    if (character >= 0x10000) {
      out[length++] = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      out[length++] = static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      out[length++] = static_cast<char16_t>(character);
    }
  }
  return length;
}

std::u16string DecodeShiftJis(std::string_view bytes) {
  // No byte gives more than one character of two UTF-16 units.
  std::u16string text(bytes.size() * 2, u'\0');
  text.resize(DecodeShiftJis(bytes, text.data()));
  return text;
}

std::string EncodeShiftJis(std::u16string_view text) {
  const Tables& tables = GetTables();
  // No character gives more than two bytes.
  std::string bytes(text.size() * 2, '\0');
  char* out = bytes.data();
  std::size_t i = 0;
  const char16_t asciiEnd = tables.asciiIsItself ? 0x80 : 0;
  while (i < text.size()) {
    if (text[i] < asciiEnd) {
      *out++ = static_cast<char>(text[i++]);
      continue;
    }
    const std::optional<unsigned> value = BytesOf(tables, NextCharacter(text, i));
    if (!value) {
      *out++ = '?';
    } else if (*value > 0xFF) {
      *out++ = static_cast<char>(*value >> 8);
      *out++ = static_cast<char>(*value & 0xFF);
    } else {
      *out++ = static_cast<char>(*value);
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

std::vector<MissingCharacters> FindMissingCharacters(std::u16string_view text,
                                                     std::size_t firstRow) {
  const Tables& tables = GetTables();
  std::vector<MissingCharacters> rows;
  std::vector<char32_t> seen;  // the current row's, each once
  std::size_t row = firstRow;
  const auto closeRow = [&] {
    if (!seen.empty()) {
      std::u16string units;
      for (const char32_t character : seen) {
        if (character >= 0x10000) {
          units.push_back(static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)));
          units.push_back(static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF)));
        } else {
          units.push_back(static_cast<char16_t>(character));
        }
      }
      rows.push_back({row, EncodeUtf8(units)});
      seen.clear();
    }
    ++row;
  };
  const char16_t asciiEnd = tables.asciiIsItself ? 0x80 : 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t unit = text[i];
    if (unit == u'\0') break;  // the text ends here
    if (unit < asciiEnd && unit != u'\r' && unit != u'\n') {
      ++i;
      continue;
    }
    if (unit == u'\r' || unit == u'\n' || unit == 0x2028 || unit == 0x2029) {
      ++i;
      if (unit == u'\r' && i < text.size() && text[i] == u'\n') ++i;
      closeRow();
      continue;
    }
    const char32_t character = NextCharacter(text, i);
    if (!BytesOf(tables, character) &&
        std::find(seen.begin(), seen.end(), character) == seen.end()) {
      seen.push_back(character);
    }
  }
  closeRow();
  return rows;
}

}  // namespace tobrin::codec
