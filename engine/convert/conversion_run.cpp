#include "engine/convert/conversion_run.h"

#include <array>
#include <cstring>

#include "engine/convert/line_checks.h"
#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"

namespace tobrin {

namespace {

// Hands the lines of another source on, measuring what their line records
// would take: for a run stopped by an address past the CPU type's end, how
// large the whole program is. Stops measuring where a conversion would have
// stopped (a Ctrl-Z, a refused line number).
class MeasuredLines : public LineSource {
 public:
  // first is the trimmed line the run stopped at, measured first.
  MeasuredLines(LineSource& lines, const CpuTraits& cpu, std::string_view first)
      : lines_(lines), everyAddress_(cpu), out_(discard_), state_(out_, quiet_, everyAddress_) {
    everyAddress_.addressLimit = UINT32_MAX;
    Measure(first);
  }

  std::optional<std::string_view> NextLine() override {
    const std::optional<std::string_view> line = lines_.NextLine();
    if (line) Measure(basic::TrimLine(*line));
    return line;
  }
  std::size_t CutBytes() const override { return lines_.CutBytes(); }
  std::size_t BytesAfterNul() const override { return lines_.BytesAfterNul(); }

  std::int64_t Bytes() const { return state_.DestAddr; }

 private:
  void Measure(std::string_view trimmed) {
    if (state_.AbortRun) return;
    const std::string_view text = NormalizeLine(trimmed, prepared_);
    ConvertPreparedLine(state_, prepared_, text.size());
  }

  class Discard : public ByteSink {
    bool Write(std::string_view) override { return true; }
  };
  class Quiet : public MessageSink {
    void ShowMessage(std::string_view) override {}
  };

  LineSource& lines_;
  CpuTraits everyAddress_;
  Discard discard_;
  Quiet quiet_;
  OutputStream out_;
  RunState state_;
  PreparedLineBuffer prepared_;
};

}  // namespace

FinishedRun RunConversion(const CpuTraits& cpu, std::int32_t startAddress, LineSource& lines,
                        ByteSink& output, MessageSink& messages) {
  OutputStream out(output);
  RunState state(out, messages, cpu);
  state.DestAddr = startAddress;
  const auto firstAddress = static_cast<std::uint32_t>(state.DestAddr);

  LineChecks checks(messages);
  PreparedLineBuffer prepared;
  std::array<char, kMaxPreparedLine + 16> storedCopy;
  std::size_t row = 0;
  const bool linesInPlace = lines.MarginAroundLines();
  std::string_view stoppedLine;     // the trimmed line the run stopped at
  std::int32_t stoppedLineAt = 0;   // where its line record began
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    lines.TellRow(++row, messages);
    const std::string_view trimmed = basic::TrimLine(*line);
    const std::size_t cutBytes = lines.CutBytes();
    // Most lines: short, whole, numbered, and nothing to check but their
    // order and their tabs. Converted where they lie.
    if (linesInPlace && cutBytes == 0) {
      state.Place = {row, std::nullopt};
      if (TryConvertShortLine(state, trimmed)) {
        checks.Stored(state.Place, trimmed, state.ShortLine);
        if (state.TabsInStrings != 0) [[unlikely]] checks.TabsStored(state.Place, state.TabsInStrings);
        continue;
      }
    }
    const std::string_view text = NormalizeLine(trimmed, prepared);
    state.Place = checks.Check(row, trimmed, text, prepared, cutBytes);
    const std::int32_t lineAt = state.DestAddr;
    ConvertPreparedLine(state, prepared, text.size());
    // The line record may have been formed over the prepared line. The
    // checks that follow read only its digits, quotes, and letters in
    // either case, which are the trimmed line's own, in the same places:
    // they read the trimmed line, with what its preparation found.
    const std::string_view asPrepared = trimmed.substr(0, text.size());
    if (state.LineStored) {
      std::string_view stored = trimmed.substr(0, state.StoredEnd);
      if (!linesInPlace) {
        // Its reader reads sixteen bytes behind it.
        std::memcpy(storedCopy.data(), stored.data(), stored.size());
        std::memset(storedCopy.data() + stored.size(), 0, 16);
        stored = std::string_view(storedCopy.data(), stored.size());
      }
      checks.Stored(state.Place, ScannedLine{stored, prepared.strings.data(), prepared.highs.data(),
                                             prepared.starts.data(), state.TextStart});
      if (state.TabsInStrings != 0) [[unlikely]] checks.TabsStored(state.Place, state.TabsInStrings);
    } else if (!state.AbortRun) {
      checks.NotStored(state.Place, trimmed, asPrepared);
    } else {
      checks.Refused(state.Place);
    }
    if (state.AbortRun) {
      stoppedLine = trimmed;
      stoppedLineAt = lineAt;
      break;
    }
  }
  // Where the end record would go had every address been taken.
  std::int64_t endRecordAt = state.DestAddr;
  if (state.AbortRun && state.AddressRefused) {
    MeasuredLines measured(lines, cpu, stoppedLine);
    checks.Stopped(state.Place, state.TextEnded, measured);
    endRecordAt = std::int64_t{stoppedLineAt} + measured.Bytes();
  } else if (state.AbortRun) {
    checks.Stopped(state.Place, state.TextEnded, lines);
  } else {
    checks.TextEnded(row, lines);
    if (checks.LinesStored() == 0) checks.NothingStored();
  }
  state.Place = {};  // the end record belongs to no line
  ConvertLine(state, {}, true);
  out.Flush();
  // A record that begins below the CPU type's limit may run past it: kept,
  // as boards load it so, but told.
  const std::int64_t limit = cpu.addressLimit;
  if (!state.AddressRefused && state.DestAddr > limit) {
    checks.RunsPastLimit(cpu.addressLimit, static_cast<std::uint32_t>(state.DestAddr - 1),
                         cpu.limitIsMemoryEnd);
  }
  checks.CheckReferences();
  FinishedRun result;
  result.outcome = state.ResultInvalid ? Outcome::Invalid : Outcome::Done;
  result.DestAddr = state.DestAddr;
  result.AbortRun = state.AbortRun;
  result.linesStored = checks.LinesStored();
  result.firstAddress = firstAddress;
  result.imageEnd = endRecordAt + static_cast<std::int64_t>(cpu.numberBytes + 2);
  result.cpu = cpu;
  result.bytesWritten = out.Written();
  return result;
}

}  // namespace tobrin
