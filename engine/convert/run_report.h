#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/convert/conversion_run.h"

// What a finished run says, formed in one place from its result: the front
// ends show these texts and form none of their own about the run.
namespace tobrin {

// Where the run's records went, as the front end that opened the output
// knows it.
struct RunDestination {
  std::string name;              // the file as the user knows it
  bool standardOutput = false;   // written to standard output, in place
  bool written = false;          // the records reached it: put in place, or written where it is
  bool previousKept = false;     // not written: a previous file is there, and stays
};

struct RunReport {
  // How many lines were stored, the image's size and the address range its
  // records cover (a negative address as its S1 records carry it), and under
  // H8/3664 the room free below $10000: "3 lines stored, 60 bytes at
  // $4000-$403B, 49092 bytes free below $10000"; "0 lines stored, no bytes
  // written" when no record could be written.
  std::string summary;
  // When the image runs past the last address the CPU type takes, how much
  // too large it is for the address it starts at, and what that address
  // leaves room for: "the program is 74 bytes too large for H8/3664 at
  // $4000: $4000-$FFFF holds 49,152 bytes". Nothing when it fits.
  std::optional<std::string> tooLarge;
  // Where the records went: "prog.mot: 1,234 bytes written", "68 bytes
  // written to standard output", "prog.mot: 68 bytes written, though the
  // result is invalid", or "prog.mot not written: the result is invalid; the
  // previous file is kept".
  std::string destination;
  // "convert done." or "convert result is invalid.", as the design writes
  // it (untranslated).
  std::string_view outcome;
};

RunReport ReportRun(const FinishedRun& result, const RunDestination& destination);

}  // namespace tobrin
