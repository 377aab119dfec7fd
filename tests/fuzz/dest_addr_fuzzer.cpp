// ParseDestAddr agrees with the oracle for any text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "address_oracle.h"
#include "engine/convert/dest_addr.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int32_t parsed = tobrin::ParseDestAddr(text);
  const std::int32_t expected = tobrin::fuzz::OracleDestAddr(text);
  FUZZ_CHECK(parsed == expected, "parsed %d, expected %d", parsed, expected);
  return 0;
}
