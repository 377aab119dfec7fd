#pragma once

#include <ostream>

#include "cli/command_line.h"

namespace tobrin::cli {

// Renumbers one program text into the output (standard output by default);
// every message and the outcome go to err, one line each. A refusal writes
// nothing.
int RunRenumberCommand(const RenumberOptions& options, std::ostream& err);

}  // namespace tobrin::cli
