/*
 * Looks a line number up by choosing a checkpoint with a binary search, then adding up the
 * differences Append stored behind it until the number is reached or passed.
 */
#include "engine/convert/ascending_lines.h"

#include <algorithm>

namespace tobrin {

std::optional<std::size_t> AscendingLines::RowOf(std::uint32_t number) const {
  // The last checkpoint at or below number, then the lines behind it.
  auto checkpoint = std::upper_bound(
      checkpoints_.begin(), checkpoints_.end(), number,
      [](std::uint32_t n, const Checkpoint& c) { return n < c.number; });
  if (checkpoint == checkpoints_.begin()) return std::nullopt;
  --checkpoint;
  std::uint64_t current = checkpoint->number;
  std::size_t row = checkpoint->row;
  const std::size_t end = checkpoint + 1 == checkpoints_.end() ? bytes_.size()
                                                               : (checkpoint + 1)->offset;
  std::size_t at = checkpoint->offset;
  const auto next = [&] {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      // The low seven bits come first: 0xAC 0x02 is 44 + (2 << 7) = 300.
      const std::uint8_t byte = bytes_[at++];
      value |= std::uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return value;
    }
  };
  std::uint64_t numberStep = 0;
  std::size_t rowStep = 0;
  while (current < number && at < end) {
    if (bytes_[at] == kRepeat) {
      // count lines, each numberStep and rowStep after the one before.
      const std::uint64_t count = bytes_[at + 1];
      at += 2;
      // Rounded up, to reach or pass number in one go: from 20 in steps of 10, 45 takes 3 steps to
      // 50 and is not found. numberStep is not 0 here, as Append never puts a repeat directly
      // behind a checkpoint.
      const std::uint64_t steps = std::min(count, (number - current + numberStep - 1) / numberStep);
      current += steps * numberStep;
      row += steps * rowStep;
      continue;
    }
    numberStep = next();
    rowStep = next();
    current += numberStep;
    row += rowStep;
  }
  if (current == number) return row;
  return std::nullopt;
}

}  // namespace tobrin
