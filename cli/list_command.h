#pragma once

#include <cstddef>
#include <ostream>

#include "cli/command_line.h"

namespace tobrin::cli {

// The largest S-record file list reads; larger ones are refused, a pipe or
// a device once this many bytes have come.
inline constexpr std::size_t kMaxListInputBytes = std::size_t{256} * 1024 * 1024;

// Writes the program text an S-record file carries; notes and errors go to
// err, one line each. Returns kExitDone or kExitError.
int RunListCommand(const ListOptions& options, std::ostream& err);

}  // namespace tobrin::cli
