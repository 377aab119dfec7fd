#pragma once

// Program texts for the benchmarks, made from a fixed seed so that every run
// measures the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/cpu_profile.h"
#include "engine/output_stream.h"

namespace tobrin::bench {

enum class LineKind {
  Short,     // a statement or two: "10 A=1"
  Long,      // up to the 255 characters a line keeps
  Japanese,  // Shift_JIS strings and comments
  // Lines of the lengths of published programs: 28 characters on average,
  // most of 10 to 40, few long; Shift_JIS strings, REM and apostrophe
  // comments; some lines end in LF alone.
  RealLength,
};

inline constexpr LineKind kLineKinds[] = {LineKind::Short, LineKind::Long, LineKind::Japanese,
                                          LineKind::RealLength};

std::string_view KindName(LineKind kind);

// Numbered lines ending in CR LF (RealLength: some in LF) whose image, from the profile's default
// address, stays within imageBytes and within the profile's line numbers,
// and whose text stays within textBytes.
std::string MakeProgram(LineKind kind, std::size_t imageBytes, CpuProfile profile,
                        std::size_t textBytes = SIZE_MAX);

// Numbered lines ending in CR LF under "Others", as many as fit in textBytes.
std::string MakeProgramText(LineKind kind, std::size_t textBytes);

// The image the benchmarks give each profile: all of H8/3664's 48 KiB from
// $4000, and 4 MiB under "Others".
std::size_t ImageBytesFor(CpuProfile profile);

// Counts the record bytes and drops them.
class DiscardingSink : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    count_ += bytes.size();
    return true;
  }
  std::size_t Count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

}  // namespace tobrin::bench
