// The codec, on any bytes:
// - read as Shift_JIS, nothing is lost: decoding, then encoding, gives the
//   input back;
// - text the user types may hold any UTF-16 units; once encoded, those bytes
//   survive the same round trip, and "?" stands exactly for the characters
//   FindMissingCharacters names;
// - read as a file (Shift_JIS, UTF-8 or UTF-16 by DetectEncoding), the
//   streamed reading of the command line, in pieces of any size, gives what
//   reading the text whole gives; the text ends at a NUL (of UTF-16, a
//   U+0000) in every encoding, and the reader counts the file's bytes
//   behind it;
// - a text valid as UTF-8 with nothing missing is, once encoded, the same
//   text again after the code page's twins are put back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decoding_source.h"
#include "codec/text_codec.h"
#include "engine/text/program_text_reader.h"
#include "../memory_source.h"
#include "fuzz_check.h"

using namespace tobrin::codec;

namespace {

std::size_t CountOf(std::u16string_view text, char16_t c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// The characters of text, each missing one counted once a row at most, is
// no count of "?"; but a text with no missing character has no "?" added.
void CheckTyped(std::u16string_view typed) {
  const std::string encoded = EncodeShiftJis(typed);
  FUZZ_CHECK(EncodeShiftJis(DecodeShiftJis(encoded)) == encoded, "typed text not kept");
  std::u16string upToNul(typed.substr(0, std::min(typed.find(u'\0'), typed.size())));
  const std::size_t questions =
      static_cast<std::size_t>(std::count(encoded.begin(), encoded.end(), '?'));
  const bool noneMissing = FindMissingCharacters(upToNul).empty();
  if (noneMissing && upToNul.size() == typed.size()) {
    FUZZ_CHECK(questions == CountOf(typed, u'?'), "a \"?\" that no missing character explains");
  }
  if (questions == CountOf(typed, u'?')) {
    FUZZ_CHECK(noneMissing, "a missing character reported that was written");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(EncodeShiftJis(DecodeShiftJis(bytes)) == bytes, "%zu bytes not kept", size);

  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  CheckTyped(units);

  // The bytes as a file: whole, and streamed in pieces of a size the first
  // byte picks. A UTF-16 text ends at its first U+0000, at an even offset.
  const std::string_view text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  const TextEncoding encoding = DetectEncoding(bytes);
  std::size_t replaced = 0;
  const std::u16string utf8 = DecodeUtf8(text, true, &replaced);
  FUZZ_CHECK((replaced == 0) == IsValidUtf8(text.starts_with(kUtf8Bom) ? text.substr(3) : text),
             "%zu replaced in UTF-8 that is %svalid", replaced, replaced == 0 ? "not " : "");
  std::u16string utf16;
  std::size_t nul = bytes.find('\0');
  std::size_t nulBytes = 1;
  if (IsUtf16(encoding)) {
    utf16 = DecodeUtf16(bytes.substr(2), encoding);
    const std::size_t unit = utf16.find(u'\0');
    nul = unit == std::u16string::npos ? unit : 2 + 2 * unit;
    nulBytes = 2;
    utf16.resize(std::min(unit, utf16.size()));
    FUZZ_CHECK(EncodeUtf16(utf16, encoding) == bytes.substr(2, 2 * utf16.size()) ||
                   utf16.find(u'\uFFFD') != std::u16string::npos,
               "UTF-16 not kept");
  }
  const std::string whole = IsUtf16(encoding)                 ? EncodeShiftJis(utf16)
                            : encoding == TextEncoding::Utf8 ? EncodeShiftJis(utf8)
                                                              : std::string(text);
  tobrin::MemorySource pieces(bytes, size == 0 ? 1 : 1 + data[0] % 64);
  DecodingSource source(pieces);
  std::string streamed;
  char buffer[4096];
  while (const std::size_t n = source.Read(buffer, sizeof buffer)) streamed.append(buffer, n);
  streamed.resize(std::min(streamed.find('\0'), streamed.size()));
  FUZZ_CHECK(streamed == whole, "streamed text differs from the whole text");
  FUZZ_CHECK(source.Encoding() == encoding, "streamed encoding differs");
  {
    tobrin::MemorySource again(bytes, size == 0 ? 1 : 1 + data[0] % 64);
    DecodingSource decoding(again);
    tobrin::ProgramTextReader reader(decoding);
    while (reader.NextLine()) {
    }
    const std::size_t behind = nul == std::string_view::npos ? 0 : size - nul - nulBytes;
    FUZZ_CHECK(reader.BytesAfterNul() == behind, "%zu bytes after the NUL, expected %zu",
               reader.BytesAfterNul(), behind);
  }
  if (encoding != TextEncoding::ShiftJis) {
    const std::vector<MissingCharacters> missing =
        FindMissingCharacters(encoding == TextEncoding::Utf8 ? utf8 : utf16);
    FUZZ_CHECK(source.Missing().size() == missing.size(), "streamed rows differ");
  }

  // Valid UTF-8 with nothing missing comes back, but for the twins.
  if (IsValidUtf8(text) && FindMissingCharacters(utf8).empty()) {
    std::u16string expected = utf8;
    for (char16_t& unit : expected) {
      switch (unit) {
        case 0x301C: unit = 0xFF5E; break;
        case 0x2212: unit = 0xFF0D; break;
        case 0x00A2: unit = 0xFFE0; break;
        case 0x00A3: unit = 0xFFE1; break;
        case 0x00AC: unit = 0xFFE2; break;
        case 0x2016: unit = 0x2225; break;
        case 0x2014: unit = 0x2015; break;
        case 0x00A5: unit = u'\\'; break;
        default: break;
      }
    }
    FUZZ_CHECK(DecodeShiftJis(EncodeShiftJis(utf8)) == expected, "UTF-8 text not kept");
  }
  return 0;
}
