#include "engine/conversion_run.h"

#include "engine/dest_addr.h"
#include "engine/file_error.h"
#include "engine/line_encoder.h"
#include "engine/line_preparation.h"

namespace tobrin {

std::string_view OutcomeText(const RunState& state) {
  return state.ResultInvalid ? kOutcomeInvalid : kOutcomeDone;
}

void WriteProgram(RunState& state, std::span<const std::string_view> lines,
                  std::string_view addressText) {
  state.DestAddr = ParseDestAddr(addressText);
  state.AbortRun = false;
  state.ResultInvalid = false;
  for (std::string_view line : lines) {
    ConvertLine(state, NormalizeLine(TrimLine(line)), false);
    if (state.AbortRun) break;
  }
  ConvertLine(state, {}, true);
  state.OutStream.Flush();
}

std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, OutputFile& output,
                          MessageSink& messages) {
  OutputStream out(output);
  RunState state(out, messages, profile);
  try {
    WriteProgram(state, lines, addressText);
  } catch (const OutputFailed&) {
    output.CloseAndRemove();
    throw FileError(CannotWriteMessage(output.Path()));
  }
  if (!output.Close()) {
    output.CloseAndRemove();
    throw FileError(CannotWriteMessage(output.Path()));
  }
  return std::string(OutcomeText(state));
}

std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, const std::string& outputPath,
                          MessageSink& messages) {
  OutputFile output = OutputFile::Create(outputPath);
  return RunConversion(lines, profile, addressText, output, messages);
}

}  // namespace tobrin
