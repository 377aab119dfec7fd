/*
 * Drives a run from program lines to a closed output file. The overloads that take lines in memory
 * wrap them in a LineSource, so that one loop in WriteProgram serves them all; RunConversion calls
 * it while WriteAndClose holds the output open.
 */
#include "engine/conversion_run.h"

#include "engine/dest_addr.h"
#include "engine/line_encoder.h"
#include "engine/line_preparation.h"

namespace tobrin {

std::string_view OutcomeText(const RunState& state) {
  return state.ResultInvalid ? kOutcomeInvalid : kOutcomeDone;
}

void WriteProgram(RunState& state, LineSource& lines, std::string_view addressText) {
  state.DestAddr = ParseDestAddr(addressText);
  // A state used before may still have these set; AbortRun would then end the run after its first
  // line.
  state.AbortRun = false;
  state.ResultInvalid = false;
  PreparedLineBuffer prepared;
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    ConvertLine(state, NormalizeLine(TrimLine(*line), prepared), false);
    if (state.AbortRun) break;
  }
  // Reached after an early stop as well, so a run that was broken off still gets its end record,
  // before the flush.
  ConvertLine(state, {}, true);
  state.OutStream.Flush();
}

void WriteProgram(RunState& state, std::span<const std::string_view> lines,
                  std::string_view addressText) {
  LinesInMemory source(lines);
  WriteProgram(state, source, addressText);
}

std::string RunConversion(LineSource& lines, CpuProfile profile, std::string_view addressText,
                          OutputFile& output, MessageSink& messages) {
  std::string outcome;
  WriteAndClose(output, [&](OutputStream& out) {
    RunState state(out, messages, profile);
    WriteProgram(state, lines, addressText);
    // Taken after the last record, when ResultInvalid is final, and copied out because state ends
    // with this block.
    outcome = OutcomeText(state);
  });
  return outcome;
}

std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, OutputFile& output,
                          MessageSink& messages) {
  LinesInMemory source(lines);
  return RunConversion(source, profile, addressText, output, messages);
}

std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, const std::string& outputPath,
                          MessageSink& messages) {
  OutputFile output = OutputFile::Create(outputPath);
  return RunConversion(lines, profile, addressText, output, messages);
}

}  // namespace tobrin
