#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tobrin {

// The line numbers stored in ascending order, with their rows, kept in a
// few bytes each: a long program must not bring megabytes into use, which
// costs more than the conversion itself. Each line is the differences from
// the one before (number and row, seven bits to a byte); every 256th is also
// kept whole, so that a number is found without reading them all.
class AscendingLines {
 public:
  bool Empty() const { return count_ == 0; }
  std::uint32_t LastNumber() const { return lastNumber_; }
  std::size_t LastRow() const { return lastRow_; }

  // number must be above LastNumber(), row above LastRow().
  void Append(std::uint32_t number, std::size_t row) {
    if (count_ % kStride == 0) {
      checkpoints_.push_back({number, row, bytes_.size()});
    } else if (number - lastNumber_ < 0x80 && row - lastRow_ < 0x80) {
      // Most lines: numbered in tens, a row apart; both in a byte each.
      const std::uint8_t both[2] = {static_cast<std::uint8_t>(number - lastNumber_),
                                    static_cast<std::uint8_t>(row - lastRow_)};
      bytes_.insert(bytes_.end(), both, both + 2);
    } else {
      PutVarint(number - lastNumber_);
      PutVarint(row - lastRow_);
    }
    lastNumber_ = number;
    lastRow_ = row;
    ++count_;
  }

  // The row of the line numbered number, when one was appended.
  std::optional<std::size_t> RowOf(std::uint32_t number) const;

 private:
  static constexpr std::size_t kStride = 256;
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
};

}  // namespace tobrin
