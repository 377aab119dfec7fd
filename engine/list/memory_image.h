#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tobrin {

// The data bytes of an S-record file by their 32-bit address. Only the bytes
// the file holds are present; the gaps between them are not. The image costs
// its bytes and a few bytes for each run of consecutive addresses, however
// thinly the records spread them and in whatever order they come.
class MemoryImage {
 public:
  // Where a Place would change a byte placed before: the address of the first
  // byte that differs.
  struct Conflict {
    std::uint32_t address;
  };

  // Room for about bytes bytes, taken from memory only as the bytes arrive:
  // a hint, for a reader that knows how much can come.
  void Reserve(std::size_t bytes) { bytes_.Reserve(bytes); }

  // Places bytes from address on, unless one of them would replace a
  // different byte (then nothing is placed). The bytes must end at or below
  // 0xFFFFFFFF.
  std::optional<Conflict> Place(std::uint32_t address, std::string_view bytes) {
    // Nearly every record: right behind the last one, which it grows.
    if (!bytes.empty() && !runs_.empty()) {
      Run& back = runs_.back();
      if (address == back.End() && back.offset + back.Size() == bytes_.size()) {
        bytes_.Append(bytes);
        back.last = static_cast<std::uint32_t>(address + (bytes.size() - 1));
        return std::nullopt;
      }
    }
    return PlaceAnywhere(address, bytes);
  }

  // The byte at address; nothing for an address the file does not fill,
  // including every address above 0xFFFFFFFF.
  std::optional<std::uint8_t> ByteAt(std::uint64_t address) const;

  // The bytes from address on that lie one after the other in the run that
  // holds address: empty when no run does. A fast path for readers; the bytes
  // past the view may still be present (ByteAt tells).
  std::string_view RunFrom(std::uint64_t address) const;

  bool Empty() const { return runs_.empty() && pending_.empty(); }
  // The lowest address that holds a byte. The image must not be empty.
  std::uint32_t LowestAddress() const;
  // How many bytes lie at addresses from begin up to (not including) end.
  std::size_t CountBetween(std::uint64_t begin, std::uint64_t end) const;

 private:
  // Consecutive addresses from start to last (inclusive, so that a run may
  // end at 0xFFFFFFFF), whose bytes lie one after the other in bytes_ from
  // offset on. Every address is held once, so offsets fit 32 bits.
  struct Run {
    std::uint32_t start;
    std::uint32_t last;
    std::uint32_t offset;

    std::uint64_t End() const { return std::uint64_t{last} + 1; }
    std::uint64_t Size() const { return End() - start; }
  };
  struct PendingRun {
    std::uint32_t last;
    std::uint32_t offset;
  };

  // Place for any address.
  std::optional<Conflict> PlaceAnywhere(std::uint32_t address, std::string_view bytes);
  // The run that holds address, if any.
  std::optional<Run> RunAt(std::uint64_t address) const;
  // The runs that hold any address from begin up to (not including) end, in
  // address order.
  std::vector<Run> RunsBetween(std::uint64_t begin, std::uint64_t end) const;
  // Adds bytes at addresses no run holds.
  void AddBytes(std::uint32_t address, std::string_view bytes);
  // Moves the pending runs into runs_.
  void MergePending();

  // Bytes one behind the other, in memory that is taken from the system as
  // they arrive. A large block asks for huge pages where the system has them
  // (Linux): a fresh page costs more than the bytes written into it, and a
  // huge page is one fault for 512 of them.
  class ByteStore {
   public:
    ByteStore() = default;
    ByteStore(ByteStore&& other) noexcept { Swap(other); }
    ByteStore& operator=(ByteStore&& other) noexcept {
      ByteStore gone(std::move(other));
      Swap(gone);
      return *this;
    }
    ~ByteStore() { Free(); }

    void Reserve(std::size_t bytes) {
      if (bytes > capacity_) Grow(bytes);
    }
    void Append(std::string_view bytes) {
      if (bytes.size() > capacity_ - size_) Grow(std::max(size_ + bytes.size(), 2 * capacity_));
      std::memcpy(data_ + size_, bytes.data(), bytes.size());
      size_ += bytes.size();
    }
    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }
    std::uint8_t operator[](std::size_t at) const { return data_[at]; }

   private:
    void Grow(std::size_t capacity);
    void Free();
    void Swap(ByteStore& other) noexcept {
      std::swap(data_, other.data_);
      std::swap(size_, other.size_);
      std::swap(capacity_, other.capacity_);
      std::swap(alignment_, other.alignment_);
    }

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t alignment_ = 0;
  };

  // Records almost always come in address order: each one lands behind the
  // last run, which is a push onto a sorted array. One that lands below it
  // waits in pending_, a tree cheap to insert into; once that grows to a
  // fraction of runs_, the two are merged, so that the tree's larger cost a
  // run stays a small part of the whole.
  ByteStore bytes_;  // every byte placed, in the order placed
  std::vector<Run> runs_;            // sorted by address
  // Runs below the end of runs_.back(), by start; no address is in both.
  std::map<std::uint32_t, PendingRun> pending_;
};

// An address as messages show it: "0x" and at least four upper-case hex digits.
std::string HexAddress(std::uint64_t address);

}  // namespace tobrin
