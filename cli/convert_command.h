#pragma once

#include <ostream>

#include "cli/command_line.h"

namespace tobrin::cli {

// Runs one conversion; every message and the outcome go to err, one line each.
int RunConvertCommand(const ConvertOptions& options, std::ostream& err);

}  // namespace tobrin::cli
