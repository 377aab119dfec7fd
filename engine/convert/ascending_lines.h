#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tobrin {

// The line numbers stored in ascending order, with their rows, kept in a
// few bytes each: a long program must not bring megabytes into use, which
// costs more than the conversion itself. Each line is the differences from
// the one before (number and row, seven bits to a byte); lines that repeat
// the differences of the line before them, as most programs are numbered in
// steps of ten, a row apart, are only counted; every 256th is also kept
// whole, so that a number is found without reading them all.
class AscendingLines {
 public:
  bool Empty() const { return count_ == 0; }
  std::uint32_t LastNumber() const { return lastNumber_; }
  std::size_t LastRow() const { return lastRow_; }

  // number must be above LastNumber(), row above LastRow().
  void Append(std::uint32_t number, std::size_t row) {
    const std::uint32_t numberStep = number - lastNumber_;
    const std::size_t rowStep = row - lastRow_;
    if (count_ % kStride == 0) {
      checkpoints_.push_back({number, row, bytes_.size()});
      repeatAt_ = kNoRepeat;
      stepped_ = false;
    } else if (stepped_ && numberStep == numberStep_ && rowStep == rowStep_) {
      // Most lines: the steps of the line before again, counted in a byte
      // (fewer than kStride lines lie between two checkpoints).
      if (repeatAt_ == kNoRepeat) {
        repeatAt_ = bytes_.size() + 1;
        const std::uint8_t once[2] = {kRepeat, 0};
        bytes_.insert(bytes_.end(), once, once + 2);
      }
      ++bytes_[repeatAt_];
    } else {
      if (numberStep < 0x80 && rowStep < 0x80) {
        const std::uint8_t both[2] = {static_cast<std::uint8_t>(numberStep),
                                      static_cast<std::uint8_t>(rowStep)};
        bytes_.insert(bytes_.end(), both, both + 2);
      } else {
        PutVarint(numberStep);
        PutVarint(rowStep);
      }
      numberStep_ = numberStep;
      rowStep_ = rowStep;
      stepped_ = true;
      repeatAt_ = kNoRepeat;
    }
    lastNumber_ = number;
    lastRow_ = row;
    ++count_;
  }

  // The row of the line numbered number, when one was appended.
  std::optional<std::size_t> RowOf(std::uint32_t number) const;

 private:
  static constexpr std::size_t kStride = 256;
  // In place of a line's differences (a number's is never 0): a byte that
  // counts the lines that repeat the differences of the line before them.
  static constexpr std::uint8_t kRepeat = 0;
  static constexpr std::size_t kNoRepeat = static_cast<std::size_t>(-1);
  struct Checkpoint {
    std::uint32_t number;
    std::size_t row;
    std::size_t offset;  // where the differences after it begin
  };

  void PutVarint(std::uint64_t value) {
    while (value >= 0x80) {
      bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
      value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
  }

  std::vector<std::uint8_t> bytes_;
  std::vector<Checkpoint> checkpoints_;
  std::size_t count_ = 0;
  std::uint32_t lastNumber_ = 0;
  std::size_t lastRow_ = 0;
  // The differences of the last line, when it has some (not a checkpoint).
  bool stepped_ = false;
  std::uint32_t numberStep_ = 0;
  std::size_t rowStep_ = 0;
  std::size_t repeatAt_ = kNoRepeat;  // the count byte of the repeat being counted
};

}  // namespace tobrin
