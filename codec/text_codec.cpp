#include "codec/text_codec.h"

#include "engine/text/visible_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "codec/backend.h"
#include "engine/text/byte_search.h"

namespace tobrin::codec {

std::string QuotedProgramText(std::string_view bytes) {
  return VisibleText(EncodeUtf8(DecodeShiftJis(bytes)));
}


namespace {

// Bytes that have no character of their own (a lone lead byte, a byte the code
// page leaves out, an unassigned pair, or the second spelling of a character
// the code page has twice) are decoded as plane 15 private-use characters that
// carry the bytes in their value: U+F0000 + byte for a byte standing alone,
// U+F0000 + (lead << 8 | trail) for a pair. The code page itself only uses
// U+E000-U+E757, so they never stand for a real character.
constexpr char32_t kRawBase = 0xF0000;

const Cp932Tables& GetTables() {
  // The tables cp932_gen wrote (cp932_table.inc), the same on every system.
  static const Cp932Tables tables(table_backend::ReadCp932());
  return tables;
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

// U+FFFD in UTF-8.
constexpr std::string_view kSpelledReplacement = "\xEF\xBF\xBD";

}  // namespace

std::size_t Utf8WholeSequencesEnd(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? size - back : size;
  }
  return size;
}

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return "UTF-8";
    case TextEncoding::Utf16Le:
      return "UTF-16LE";
    case TextEncoding::Utf16Be:
      return "UTF-16BE";
    case TextEncoding::ShiftJis:
      break;
  }
  return "Shift_JIS";
}

std::optional<TextEncoding> Utf16ByMark(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeBom)) return TextEncoding::Utf16Le;
  if (bytes.starts_with(kUtf16BeBom)) return TextEncoding::Utf16Be;
  return std::nullopt;
}

std::string_view ByteOrderMark(TextEncoding encoding) {
  if (encoding == TextEncoding::Utf16Le) return kUtf16LeBom;
  if (encoding == TextEncoding::Utf16Be) return kUtf16BeBom;
  return {};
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
  // Before the NUL is looked for: most of a UTF-16 text's bytes are zero.
  if (const std::optional<TextEncoding> utf16 = Utf16ByMark(bytes)) return *utf16;
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  if (bytes.starts_with(kUtf8Bom)) return TextEncoding::Utf8;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || !IsValidUtf8(bytes)) return TextEncoding::ShiftJis;
  return ReadKatakana(bytes) == KatakanaReading::ShiftJis ? TextEncoding::ShiftJis
                                                          : TextEncoding::Utf8;
}

KatakanaReading ReadKatakana(std::string_view validUtf8) {
  const auto* data = reinterpret_cast<const unsigned char*>(validUtf8.data());
  // Most UTF-8 texts settle this at their first byte beyond ASCII (Japanese
  // starts with 0xE3); ASCII is passed over sixteen bytes at a time.
  bool any = false;
  std::size_t size = validUtf8.size();
  for (std::size_t i = FindNulOrBeyondAscii(validUtf8, 0); i < size;
       i = FindNulOrBeyondAscii(validUtf8, i + 1)) {
    if (data[i] == 0) {
      size = i;  // the text ends here
      break;
    }
    if (data[i] < 0xA1 || data[i] > 0xDF) return KatakanaReading::None;
    any = true;
  }
  if (!any) return KatakanaReading::None;
  // Valid UTF-8 of such bytes alone is two-byte sequences (a lead of
  // 0xC2-0xDF, a second byte of 0xA1-0xBF): U+00A1 to U+07FF.
  const Cp932Tables& tables = GetTables();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned lead = data[i];
    if (lead < 0x80) continue;
    if (i + 1 == size) break;  // not UTF-8 after all
    const char32_t character = (lead & 0x1F) << 6 | (data[++i] & 0x3F);
    if (!tables.Has(character)) return KatakanaReading::ShiftJis;
  }
  return KatakanaReading::KeptUtf8;
}

std::u16string DecodeUtf8(std::string_view bytes, bool dropBom, std::size_t* replaced) {
  if (dropBom && bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  if (replaced != nullptr) {
    // The U+FFFD read less those spelled: EF only ever starts a sequence, so
    // every EF BF BD is read as the U+FFFD it spells, never as part of one
    // that is not UTF-8.
    const std::u16string text = DecodeUtf8(bytes, false);
    std::size_t spelled = 0;
    for (std::size_t at = bytes.find(kSpelledReplacement); at != std::string_view::npos;
         at = bytes.find(kSpelledReplacement, at + kSpelledReplacement.size())) {
      ++spelled;
    }
    *replaced = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\uFFFD')) - spelled;
    return text;
  }
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  text.resize(table_backend::Utf8ToUtf16(bytes, text.data()));
  return text;
}

std::string EncodeUtf8(std::u16string_view text) {
  std::string bytes(text.size() * 3, '\0');  // a unit gives at most three bytes
  bytes.resize(table_backend::Utf16ToUtf8(text, bytes.data()));
  return bytes;
}

std::u16string Utf16Units(std::string_view bytes, TextEncoding encoding) {
  const bool bigEndian = encoding == TextEncoding::Utf16Be;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bigEndian ? data[2 * i] << 8 | data[2 * i + 1]
                                               : data[2 * i + 1] << 8 | data[2 * i]);
  }
  return units;
}

