#include "ui/shift_jis_text.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tobrin::ui {

namespace {

// ICU's table for Microsoft's code page 932; "windows-31j" and "cp932" are
// aliases of it. The exact name is used because "cp932" alone is also listed
// for an IBM table.
constexpr const char* kConverterName = "ibm-943_P15A-2003";

// Bytes that have no character of their own (a lone lead byte, a byte the code
// page leaves out, an unassigned pair, or the second spelling of a character
// the code page has twice) are shown as plane 15 private-use characters that
// carry the bytes in their value: U+F0000 + byte for a byte standing alone,
// U+F0000 + (lead << 8 | trail) for a pair. The code page itself only uses
// U+E000-U+E757, so they never stand for a real character.
constexpr char32_t kRawBase = 0xF0000;

// Marks a character the code page lacks in the encoding table.
constexpr std::uint16_t kNoBytes = 0xFFFF;

bool IsLeadByte(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

struct Tables {
  // The character of each byte standing alone.
  std::array<char32_t, 0x100> single{};
  // The character of each pair, at lead << 8 | trail; set for lead and trail bytes only.
  std::vector<char32_t> pair = std::vector<char32_t>(0x10000, 0);
  // The bytes of each BMP character: a byte below 0x100, or lead << 8 | trail.
  std::vector<std::uint16_t> bytesOf = std::vector<std::uint16_t>(0x10000, kNoBytes);
};

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that reports unmapped bytes and characters instead of
// substituting them, so they cannot pass for real ones.
Converter OpenStrictConverter() {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(kConverterName, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  ucnv_setFallback(converter.get(), false);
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

Tables BuildTables() {
  Tables tables;
  // Without ICU's table all but the control characters show raw: ugly, but lossless.
  const Converter converter = OpenStrictConverter();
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
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = BuildTables();
  return tables;
}

// The bytes of one character (a byte below 0x100, or lead << 8 | trail), or
// nothing when the code page lacks it.
std::optional<unsigned> BytesOf(const Tables& tables, char32_t character) {
  // QTextDocument's line and paragraph separators stand for line breaks.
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

}  // namespace

QString DecodeShiftJis(std::string_view bytes) {
  const Tables& tables = GetTables();
  // No byte gives more than one character of two UTF-16 units.
  QString text(static_cast<qsizetype>(bytes.size()) * 2, Qt::Uninitialized);
  QChar* out = text.data();
  qsizetype length = 0;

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
    if (QChar::requiresSurrogates(character)) {
      out[length++] = QChar(QChar::highSurrogate(character));
      out[length++] = QChar(QChar::lowSurrogate(character));
    } else {
      out[length++] = QChar(static_cast<char16_t>(character));
    }
  }
  text.truncate(length);
  return text;
}

std::string EncodeShiftJis(const QString& text) {
  const Tables& tables = GetTables();
  // No character gives more than two bytes.
  std::string bytes(static_cast<std::size_t>(text.size()) * 2, '\0');
  char* out = bytes.data();

  const QChar* units = text.constData();
  const qsizetype count = text.size();
  for (qsizetype i = 0; i < count; ++i) {
    char32_t character = units[i].unicode();
    if (units[i].isHighSurrogate() && i + 1 < count && units[i + 1].isLowSurrogate()) {
      character = QChar::surrogateToUcs4(units[i], units[i + 1]);
      ++i;
    }
    // A lone surrogate has no bytes either, and becomes "?" like any other.
    const std::optional<unsigned> value = BytesOf(tables, character);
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

}  // namespace tobrin::ui
