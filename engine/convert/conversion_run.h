#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/output_stream.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "engine/text/line_source.h"

namespace tobrin {

enum class Outcome { Done, Invalid };

// What a finished run leaves behind; ReportRun (run_report.h) says it.
struct FinishedRun {
  Outcome outcome = Outcome::Done;
  std::int32_t DestAddr = 0;  // just behind the last byte written (the end record's)
  bool AbortRun = false;      // the run stopped before the last line
  std::size_t linesStored = 0;  // lines whose whole line record was written
  std::uint32_t firstAddress = 0;  // where the image starts
  // Just behind the image as it would be had every address been taken: a
  // stop at a refused address leaves lines unconverted, and a record whose
  // address no record type carries is left out.
  std::int64_t imageEnd = 0;
  CpuTraits cpu = TraitsOf(CpuProfile::H8_3664);  // the CPU type converted for
  std::size_t bytesWritten = 0;  // the record text handed to the output
};

// A whole run, the one entry point of the conversion: from startAddress on
// (the address field's number, ReadDestAddr), prepares and encodes every
// line of lines (stopping after the first that sets AbortRun), then writes
// the end record and the S9 record, and hands everything to output.
// Messages go to messages as they arise, in the order of the rows: what
// lines tells of a row (LineSource::TellRow) first, then the messages and
// warnings of the run about it, with the place of the line that brought them.
// Returns the result: what the front ends tell comes from it alone
// (ReportRun). Throws OutputFailed when output refuses a write; whatever
// lines throws (a file that fails to read) passes through.
FinishedRun RunConversion(const CpuTraits& cpu, std::int32_t startAddress, LineSource& lines,
                        ByteSink& output, MessageSink& messages);

}  // namespace tobrin