std::u16string DecodeUtf16(std::string_view bytes, TextEncoding encoding, std::size_t* replaced) {
  std::u16string text = Utf16Units(bytes, encoding);
  const std::size_t count = text.size();
  std::size_t lone = 0;
  for (std::size_t i = 0; i < count;) {
    if (IsHigh(text[i]) && i + 1 < count && IsLow(text[i + 1])) {
      i += 2;
    } else if (IsHigh(text[i]) || IsLow(text[i])) {
      text[i++] = u'\uFFFD';
      ++lone;
    } else {
      ++i;
    }
  }
  if (bytes.size() % 2 != 0) text.push_back(u'\uFFFD');  // half a unit
  if (replaced != nullptr) *replaced = lone + bytes.size() % 2;
  return text;
}

std::string EncodeUtf16(std::u16string_view text, TextEncoding encoding) {
  const bool bigEndian = encoding == TextEncoding::Utf16Be;
  std::string bytes(2 * text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char high = static_cast<char>(text[i] >> 8), low = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i] = bigEndian ? high : low;
    bytes[2 * i + 1] = bigEndian ? low : high;
  }
  return bytes;
}

Cp932Tables::Cp932Tables(const Cp932Mapping& mapping) {
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    // Control characters stay themselves, as in Windows; ICU's table, made by
    // IBM, swaps 0x1A, 0x1C and 0x7F around.
    const bool control = byte < 0x20 || byte == 0x7F;
    const char16_t character = control ? static_cast<char16_t>(byte) : mapping.single[byte];
    if (character == kNoCharacter) {
      single_[byte] = kRawBase + byte;
    } else {
      single_[byte] = character;
      bytesOf_[character] = static_cast<std::uint16_t>(byte);
    }
  }

  for (unsigned lead = 0; lead < 0x100; ++lead) {
    if (!IsLeadByte(lead)) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      if (!IsTrailByte(trail)) continue;
      const unsigned index = lead << 8 | trail;
      const char16_t character = mapping.pairs[index];
      if (character == kNoCharacter) {
        pair_[index] = kRawBase + index;
      } else {
        pair_[index] = character;
        bytesOf_[character] = static_cast<std::uint16_t>(index);
      }
    }
  }

  // Only these characters take fallbacks: ICU has more (OVERLINE as "~"),
  // which would pass other characters off silently.
  for (std::size_t i = 0; i < kTwinCount; ++i) {
    const Twin& twin = kTwins[i];
    if (bytesOf_[twin.character] != kNoBytes) continue;
    const std::uint16_t bytes = mapping.twinFallbacks[i];
    bytesOf_[twin.character] = bytes != kNoBytes ? bytes : bytesOf_[twin.twin];
  }
  asciiIsItself_ = true;
  for (char16_t character = 0; character < 0x80; ++character) {
    if (bytesOf_[character] != character) asciiIsItself_ = false;
  }
}

std::optional<unsigned> Cp932Tables::BytesOf(char32_t character) const {
  if (character < 0x10000) {
    const std::uint16_t bytes = bytesOf_[character];
    if (bytes == kNoBytes) return std::nullopt;
    return bytes;
  }
  // Only the raw characters Decode makes give bytes back.
  if (character < kRawBase || character >= kRawBase + 0x10000) return std::nullopt;
  const unsigned bytes = character - kRawBase;
  if (bytes < 0x100) {
    if (single_[bytes] == character) return bytes;
    return std::nullopt;
  }
  if (IsLeadByte(bytes >> 8) && IsTrailByte(bytes & 0xFF) && pair_[bytes] == character) {
    return bytes;
  }
  return std::nullopt;
}

