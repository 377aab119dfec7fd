#include "engine/list/memory_image.h"

#include <algorithm>

#include "engine/convert/srecord_writer.h"

namespace tobrin {

std::optional<MemoryImage::Conflict> MemoryImage::Place(std::uint32_t address,
                                                        std::string_view bytes) {
  const std::uint64_t end = std::uint64_t{address} + bytes.size();
  const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The common case: right behind the run, where nothing was placed before.
  if (run_.empty() && pages_.empty()) runStart_ = address;
  if (std::uint64_t{runStart_} + run_.size() == address && !PagesHoldAnyBetween(address, end)) {
    run_.insert(run_.end(), data, data + bytes.size());
    return std::nullopt;
  }

  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::optional<std::uint8_t> placed = ByteAt(std::uint64_t{address} + i);
    if (placed && *placed != data[i]) return Conflict{static_cast<std::uint32_t>(address + i)};
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint64_t at = std::uint64_t{address} + i;
    if (at - runStart_ < run_.size()) continue;  // already there, the same
    Page& page = pages_[static_cast<std::uint32_t>(at / kPageSize)];
    page.bytes[at % kPageSize] = data[i];
    page.present.set(at % kPageSize);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> MemoryImage::PagedByteAt(std::uint64_t address) const {
  if (address > 0xFFFFFFFFu || pages_.empty()) return std::nullopt;
  const auto page = pages_.find(static_cast<std::uint32_t>(address / kPageSize));
  if (page == pages_.end() || !page->second.present.test(address % kPageSize)) {
    return std::nullopt;
  }
  return page->second.bytes[address % kPageSize];
}

bool MemoryImage::PagesHoldAnyBetween(std::uint64_t begin, std::uint64_t end) const {
  return !pages_.empty() && PagedCountBetween(begin, end) > 0;
}

std::uint32_t MemoryImage::LowestAddress() const {
  std::uint64_t lowest = run_.empty() ? 0x100000000u : runStart_;
  if (!pages_.empty()) {
    const auto& [number, page] = *pages_.begin();
    std::size_t offset = 0;
    while (!page.present.test(offset)) ++offset;
    lowest = std::min<std::uint64_t>(lowest, std::uint64_t{number} * kPageSize + offset);
  }
  return static_cast<std::uint32_t>(lowest);
}

std::size_t MemoryImage::PagedCountBetween(std::uint64_t begin, std::uint64_t end) const {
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

std::size_t MemoryImage::CountBetween(std::uint64_t begin, std::uint64_t end) const {
  const std::uint64_t runEnd = std::uint64_t{runStart_} + run_.size();
  const std::uint64_t inRun =
      std::max(std::min(end, runEnd), std::max<std::uint64_t>(begin, runStart_)) -
      std::max<std::uint64_t>(begin, runStart_);
  return static_cast<std::size_t>(inRun) + PagedCountBetween(begin, end);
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
