// The window's pane without a toolkit: a program file read for the pane, and
// the pane's rows read back as the conversion's lines, a row a piece as a
// toolkit's paragraphs hand them over.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_programs.h"
#include "ui/pane_text.h"

namespace tobrin::bench {
namespace {

const std::string& Program(LineKind kind) {
  static std::string programs[std::size(kLineKinds)];
  std::string& program = programs[static_cast<int>(kind)];
  if (program.empty()) program = MakeProgramText(kind, 4 * 1024 * 1024);
  return program;
}

// The rows of a text, one a piece.
class RowPieces : public ui::PanePieces {
 public:
  explicit RowPieces(std::u16string_view text) : text_(text) {}
  std::optional<std::u16string_view> Next() override {
    if (ended_) return std::nullopt;
    const std::size_t end = std::min(text_.find(u'\n', pos_), text_.size());
    const std::u16string_view row = text_.substr(pos_, end - pos_);
    ended_ = end == text_.size();
    pos_ = end + 1;
    return row;
  }

 private:
  std::u16string_view text_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// Writes bytes to a new temporary file and returns its name; empty (the
// benchmark told) when it cannot.
std::string WriteTemporaryFile(benchmark::State& state, const std::string& bytes) {
  char path[] = "/tmp/tobrin-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  const bool written =
      fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) ::close(fd);
  if (!written) {
    state.SkipWithError("cannot write a temporary file");
    return {};
  }
  return path;
}

void ReadFile(benchmark::State& state, LineKind kind) {
  const std::string& bytes = Program(kind);
  const std::string path = WriteTemporaryFile(state, bytes);
  if (path.empty()) return;
  for (auto _ : state) {
    ui::PaneFile pane = ui::ReadPaneFile(path);
    benchmark::DoNotOptimize(pane);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Lines(benchmark::State& state, LineKind kind) {
  const std::string& bytes = Program(kind);
  const std::string path = WriteTemporaryFile(state, bytes);
  if (path.empty()) return;
  const ui::PaneFile pane = ui::ReadPaneFile(path);
  ::unlink(path.c_str());
  std::size_t lines = 0;
  for (auto _ : state) {
    RowPieces pieces(pane.text);
    ui::PaneLineSource reader(pieces);
    lines = 0;
    while (reader.NextLine()) ++lines;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void Register() {
  for (LineKind kind : kLineKinds) {
    const std::string name(KindName(kind));
    benchmark::RegisterBenchmark(("PaneFile/ReadFile/" + name).c_str(), ReadFile, kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PaneLineSource/" + name).c_str(), Lines, kind)
        ->Unit(benchmark::kMillisecond);
  }
}

const bool registered = (Register(), true);

}  // namespace
}  // namespace tobrin::bench
