#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // Room for about bytes bytes in one run, taken from memory only as the
  // bytes arrive: a hint, for a reader that knows how much can come.
  void Reserve(std::size_t bytes) { run_.reserve(bytes); }

  // Places bytes from address on, unless one of them would replace a
  // different byte (then nothing is placed). The bytes must end at or below
  // 0xFFFFFFFF.
  std::optional<Conflict> Place(std::uint32_t address, std::string_view bytes);

  // The byte at address; nothing for an address the file does not fill,
  // including every address above 0xFFFFFFFF.
  std::optional<std::uint8_t> ByteAt(std::uint64_t address) const {
    if (address - runStart_ < run_.size()) return run_[address - runStart_];
    return PagedByteAt(address);
  }

  // The bytes from address on that lie one after the other in the image's
  // main run: empty when address is not in it. A fast path for readers; the
  // bytes past the view may still be present (ByteAt tells).
  std::string_view RunFrom(std::uint64_t address) const {
    if (address - runStart_ >= run_.size()) return {};
    const std::size_t offset = address - runStart_;
    return {reinterpret_cast<const char*>(run_.data()) + offset, run_.size() - offset};
  }

  bool Empty() const { return run_.empty() && pages_.empty(); }
  // The lowest address that holds a byte. The image must not be empty.
  std::uint32_t LowestAddress() const;
  // How many bytes lie at addresses from begin up to (not including) end.
  std::size_t CountBetween(std::uint64_t begin, std::uint64_t end) const;

 private:
  // The bytes of a file come almost always in address order, one record
  // right behind the other: those are kept in one run, a plain array. Any
  // others go to fixed pages, which keep records in any order cheap to place.
  // No address is in both.
  static constexpr std::size_t kPageSize = 256;
  struct Page {
    std::array<std::uint8_t, kPageSize> bytes{};
    std::bitset<kPageSize> present;
  };

  std::optional<std::uint8_t> PagedByteAt(std::uint64_t address) const;
  // Whether a page holds a byte from begin up to (not including) end.
  bool PagesHoldAnyBetween(std::uint64_t begin, std::uint64_t end) const;
  std::size_t PagedCountBetween(std::uint64_t begin, std::uint64_t end) const;

  std::uint32_t runStart_ = 0;
  std::vector<std::uint8_t> run_;        // the bytes from runStart_ on
  std::map<std::uint32_t, Page> pages_;  // by address / kPageSize
};

// An address as messages show it: "0x" and at least four upper-case hex digits.
std::string HexAddress(std::uint64_t address);

}  // namespace tobrin
