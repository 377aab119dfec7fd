// The text pane's Shift_JIS codec on a 4 MiB program.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_programs.h"
#include "ui/shift_jis_text.h"

namespace tobrin::bench {
namespace {

// An upper limit: the text ends before the line that would pass it.
constexpr std::size_t kTextBytes = 4 * 1024 * 1024;

// Both benchmarks share this text and first ask for it outside their timed loops, so making it is
// not measured.
const std::string& Text() {
  static const std::string text = MakeProgramText(LineKind::Japanese, kTextBytes);
  return text;
}

void Decode(benchmark::State& state) {
  const std::string& bytes = Text();
  for (auto _ : state) {
    QString text = ui::DecodeShiftJis(bytes);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Decode)->Name("ShiftJis/Decode/4MiB")->Unit(benchmark::kMillisecond);

void Encode(benchmark::State& state) {
  const std::string& bytes = Text();
  // Decoded once before the loop, so only the encoding is timed.
  const QString text = ui::DecodeShiftJis(bytes);
  for (auto _ : state) {
    std::string encoded = ui::EncodeShiftJis(text);
    benchmark::DoNotOptimize(encoded);
  }
  // Counts the Shift_JIS bytes, not the QString's size, so the rate compares directly with
  // Decode's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(Encode)->Name("ShiftJis/Encode/4MiB")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrin::bench
