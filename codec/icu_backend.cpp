// The ICU back end: code page 932 read from ICU's converter, and ICU's
// UTF-8 functions. Only cp932_gen and codec_table_tests use it; the programs
// stand on the table back end.

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "codec/backend.h"

namespace tobrin::codec::icu_backend {

namespace {

// ICU's table for Microsoft's code page 932; "windows-31j" and "cp932" are
// aliases of it. The exact name is used because "cp932" alone is also listed
// for an IBM table.
constexpr const char* kConverterName = "ibm-943_P15A-2003";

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
// Cp932Mapping::twinFallbacks.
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

}  // namespace

Cp932Mapping ReadCp932() {
  Cp932Mapping mapping;
  // Without ICU's table nothing maps, and the codec shows all but the control
  // characters raw: ugly, but lossless.
  if (const Converter converter = OpenStrictConverter(false)) {
    for (unsigned byte = 0; byte < 0x100; ++byte) {
      const char text[] = {static_cast<char>(byte)};
      mapping.single[byte] =
          RoundTripCharacter(converter.get(), std::string_view(text, 1)).value_or(kNoCharacter);
    }
    for (unsigned lead = 0; lead < 0x100; ++lead) {
      if (!IsLeadByte(lead)) continue;
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        if (!IsTrailByte(trail)) continue;
        const char text[] = {static_cast<char>(lead), static_cast<char>(trail)};
        mapping.pairs[lead << 8 | trail] =
            RoundTripCharacter(converter.get(), std::string_view(text, 2)).value_or(kNoCharacter);
      }
    }
  }
  const Converter fallbacks = OpenStrictConverter(true);
  for (std::size_t i = 0; i < kTwinCount; ++i) {
    mapping.twinFallbacks[i] = FallbackBytes(fallbacks.get(), kTwins[i].character).value_or(kNoBytes);
  }
  return mapping;
}

std::size_t Utf8ToUtf16(std::string_view bytes, char16_t* out) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t written = 0;
  const auto size = static_cast<std::int32_t>(bytes.size());
  u_strFromUTF8WithSub(out, size, &written, bytes.data(), size, 0xFFFD, nullptr, &status);
  return U_FAILURE(status) ? 0 : static_cast<std::size_t>(written);
}

std::size_t Utf16ToUtf8(std::u16string_view text, char* out) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t written = 0;
  const auto size = static_cast<std::int32_t>(text.size());
  u_strToUTF8WithSub(out, 3 * size, &written, text.data(), size, 0xFFFD, nullptr, &status);
  return U_FAILURE(status) ? 0 : static_cast<std::size_t>(written);
}

}  // namespace tobrin::codec::icu_backend
