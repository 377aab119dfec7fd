#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/list_command.h"
#include "engine/io/output_file.h"

using namespace tobrin::cli;

namespace {

int Run(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (| head) is a failed write with a message and
  // exit status 2, not a silent death by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C, a closed terminal or kill leave the previous output as it was.
  tobrin::RemoveNewFilesOnSignals();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    ShowLine(std::cerr, "not enough memory");
  } catch (const std::exception& error) {
    ShowLine(std::cerr, error.what());
  }
  return kExitError;
}
