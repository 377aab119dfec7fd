#pragma once

#include <ostream>

#include "cli/command_line.h"

namespace tobrin::cli {

// Writes the program text an S-record file carries; notes and errors go to
// err, one line each. Returns kExitDone or kExitError.
int RunListCommand(const ListOptions& options, std::ostream& err);

}  // namespace tobrin::cli
