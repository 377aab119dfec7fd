#include "engine/convert/conversion_run.h"

#include "engine/convert/dest_addr.h"
#include "engine/convert/line_checks.h"
#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"

namespace tobrin {

std::string_view OutcomeText(Outcome outcome) {
  return outcome == Outcome::Invalid ? kOutcomeInvalid : kOutcomeDone;
}

std::string SummaryText(const RunResult& result, CpuProfile profile) {
  const auto end = static_cast<std::uint32_t>(result.DestAddr);
  const std::uint32_t size = end - result.firstAddress;
  std::string text = std::to_string(result.linesStored) +
                     (result.linesStored == 1 ? " line stored, " : " lines stored, ") +
                     std::to_string(size) + " bytes at " + DollarHex(result.firstAddress) + "-" +
                     DollarHex(end - 1);
  if (profile == CpuProfile::H8_3664) {
    const std::uint32_t left = end <= 0x10000 && end >= result.firstAddress ? 0x10000 - end : 0;
    text += ", " + std::to_string(left) + " bytes left below $10000";
  }
  return text;
}

RunResult RunConversion(LineSource& lines, CpuProfile profile, std::string_view addressText,
                        ByteSink& output, MessageSink& messages) {
  OutputStream out(output);
  RunState state(out, messages, profile);
  state.DestAddr = ParseDestAddr(addressText);
  const auto firstAddress = static_cast<std::uint32_t>(state.DestAddr);

  LineChecks checks(messages);
  PreparedLineBuffer prepared;
  std::size_t row = 0;
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    const std::string_view trimmed = TrimLine(*line);
    const std::string_view text = NormalizeLine(trimmed, prepared);
    state.Place = checks.Check(++row, trimmed, text, lines.CutBytes());
    const std::int32_t before = state.DestAddr;
    ConvertLine(state, text, false);
    if (state.DestAddr != before) checks.Stored(state.Place);
    if (state.AbortRun) break;
  }
  if (state.TextEnded) {
    checks.StoppedAtCtrlZ(state.Place, lines);
  } else if (!state.AbortRun) {
    checks.TextEnded(row, lines);
  }
  state.Place = {};  // the end record belongs to no line
  ConvertLine(state, {}, true);
  out.Flush();
  return {state.ResultInvalid ? Outcome::Invalid : Outcome::Done, state.DestAddr, state.AbortRun,
          checks.LinesStored(), firstAddress};
}

}  // namespace tobrin
