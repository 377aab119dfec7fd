#pragma once

// Where the codec gets code page 932 and UTF-8 from: the table back end,
// tables generated from ICU's converter and a small UTF-8 coder, on every
// system. The ICU back end reads the same from ICU itself, for the generator
// and the tests that hold the tables to it; it is built only where ICU is.
// The codec's own rules sit on top, in Cp932Tables, so that both back ends
// give the same texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_codec.h"
#include "engine/basic/characters.h"

namespace tobrin::codec {

// No character in a mapping: U+FFFF is a noncharacter, never mapped.
inline constexpr char16_t kNoCharacter = 0xFFFF;
// No bytes for a character: 0xFF is never a lead byte.
inline constexpr std::uint16_t kNoBytes = 0xFFFF;

// Characters the code page has under another code point: what Linux input
// methods and web pages give for them. ICU's fallbacks know most; the rest
// take their twin's bytes.
struct Twin {
  char16_t character;
  char16_t twin;
};
inline constexpr Twin kTwins[] = {
    {0x301C, 0xFF5E},  // WAVE DASH, FULLWIDTH TILDE
    {0x2212, 0xFF0D},  // MINUS SIGN, FULLWIDTH HYPHEN-MINUS
    {0x00A2, 0xFFE0},  // CENT SIGN, FULLWIDTH CENT SIGN
    {0x00A3, 0xFFE1},  // POUND SIGN, FULLWIDTH POUND SIGN
    {0x00AC, 0xFFE2},  // NOT SIGN, FULLWIDTH NOT SIGN
    {0x2016, 0x2225},  // DOUBLE VERTICAL LINE, PARALLEL TO
    {0x2014, 0x2015},  // EM DASH, HORIZONTAL BAR
    {0x00A5, 0x005C},  // YEN SIGN, the byte 0x5C
};
inline constexpr std::size_t kTwinCount = std::size(kTwins);

inline bool IsLeadByte(unsigned byte) { return basic::IsShiftJisLead(static_cast<unsigned char>(byte)); }
inline bool IsTrailByte(unsigned byte) { return basic::IsShiftJisTrail(static_cast<unsigned char>(byte)); }

// Code page 932 as the converter has it, before the codec's rules.
struct Cp932Mapping {
  // The character each byte standing alone reads as, when the converter
  // writes it back as that byte; kNoCharacter otherwise.
  std::array<char16_t, 0x100> single;
  // The same for each pair of a lead and a trail byte, at lead << 8 | trail;
  // kNoCharacter at every other index.
  std::vector<char16_t> pairs;
  // The bytes the converter writes for each of kTwins' characters with its
  // fallbacks on (a byte below 0x100, or lead << 8 | trail); kNoBytes for none.
  std::array<std::uint16_t, kTwinCount> twinFallbacks;

  Cp932Mapping() : pairs(0x10000, kNoCharacter) {
    single.fill(kNoCharacter);
    twinFallbacks.fill(kNoBytes);
  }
  bool operator==(const Cp932Mapping&) const = default;
};

class MissingNotes;

// Code page 932 with the codec's rules, built from a back end's mapping: the
// control characters are themselves; bytes without a character of their own
// are decoded as private-use characters that carry them; the twins. What
// text_codec.h promises for DecodeShiftJis, EncodeShiftJis and
// FindMissingCharacters, for any back end.
class Cp932Tables {
 public:
  explicit Cp932Tables(const Cp932Mapping& mapping);

  std::size_t Decode(std::string_view bytes, char16_t* out) const;
  std::string Encode(std::u16string_view text) const;
  // The same, and for each byte the unit of text its character began at.
  std::string Encode(std::u16string_view text, std::vector<std::uint32_t>& unitOf) const;
  EncodedShiftJis EncodeNotingMissing(std::u16string_view text, std::size_t firstRow) const;
  // Whether Encode writes character as itself or its twin, not as "?".
  bool Has(char32_t character) const { return BytesOf(character).has_value(); }

 private:
  // The bytes of one character (a byte below 0x100, or lead << 8 | trail),
  // or nothing when the code page lacks it.
  std::optional<unsigned> BytesOf(char32_t character) const;
  // The one pass of both: notes, when noting, gets each character written as "?".
  template <bool kNoting>
  std::string Encode(std::u16string_view text, MissingNotes* notes,
                     std::vector<std::uint32_t>* unitOf = nullptr) const;

  // The character of each byte standing alone.
  std::array<char32_t, 0x100> single_{};
  // The character of each pair, at lead << 8 | trail; set for lead and trail bytes only.
  std::vector<char32_t> pair_ = std::vector<char32_t>(0x10000, 0);
  // The bytes of each BMP character, packed as BytesOf gives them.
  std::vector<std::uint16_t> bytesOf_ = std::vector<std::uint16_t>(0x10000, kNoBytes);
  // Every ASCII character is its own byte, so most of a program text needs
  // no look-up; false only if the mapping said otherwise.
  bool asciiIsItself_ = false;
};

// Each back end gives the mapping, and codes UTF-8: out has room for
// bytes.size() units, or for 3 * text.size() bytes; the count written is
// returned. A sequence that is not UTF-8 (up to the longest start of a valid
// one) becomes U+FFFD, and so does a surrogate without its other half. ICU
// counts in int32_t: its back end takes at most 2^31 - 1 bytes or units.
namespace icu_backend {
Cp932Mapping ReadCp932();
std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* out);
std::size_t Utf16ToUtf8(std::u16string_view text, char* out);
}  // namespace icu_backend

namespace table_backend {
Cp932Mapping ReadCp932();
std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* out);
std::size_t Utf16ToUtf8(std::u16string_view text, char* out);
}  // namespace table_backend

}  // namespace tobrin::codec