std::size_t Cp932Tables::Decode(std::string_view bytes, char16_t* out) const {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned byte = static_cast<unsigned char>(bytes[i]);
    const unsigned next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    char32_t character;
    if (IsLeadByte(byte) && IsTrailByte(next)) {
      character = pair_[byte << 8 | next];
      i += 2;
    } else {
      character = single_[byte];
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

// The characters one row writes as "?", each once, in the order met.
class MissingNotes {
 public:
  explicit MissingNotes(std::size_t firstRow) : row_(firstRow) {}

  void Note(char32_t character) {
    if (!ended_ && std::find(seen_.begin(), seen_.end(), character) == seen_.end()) {
      seen_.push_back(character);
    }
  }
  void CloseRow() {
    if (ended_) return;
    if (!seen_.empty()) {
      std::u16string units;
      for (const char32_t character : seen_) {
        if (character >= 0x10000) {
          units.push_back(static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)));
          units.push_back(static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF)));
        } else {
          units.push_back(static_cast<char16_t>(character));
        }
      }
      rows_.push_back({row_, EncodeUtf8(units)});
      seen_.clear();
    }
    ++row_;
  }
  // A NUL ends the text as a reader takes it: nothing behind it is noted.
  void EndText() {
    CloseRow();
    ended_ = true;
  }
  std::vector<MissingCharacters> TakeRows() { return std::move(rows_); }
  std::size_t RowAfter() const { return row_; }

 private:
  std::vector<MissingCharacters> rows_;
  std::vector<char32_t> seen_;
  std::size_t row_;
  bool ended_ = false;
};

template <bool kNoting>
std::string Cp932Tables::Encode(std::u16string_view text, MissingNotes* notes,
                                std::vector<std::uint32_t>* unitOf) const {
  // No character gives more than two bytes.
  std::string bytes(text.size() * 2, '\0');
  char* out = bytes.data();
  std::size_t i = 0;
  const char16_t asciiEnd = asciiIsItself_ ? 0x80 : 0;
  while (i < text.size()) {
    const char16_t unit = text[i];
    if (unitOf != nullptr) {
      // The bytes this character gives: one or two.
      unitOf->resize(static_cast<std::size_t>(out - bytes.data()));
      unitOf->push_back(static_cast<std::uint32_t>(i));
      unitOf->push_back(static_cast<std::uint32_t>(i));
    }
    if (unit < asciiEnd) {
      *out++ = static_cast<char>(unit);
      ++i;
      if constexpr (kNoting) {
        // CR LF, CR and LF each end a row.
        if (unit == u'\n' || (unit == u'\r' && (i == text.size() || text[i] != u'\n'))) {
          notes->CloseRow();
        } else if (unit == u'\0') {
          notes->EndText();
        }
      }
      continue;
    }
    const char32_t character = NextCharacter(text, i);
    const std::optional<unsigned> value = BytesOf(character);
    if (!value) {
      *out++ = '?';
      if constexpr (kNoting) notes->Note(character);
    } else if (*value > 0xFF) {
      *out++ = static_cast<char>(*value >> 8);
      *out++ = static_cast<char>(*value & 0xFF);
    } else {
      *out++ = static_cast<char>(*value);
      if constexpr (kNoting) {
        if (*value == '\n' || (*value == '\r' && (i == text.size() || text[i] != u'\n'))) {
          notes->CloseRow();
        } else if (*value == 0) {
          notes->EndText();
        }
      }
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  if (unitOf != nullptr) unitOf->resize(bytes.size());
  return bytes;
}

std::string Cp932Tables::Encode(std::u16string_view text) const {
  return Encode<false>(text, nullptr);
}

std::string Cp932Tables::Encode(std::u16string_view text, std::vector<std::uint32_t>& unitOf) const {
  unitOf.clear();
  return Encode<false>(text, nullptr, &unitOf);
}

EncodedShiftJis Cp932Tables::EncodeNotingMissing(std::u16string_view text,
                                                 std::size_t firstRow) const {
  MissingNotes notes(firstRow);
  EncodedShiftJis encoded;
  encoded.bytes = Encode<true>(text, &notes);
  notes.CloseRow();
  encoded.missing = notes.TakeRows();
  encoded.rowAfter = notes.RowAfter();
  return encoded;
}

std::size_t DecodeShiftJis(std::string_view bytes, char16_t* out) {
  return GetTables().Decode(bytes, out);
}

std::u16string DecodeShiftJis(std::string_view bytes) {
  // No byte gives more than one character of two UTF-16 units.
  std::u16string text(bytes.size() * 2, u'\0');
  text.resize(DecodeShiftJis(bytes, text.data()));
  return text;
}

std::string EncodeShiftJis(std::u16string_view text) { return GetTables().Encode(text); }

std::string EncodeShiftJis(std::u16string_view text, std::vector<std::uint32_t>& unitOf) {
  return GetTables().Encode(text, unitOf);
}

EncodedShiftJis EncodeShiftJisNotingMissing(std::u16string_view text, std::size_t firstRow) {
  return GetTables().EncodeNotingMissing(text, firstRow);
}

std::vector<MissingCharacters> FindMissingCharacters(std::u16string_view text,
                                                     std::size_t firstRow, std::size_t* rowAfter) {
  EncodedShiftJis encoded = EncodeShiftJisNotingMissing(text, firstRow);
  if (rowAfter != nullptr) *rowAfter = encoded.rowAfter;
  return std::move(encoded.missing);
}

}  // namespace tobrin::codec
