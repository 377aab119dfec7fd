#include "cli/diagnostics.h"

#include <new>
#include <string>

#include "cli/command_line.h"
#include "engine/error.h"
#include "engine/list/memory_image.h"

namespace tobrin::cli {

void ShowLine(std::ostream& err, std::string_view text) {
  err << kProgramName << ": " << text << std::endl;
}

void ShowAt(std::ostream& err, std::string_view file, std::size_t row, std::string_view kind,
            std::string_view text) {
  std::string line(file);
  if (row != 0) line.append(":").append(std::to_string(row));
  line.append(":");
  if (!kind.empty()) line.append(" ").append(kind).append(":");
  line.append(" ").append(text);
  ShowLine(err, line);
}

void ShowError(std::ostream& err, const std::exception& error, std::string_view file) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return ShowLine(err, "not enough memory");
  const auto* known = dynamic_cast<const Error*>(&error);
  if (!known) return ShowLine(err, error.what());
  switch (known->Kind()) {
    case ErrorKind::File:
    case ErrorKind::SameFile:
    case ErrorKind::TooLarge: {
      const auto& fileError = static_cast<const FileError&>(*known);
      std::string text = fileError.what();
      if (!fileError.Reason().empty()) text.append(": ").append(fileError.Reason());
      return ShowLine(err, text);
    }
    case ErrorKind::BadRecord: {
      const auto& bad = static_cast<const BadRecord&>(*known);
      return ShowAt(err, file, bad.line, {}, bad.reason);
    }
    case ErrorKind::BadProgram: {
      const auto& bad = static_cast<const BadProgram&>(*known);
      return ShowAt(err, file, 0, {}, "at " + HexAddress(bad.address) + ": " + bad.reason);
    }
    case ErrorKind::Usage:
      err << kProgramName << ": " << known->what() << '\n' << kTryHelp << std::endl;
      return;
    case ErrorKind::OutputFailed:
      break;
  }
  ShowLine(err, known->what());
}

}  // namespace tobrin::cli
