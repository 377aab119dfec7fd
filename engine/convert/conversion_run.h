#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/output_stream.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "engine/text/line_source.h"

namespace tobrin {

enum class Outcome { Done, Invalid };

// "convert done." or "convert result is invalid.".
std::string_view OutcomeText(Outcome outcome);

// What a finished run leaves behind.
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
};

// How many lines were stored, the image's size and the address range its
// records cover (a negative address as its S1 records carry it), and under
// H8/3664 the room free below $10000: "3 lines stored, 60 bytes at
// $4000-$403B, 49092 bytes free below $10000"; "0 lines stored, no bytes
// written" when no record could be written.
std::string SummaryText(const FinishedRun& result, const CpuTraits& cpu);

// When the image runs past the last address the CPU type takes, how much
// too large it is for the address it starts at, and what that address leaves
// room for: "the program is 74 bytes too large for H8/3664 at $4000:
// $4000-$FFFF holds 49,152 bytes". Nothing when it fits.
std::optional<std::string> TooLargeText(const FinishedRun& result, const CpuTraits& cpu);

// A whole run, the one entry point of the conversion: from startAddress on
// (the address field's number, ReadDestAddr), prepares and encodes every
// line of lines (stopping after the first that sets AbortRun), then writes
// the end record and the S9 record, and hands everything to output.
// Messages go to messages as they arise, in the order of the rows: what
// lines tells of a row (LineSource::TellRow) first, then the messages and
// warnings of the run about it, with the place of the line that brought them.
// Throws OutputFailed when output refuses a write; whatever lines throws
// (a file that fails to read) passes through.
FinishedRun RunConversion(const CpuTraits& cpu, std::int32_t startAddress, LineSource& lines,
                        ByteSink& output, MessageSink& messages);

}  // namespace tobrin
