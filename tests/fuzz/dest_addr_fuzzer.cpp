// ReadDestAddr agrees with the oracle for any text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "address_oracle.h"
#include "engine/convert/dest_addr.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes go in unfiltered, so empty input and embedded NULs are tried too.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> read = tobrin::ReadDestAddr(text);
  const std::optional<std::int32_t> expected = tobrin::fuzz::OracleDestAddr(text);
  // Comparing the optionals keeps a refusal apart from address 0; value_or(0) just feeds %d, so a
  // refusal prints as "nothing 0".
  FUZZ_CHECK(read == expected, "read %s%d, expected %s%d", read ? "" : "nothing ", read.value_or(0),
             expected ? "" : "nothing ", expected.value_or(0));
  return 0;
}
