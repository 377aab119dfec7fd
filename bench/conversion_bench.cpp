// A whole conversion run, and the routines it calls for every line.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench_programs.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"
#include "engine/text/program_text_reader.h"

namespace tobrin::bench {
namespace {

// Counts messages instead of showing them; a benchmark that finds a count other than 0 reports an
// error.
class NoMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view) override { ++shown; }
  int shown = 0;
};

// Each text is built on first use and kept, so the benchmarks of one kind and profile share the
// same bytes. The enum values serve as indexes, so a third profile needs a larger second
// dimension.
const std::string& Program(LineKind kind, CpuProfile profile) {
  static std::string programs[std::size(kLineKinds)][2];
  std::string& program = programs[static_cast<int>(kind)][static_cast<int>(profile)];
  if (program.empty()) program = MakeProgram(kind, ImageBytesFor(profile), profile);
  return program;
}

// Reports program text per second, record text per second ("records") and
// lines per second.
void Report(benchmark::State& state, std::size_t textBytes, std::size_t recordBytes,
            std::size_t lines) {
  // This total is multiplied by the iterations here, while the counters below take one pass's
  // amount and the library multiplies it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * textBytes));
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(recordBytes),
                         benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1024);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// The reader's lines, counted as the run takes them.
struct CountingLines : LineSource {
  explicit CountingLines(std::string_view text) : reader(text) {}
  std::optional<std::string_view> NextLine() override {
    auto line = reader.NextLine();
    // The empty result at the end of the text is not counted as a line.
    if (line) ++count;
    return line;
  }
  ProgramTextReader reader;
  std::size_t count = 0;
};

// From the file's bytes to the last record: the reader and the run.
void WholeRun(benchmark::State& state, LineKind kind, CpuProfile profile) {
  const std::string& bytes = Program(kind, profile);
  std::size_t recordBytes = 0;
  std::size_t lineCount = 0;
  for (auto _ : state) {
    // A reader is used up after one pass, so each pass makes its own; the new sink makes Count one
    // pass's bytes.
    CountingLines lines(bytes);
    DiscardingSink sink;
    NoMessages messages;
    RunConversion(TraitsOf(profile), TraitsOf(profile).defaultAddress, lines, sink, messages);
    if (messages.shown != 0) state.SkipWithError("the program does not fit its profile");
    recordBytes = sink.Count();
    lineCount = lines.count;
  }
  Report(state, bytes.size(), recordBytes, lineCount);
}

// TrimLine, NormalizeLine and ConvertLine, line after line.
void LineRoutines(benchmark::State& state, LineKind kind, CpuProfile profile) {
  const std::string& text = Program(kind, profile);
  // The lines are split before the timed loop, which leaves reading out of this figure.
  std::vector<std::string_view> lines;
  ProgramTextReader reader(text);
  while (const auto line = reader.NextLine()) lines.push_back(*line);
  DiscardingSink sink;
  OutputStream out(sink);
  NoMessages messages;
  RunState run(out, messages, TraitsOf(profile));
  PreparedLineBuffer prepared;
  std::size_t before = 0;
  for (auto _ : state) {
    // One RunState serves all the passes, so the address is put back for each to start from the
    // same place.
    run.DestAddr = TraitsOf(profile).defaultAddress;
    // The sink's count grows over all the passes. At 1000 bytes a pass, the third starts with
    // before at 2000 and ends at 3000, so the report gets 1000.
    before = sink.Count();
    for (std::string_view line : lines) {
      ConvertLine(run, NormalizeLine(basic::TrimLine(line), prepared), false);
    }
    // Flushed within the pass, so that bytes still held in out are counted for this pass and not
    // the next.
    out.Flush();
  }
  if (messages.shown != 0) state.SkipWithError("the program does not fit its profile");
  Report(state, text.size(), sink.Count() - before, lines.size());
}

// Four kinds, two profiles and two routines make 16 benchmarks, with names such as
// "WholeRun/short/H8_3664".
void Register() {
  for (LineKind kind : kLineKinds) {
    for (const auto& [profile, profileName] :
         {std::pair{CpuProfile::H8_3664, "H8_3664"}, std::pair{CpuProfile::Others, "Others"}}) {
      const std::string name = std::string(KindName(kind)) + "/" + profileName;
      benchmark::RegisterBenchmark(("WholeRun/" + name).c_str(), WholeRun, kind, profile)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("LineRoutines/" + name).c_str(), LineRoutines, kind, profile)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The initializer is there for its side effect: it registers the benchmarks during static
// initialization, and the comma's true gives the constant a value.
const bool registered = (Register(), true);

}  // namespace
}  // namespace tobrin::bench
