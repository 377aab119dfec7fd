#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tobrin {

// The data bytes of an S-record file by their 32-bit address. Only the bytes
// the file holds are present; the gaps between them are not.
class MemoryImage {
 public:
  // Where a Place would change a byte placed before: the address of the first
  // byte that differs.
  struct Conflict {
    std::uint32_t address;
  };

  // Places bytes from address on, unless one of them would replace a
  // different byte (then nothing is placed). The bytes must end at or below
  // 0xFFFFFFFF.
  std::optional<Conflict> Place(std::uint32_t address, std::string_view bytes);

  // The byte at address; nothing for an address the file does not fill,
  // including every address above 0xFFFFFFFF.
  std::optional<std::uint8_t> ByteAt(std::uint64_t address) const;

  bool Empty() const { return pages_.empty(); }
  // The lowest address that holds a byte. The image must not be empty.
  std::uint32_t LowestAddress() const;
  // How many bytes lie at addresses from begin up to (not including) end.
  std::size_t CountBetween(std::uint64_t begin, std::uint64_t end) const;

 private:
  // Fixed pages keep a file of records in any order cheap to place.
  static constexpr std::size_t kPageSize = 256;
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes{};
    std::bitset<kPageSize> present;
  };

  std::map<std::uint32_t, Page> pages_;  // by address / kPageSize
};

// An address as messages show it: "0x" and at least four upper-case hex digits.
std::string HexAddress(std::uint64_t address);

}  // namespace tobrin
