#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/cpu_profile.h"
#include "engine/file_error.h"

namespace tobrin::cli {

inline constexpr const char* kProgramName = "tobrin-cli";
inline constexpr const char* kVersion = "1.02a'";

enum ExitStatus { kExitDone = 0, kExitInvalid = 1, kExitError = 2 };

struct ConvertOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the profile's default when absent
  std::optional<std::string> output;   // "-" for standard output
  std::string input;
};

struct ListOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the file's lowest address when absent
  std::optional<std::string> output;   // standard output when absent or "-"
  std::string input;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;
};

using Command = std::variant<ConvertOptions, ListOptions, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments after the program name.
Command ParseCommandLine(const std::vector<std::string>& args);

// The lines that show how each command is called.
std::string UsageLines();
std::string UsageText();

// One line on standard error: the program's name, then text.
void ShowLine(std::ostream& err, std::string_view text);
// A file's error as command-line programs show it: the message, ": " and the
// system's reason when there is one.
void ShowError(std::ostream& err, const FileError& error);

}  // namespace tobrin::cli
