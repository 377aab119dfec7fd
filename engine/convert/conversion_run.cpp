#include "engine/convert/conversion_run.h"

#include "engine/convert/dest_addr.h"
#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"

namespace tobrin {

std::string_view OutcomeText(Outcome outcome) {
  return outcome == Outcome::Invalid ? kOutcomeInvalid : kOutcomeDone;
}

RunResult RunConversion(LineSource& lines, CpuProfile profile, std::string_view addressText,
                        ByteSink& output, MessageSink& messages) {
  OutputStream out(output);
  RunState state(out, messages, profile);
  state.DestAddr = ParseDestAddr(addressText);
  state.AbortRun = false;
  state.ResultInvalid = false;

  PreparedLineBuffer prepared;
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    ConvertLine(state, NormalizeLine(TrimLine(*line), prepared), false);
    if (state.AbortRun) break;
  }
  ConvertLine(state, {}, true);
  out.Flush();
  return {state.ResultInvalid ? Outcome::Invalid : Outcome::Done, state.DestAddr, state.AbortRun};
}

}  // namespace tobrin
