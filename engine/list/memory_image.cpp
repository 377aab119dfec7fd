#include "engine/list/memory_image.h"

#include <algorithm>

#include "engine/convert/srecord_writer.h"

namespace tobrin {

std::optional<MemoryImage::Conflict> MemoryImage::Place(std::uint32_t address,
                                                        std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::optional<std::uint8_t> placed = ByteAt(std::uint64_t{address} + i);
    if (placed && *placed != static_cast<std::uint8_t>(bytes[i])) {
      return Conflict{static_cast<std::uint32_t>(address + i)};
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto at = static_cast<std::uint32_t>(address + i);
    Page& page = pages_[at / kPageSize];
    page.bytes[at % kPageSize] = static_cast<std::uint8_t>(bytes[i]);
    page.present.set(at % kPageSize);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> MemoryImage::ByteAt(std::uint64_t address) const {
  if (address > 0xFFFFFFFFu) return std::nullopt;
  const auto page = pages_.find(static_cast<std::uint32_t>(address / kPageSize));
  if (page == pages_.end() || !page->second.present.test(address % kPageSize)) {
    return std::nullopt;
  }
  return page->second.bytes[address % kPageSize];
}

std::uint32_t MemoryImage::LowestAddress() const {
  const auto& [number, page] = *pages_.begin();
  std::size_t offset = 0;
  while (!page.present.test(offset)) ++offset;
  return static_cast<std::uint32_t>(number * kPageSize + offset);
}

std::size_t MemoryImage::CountBetween(std::uint64_t begin, std::uint64_t end) const {
  std::size_t count = 0;
  for (auto page = pages_.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(
           begin / kPageSize, 0xFFFFFFFFu)));
       page != pages_.end(); ++page) {
    const std::uint64_t pageStart = std::uint64_t{page->first} * kPageSize;
    if (pageStart >= end) break;
    for (std::size_t offset = 0; offset < kPageSize; ++offset) {
      const std::uint64_t address = pageStart + offset;
      if (address >= begin && address < end && page->second.present.test(offset)) ++count;
    }
  }
  return count;
}

std::string HexAddress(std::uint64_t address) {
  std::string digits;
  do {
    digits.insert(digits.begin(), HexDigit(static_cast<unsigned>(address)));
    address >>= 4;
  } while (address != 0 || digits.size() < 4);
  return "0x" + digits;
}

}  // namespace tobrin
