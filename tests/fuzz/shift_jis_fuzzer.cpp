// The pane's codec never loses a byte: decoding, then encoding, gives the
// input back. Text the user types may hold any UTF-16 units; once encoded,
// those bytes must survive the same round trip.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ui/shift_jis_text.h"

using tobrin::ui::DecodeShiftJis;
using tobrin::ui::EncodeShiftJis;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(EncodeShiftJis(DecodeShiftJis(bytes)) == bytes, "%zu bytes not kept", size);

  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  const QString typed = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
  const std::string encoded = EncodeShiftJis(typed);
  FUZZ_CHECK(EncodeShiftJis(DecodeShiftJis(encoded)) == encoded, "typed text not kept");
  return 0;
}
