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
// An INPUT of "-" is standard input.
inline constexpr std::string_view kStandardInput = "-";

// How convert reads its INPUT: auto takes UTF-8 when the text starts with a
// byte order mark or is valid UTF-8 with a character beyond ASCII.
enum class InputEncoding { Auto, ShiftJis, Utf8 };
// How list writes the program text.
enum class OutputEncoding { ShiftJis, Utf8 };

enum ExitStatus { kExitDone = 0, kExitInvalid = 1, kExitError = 2 };

struct ConvertOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the profile's default when absent
  std::optional<std::string> output;   // "-" for standard output
  InputEncoding encoding = InputEncoding::Auto;
  std::string input;
  bool strict = false;  // a warning makes the exit status 1
  bool quiet = false;   // only the outcome and errors
};

struct ListOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the file's lowest address when absent
  std::optional<std::string> output;   // standard output when absent or "-"
  OutputEncoding encoding = OutputEncoding::ShiftJis;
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

// The path the readers open for an INPUT: standard input's for "-".
std::string InputPath(const std::string& input);
// How messages name an INPUT: "(standard input)" for "-".
std::string InputName(const std::string& input);
// A reader's message with standard input's path put back as InputName.
std::string NameInput(const std::string& message, const std::string& input);

// One line on standard error: the program's name, then text.
void ShowLine(std::ostream& err, std::string_view text);
// A file's error as command-line programs show it: the message (standard
// input named as InputName when input is "-"), ": " and the system's reason
// when there is one.
void ShowError(std::ostream& err, const FileError& error, const std::string& input = {});

}  // namespace tobrin::cli
