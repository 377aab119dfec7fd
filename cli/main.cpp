#include <clocale>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/diagnostics.h"
#include "cli/list_command.h"
#include "cli/renumber_command.h"
#include "cli/platform.h"
#include "engine/error.h"
#include "engine/io/message_encoding.h"
#include "engine/io/output_file.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"
#include "i18n/translate.h"
#include "tobrin/version.h"

using namespace tobrin::cli;

namespace {

// --help and --version, in the user's encoding as the messages are: a
// write that fails (a full disk, a closed standard output) is an error like
// any other, not a silent success.
int ShowOnStandardOutput(const std::string& text) {
  if (WriteToConsoleOutput(text) == true) return kExitDone;
  const std::string bytes = tobrin::MessageEncoding::User().Encode(text);
  tobrin::OutputFile output = tobrin::OutputFile::StandardOutput();
  try {
    tobrin::WriteAndClose(output, [&](tobrin::ByteSink& sink) {
      if (!sink.Write(bytes)) throw tobrin::OutputFailed{};
    });
  } catch (const tobrin::Error& error) {
    ShowError(std::cerr, error);
    return kExitError;
  }
  return kExitDone;
}

int Run(const std::vector<std::string>& args) {
  const Command command = ParseCommandLine(args);

  if (std::holds_alternative<ShowHelp>(command)) {
    return ShowOnStandardOutput(UsageText());
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    return ShowOnStandardOutput(std::string(kProgramName) + " (Tobrin) " + tobrin::kVersion + "\n");
  }
  if (const auto* usage = std::get_if<UsageError>(&command)) {
    ShowError(std::cerr, *usage);
    return kExitError;
  }
  if (const auto* list = std::get_if<ListOptions>(&command)) {
    return RunListCommand(*list, std::cerr);
  }
  if (const auto* renumber = std::get_if<RenumberOptions>(&command)) {
    return RunRenumberCommand(*renumber, std::cerr);
  }
  return RunConvertCommand(std::get<ConvertOptions>(command), std::cerr);
}

// As GNU programs end: standard output closed and its failure an error,
// and a failure to write standard error noticed, where it can no longer be
// told but the exit status still says it.
int CloseStandardStreams(int status) {
  if (const int error = tobrin::CloseStandardOutput(); error != 0) {
    ShowError(std::cerr, tobrin::FileError(tobrin::CannotWriteMessage("-"),
                                           tobrin::SystemErrorText(error)));
    status = kExitError;
  }
  std::cerr.flush();
  const bool messagesLost = std::cerr.fail() || std::fflush(stderr) != 0 || std::ferror(stderr);
  // Started without standard error, the messages were thrown away as asked
  // (as POSIX systems' /dev/null in its place takes them).
  if (messagesLost && !tobrin::WasClosedAtStart(2)) status = kExitError;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard descriptor would be taken
  // by the next file, and the messages written into it.
  if (!tobrin::OpenClosedStandardDescriptors()) return kExitError;
  // The locale's character set chooses list's default form and the
  // messages' encoding, its language the texts' (from the catalogs installed
  // beside the program, when they are).
  std::setlocale(LC_CTYPE, "");
  // A reader that goes away (| head) is a failed write with a message and
  // exit status 2, not a silent death by SIGPIPE.
  PrepareStandardStreams();
  tobrin::i18n::UseCatalogs(tobrin::i18n::ChosenLanguage(), tobrin::i18n::CatalogFolder(), true);
  // Ctrl-C, a closed terminal or kill leave the previous output as it was.
  tobrin::RemoveNewFilesOnSignals();
  int status = kExitError;
  try {
    status = Run(ProgramArguments(argc, argv));
  } catch (const std::exception& error) {
    ShowError(std::cerr, error);
  }
  return CloseStandardStreams(status);
}
