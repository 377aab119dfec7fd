#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/list_command.h"

using namespace tobrin::cli;

int main(int argc, char** argv) {
  const Command command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

  if (std::holds_alternative<ShowHelp>(command)) {
    std::cout << UsageText();
    return kExitDone;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    std::cout << kProgramName << " (Tobrin) " << kVersion << '\n';
    return kExitDone;
  }
  if (const auto* usage = std::get_if<UsageError>(&command)) {
    std::cerr << kProgramName << ": " << usage->message << '\n'
              << UsageLines() << "Try 'tobrin-cli --help' for more.\n";
    return kExitError;
  }
  if (const auto* list = std::get_if<ListOptions>(&command)) {
    return RunListCommand(*list, std::cerr);
  }
  return RunConvertCommand(std::get<ConvertOptions>(command), std::cerr);
}
