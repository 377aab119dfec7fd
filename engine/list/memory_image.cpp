#include "engine/list/memory_image.h"

#include <algorithm>
#include <iterator>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "engine/messages.h"

namespace tobrin {

namespace {

// Below this many, pending runs are never merged: merging costs a pass over
// every run.
constexpr std::size_t kFewPendingRuns = 4096;

// A block of this many bytes or more is laid on huge pages where there are.
constexpr std::size_t kHugePageBytes = std::size_t{2} * 1024 * 1024;
constexpr std::size_t kHugeBlock = 2 * kHugePageBytes;

}  // namespace

void MemoryImage::ByteStore::Grow(std::size_t capacity) {
  const std::size_t alignment =
      capacity >= kHugeBlock ? kHugePageBytes : alignof(std::max_align_t);
  auto* data = static_cast<std::uint8_t*>(::operator new(capacity, std::align_val_t{alignment}));
#if defined(__linux__)
  // Only a hint: without huge pages the block is used as it is.
  if (alignment == kHugePageBytes) ::madvise(data, capacity / 4096 * 4096, MADV_HUGEPAGE);
#endif
  if (size_ > 0) std::memcpy(data, data_, size_);
  Free();
  data_ = data;
  capacity_ = capacity;
  alignment_ = alignment;
}

void MemoryImage::ByteStore::Free() {
  if (data_ != nullptr) ::operator delete(data_, std::align_val_t{alignment_});
  data_ = nullptr;
  capacity_ = 0;
}

std::optional<MemoryImage::Conflict> MemoryImage::PlaceAnywhere(std::uint32_t address,
                                                                std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  // The common case: at or behind the end of the last run, where nothing was
  // placed before.
  if (runs_.empty() || address >= runs_.back().End()) {
    AddBytes(address, bytes);
    return std::nullopt;
  }

  const std::uint64_t end = std::uint64_t{address} + bytes.size();
  const std::vector<Run> met = RunsBetween(address, end);
  // Runs are disjoint and in address order: the first difference is the lowest.
  for (const Run& run : met) {
    const std::uint64_t from = std::max<std::uint64_t>(address, run.start);
    const std::uint64_t to = std::min(end, run.End());
    for (std::uint64_t at = from; at < to; ++at) {
      if (bytes_[run.offset + (at - run.start)] != static_cast<std::uint8_t>(bytes[at - address])) {
        return Conflict{static_cast<std::uint32_t>(at)};
      }
    }
  }
  // The same bytes where runs meet the record: only the gaps between them are new.
  std::uint64_t next = address;
  for (const Run& run : met) {
    if (run.start > next) {
      AddBytes(static_cast<std::uint32_t>(next), bytes.substr(next - address, run.start - next));
    }
    next = std::max(next, run.End());
  }
  if (next < end) AddBytes(static_cast<std::uint32_t>(next), bytes.substr(next - address));
  if (pending_.size() > std::max(kFewPendingRuns, runs_.size() / 8)) MergePending();
  return std::nullopt;
}

void MemoryImage::AddBytes(std::uint32_t address, std::string_view bytes) {
  const auto offset = static_cast<std::uint32_t>(bytes_.size());
  const auto last = static_cast<std::uint32_t>(address + (bytes.size() - 1));
  const bool behindTheRuns = runs_.empty() || address >= runs_.back().End();
  bytes_.Append(bytes);

  if (behindTheRuns) {
    // A run that goes on where the last one ends, in the image and in bytes_,
    // is that run grown.
    if (!runs_.empty()) {
      Run& back = runs_.back();
      if (back.End() == address && back.offset + back.Size() == offset) {
        back.last = last;
        return;
      }
    }
    runs_.push_back({address, last, offset});
    return;
  }
  // Below the last run, which therefore lies beyond this one.
  const auto after = pending_.lower_bound(address);
  if (after != pending_.begin()) {
    auto& [start, before] = *std::prev(after);
    if (std::uint64_t{before.last} + 1 == address &&
        before.offset + (std::uint64_t{before.last} - start + 1) == offset) {
      before.last = last;
      return;
    }
  }
  pending_.emplace_hint(after, address, PendingRun{last, offset});
}

void MemoryImage::MergePending() {
  // Merged from the back into the room behind the runs, then runs that meet
  // in the image and in bytes_ are joined.
  std::size_t from = runs_.size();
  runs_.resize(runs_.size() + pending_.size());
  std::size_t to = runs_.size();
  for (auto pending = pending_.rbegin(); pending != pending_.rend(); ++pending) {
    const Run run{pending->first, pending->second.last, pending->second.offset};
    while (from > 0 && runs_[from - 1].start > run.start) runs_[--to] = runs_[--from];
    runs_[--to] = run;
  }
  pending_.clear();

  std::size_t kept = 0;
  for (const Run& run : runs_) {
    if (kept > 0) {
      Run& before = runs_[kept - 1];
      if (before.End() == run.start && before.offset + before.Size() == run.offset) {
        before.last = run.last;
        continue;
      }
    }
    runs_[kept++] = run;
  }
  runs_.resize(kept);
}

std::optional<MemoryImage::Run> MemoryImage::RunAt(std::uint64_t address) const {
  if (address > 0xFFFFFFFFu) return std::nullopt;
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), address,
                                      [](std::uint64_t a, const Run& run) { return a < run.start; });
  if (after != runs_.begin() && address <= std::prev(after)->last) return *std::prev(after);
  if (pending_.empty()) return std::nullopt;
  const auto pending = pending_.upper_bound(static_cast<std::uint32_t>(address));
  if (pending == pending_.begin()) return std::nullopt;
  const auto& [start, run] = *std::prev(pending);
  if (address > run.last) return std::nullopt;
  return Run{start, run.last, run.offset};
}

