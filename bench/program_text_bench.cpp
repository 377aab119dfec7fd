// The program-text reader over a file in blocks, as the command line reads.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_programs.h"
#include "engine/io/file_source.h"
#include "engine/text/program_text_reader.h"

namespace tobrin::bench {
namespace {

// Built once for each kind. The budget is for the image, where a line counts more than its line
// end takes in the file, so the text comes out smaller than that budget.
const std::string& Program(LineKind kind) {
  static std::string programs[std::size(kLineKinds)];
  std::string& program = programs[static_cast<int>(kind)];
  if (program.empty()) {
    program = MakeProgram(kind, ImageBytesFor(CpuProfile::Others), CpuProfile::Others);
  }
  return program;
}

// The command line's reader: a file in the page cache, block by block.
void FileReader(benchmark::State& state, LineKind kind) {
  const std::string& bytes = Program(kind);
  // mkstemp writes the name it chose over the X's, so this must be a writable array.
  char path[] = "/tmp/tobrin-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  // A short write counts as a failure too, so that no partial file is measured.
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    state.SkipWithError("cannot write a temporary file");
    return;
  }
  ::close(fd);
  std::size_t lines = 0;
  for (auto _ : state) {
    // Opened anew for each pass, since the reader runs to the end; opening is therefore part of
    // the time.
    FileSource file(path);
    ProgramTextReader reader(file);
    // Starts again from 0, because the rate counter below expects the lines of one pass.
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
    benchmark::RegisterBenchmark(("ProgramTextReader/File/" + name).c_str(), FileReader, kind)
        ->Unit(benchmark::kMillisecond);
  }
}

// Registers the benchmarks as the program's statics are initialized.
const bool registered = (Register(), true);

}  // namespace
}  // namespace tobrin::bench
