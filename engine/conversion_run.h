#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/cpu_profile.h"
#include "engine/line_source.h"
#include "engine/messages.h"
#include "engine/output_stream.h"
#include "engine/run_state.h"

namespace tobrin {

// The outcome text for a finished run.
std::string_view OutcomeText(const RunState& state);

// The steps of a run once its output exists: reads the address text into
// DestAddr, clears the flags, prepares and encodes every line (stopping after
// the first that sets AbortRun), then the end record and the S9 record.
// Throws OutputFailed when the output refuses a write.
void WriteProgram(RunState& state, LineSource& lines, std::string_view addressText);
void WriteProgram(RunState& state, std::span<const std::string_view> lines,
                  std::string_view addressText);

// A whole run into an output file that is already created: writes, closes
// and returns the outcome text. When a write or the close fails, the partial
// file is deleted and FileError tells which file could not be written. The
// partial file is deleted too when lines throws (a file that fails to read).
std::string RunConversion(LineSource& lines, CpuProfile profile, std::string_view addressText,
                          OutputFile& output, MessageSink& messages);
std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, OutputFile& output,
                          MessageSink& messages);

// A whole run: creates (or empties) the file at outputPath first, then as
// above. Throws FileError when the file cannot be created or written.
std::string RunConversion(std::span<const std::string_view> lines, CpuProfile profile,
                          std::string_view addressText, const std::string& outputPath,
                          MessageSink& messages);

}  // namespace tobrin