std::vector<MemoryImage::Run> MemoryImage::RunsBetween(std::uint64_t begin,
                                                       std::uint64_t end) const {
  std::vector<Run> fromRuns;
  // The first run that ends after begin.
  for (auto run = std::partition_point(runs_.begin(), runs_.end(),
                                       [&](const Run& r) { return r.End() <= begin; });
       run != runs_.end() && run->start < end; ++run) {
    fromRuns.push_back(*run);
  }
  std::vector<Run> fromPending;
  if (!pending_.empty() && begin <= 0xFFFFFFFFu) {
    auto pending = pending_.upper_bound(static_cast<std::uint32_t>(begin));
    if (pending != pending_.begin() && std::prev(pending)->second.last >= begin) --pending;
    for (; pending != pending_.end() && pending->first < end; ++pending) {
      fromPending.push_back({pending->first, pending->second.last, pending->second.offset});
    }
  }
  std::vector<Run> all;
  all.reserve(fromRuns.size() + fromPending.size());
  std::merge(fromRuns.begin(), fromRuns.end(), fromPending.begin(), fromPending.end(),
             std::back_inserter(all), [](const Run& a, const Run& b) { return a.start < b.start; });
  return all;
}

std::optional<std::uint8_t> MemoryImage::ByteAt(std::uint64_t address) const {
  const std::optional<Run> run = RunAt(address);
  if (!run) return std::nullopt;
  return bytes_[run->offset + (address - run->start)];
}

std::string_view MemoryImage::RunFrom(std::uint64_t address) const {
  const std::optional<Run> run = RunAt(address);
  if (!run) return {};
  const std::size_t offset = run->offset + (address - run->start);
  return {reinterpret_cast<const char*>(bytes_.data()) + offset,
          static_cast<std::size_t>(run->End() - address)};
}

std::uint32_t MemoryImage::LowestAddress() const {
  std::uint32_t lowest = 0xFFFFFFFFu;
  if (!runs_.empty()) lowest = runs_.front().start;
  if (!pending_.empty()) lowest = std::min(lowest, pending_.begin()->first);
  return lowest;
}

std::size_t MemoryImage::CountBetween(std::uint64_t begin, std::uint64_t end) const {
  std::size_t count = 0;
  const auto overlap = [&](std::uint64_t start, std::uint64_t runEnd) {
    const std::uint64_t from = std::max(begin, start);
    const std::uint64_t to = std::min(end, runEnd);
    if (from < to) count += static_cast<std::size_t>(to - from);
  };
  for (auto run = std::partition_point(runs_.begin(), runs_.end(),
                                       [&](const Run& r) { return r.End() <= begin; });
       run != runs_.end() && run->start < end; ++run) {
    overlap(run->start, run->End());
  }
  for (const auto& [start, run] : pending_) overlap(start, std::uint64_t{run.last} + 1);
  return count;
}

std::string HexAddress(std::uint64_t address) { return "0x" + HexDigits(address); }

}  // namespace tobrin
