// The program-text reader: over the pane's text in memory for the window, over
// a file in blocks for the command line; and the pane's own text.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_programs.h"
#include "engine/io/file_source.h"
#include "engine/text/program_text_reader.h"
#include "engine/text/program_text.h"

namespace tobrin::bench {
namespace {

const std::string& Program(LineKind kind) {
  static std::string programs[std::size(kLineKinds)];
  std::string& program = programs[static_cast<int>(kind)];
  if (program.empty()) {
    program = MakeProgram(kind, ImageBytesFor(CpuProfile::Others), CpuProfile::Others);
  }
  return program;
}

void FromBytes(benchmark::State& state, LineKind kind) {
  const std::string& bytes = Program(kind);
  for (auto _ : state) {
    ProgramText program = ProgramText::FromBytes(bytes);
    benchmark::DoNotOptimize(program);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The conversion's reader over the pane's text in memory.
void Lines(benchmark::State& state, LineKind kind) {
  const ProgramText program = ProgramText::FromBytes(Program(kind));
  std::size_t lines = 0;
  for (auto _ : state) {
    ProgramTextReader reader(program.Text());
    lines = 0;
    while (reader.NextLine()) ++lines;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * program.Text().size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// The command line's reader: a file in the page cache, block by block.
void FileReader(benchmark::State& state, LineKind kind) {
  const std::string& bytes = Program(kind);
  char path[] = "/tmp/tobrin-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    state.SkipWithError("cannot write a temporary file");
    return;
  }
  ::close(fd);
  std::size_t lines = 0;
  for (auto _ : state) {
    FileSource file(path);
    ProgramTextReader reader(file);
    lines = 0;
    while (reader.NextLine()) ++lines;
  }
  ::unlink(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void Register() {
  for (LineKind kind : kLineKinds) {
    const std::string name(KindName(kind));
    benchmark::RegisterBenchmark(("ProgramText/FromBytes/" + name).c_str(), FromBytes, kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ProgramText/Lines/" + name).c_str(), Lines, kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ProgramTextReader/File/" + name).c_str(), FileReader, kind)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace tobrin::bench
