#include "cli/command_line.h"

#include <string_view>
#include <type_traits>

#include "engine/messages.h"

namespace tobrin::cli {

namespace {

// "--name VALUE" or "--name=VALUE". The value is taken as it stands, even
// when it is empty or starts with "-".
bool TakeValue(std::string_view name, const std::vector<std::string>& args, std::size_t& i,
               std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = std::string(name) + " needs a value";
      return true;
    }
    value = args[++i];
    return true;
  }
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
      arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// "-o VALUE" or "-oVALUE", as getopt takes a short option's value.
bool TakeShortValue(std::string_view name, const std::vector<std::string>& args, std::size_t& i,
                    std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg.compare(0, name.size(), name) != 0) return false;
  if (arg.size() > name.size()) {
    value = arg.substr(name.size());
    return true;
  }
  if (i + 1 >= args.size()) {
    error = std::string(name) + " needs a value";
    return true;
  }
  value = args[++i];
  return true;
}

bool ReadEncoding(const std::string& name, InputEncoding& encoding) {
  if (name == "auto") {
    encoding = InputEncoding::Auto;
  } else if (name == "shift_jis") {
    encoding = InputEncoding::ShiftJis;
  } else if (name == "utf-8") {
    encoding = InputEncoding::Utf8;
  } else {
    return false;
  }
  return true;
}

bool ReadEncoding(const std::string& name, OutputEncoding& encoding) {
  if (name == "shift_jis") {
    encoding = OutputEncoding::ShiftJis;
  } else if (name == "utf-8") {
    encoding = OutputEncoding::Utf8;
  } else {
    return false;
  }
  return true;
}

// The options convert and list share; name is the command's for messages.
template <typename Options>
Command ParseFileCommand(const std::vector<std::string>& args, const std::string& name) {
  Options options;
  std::vector<std::string> inputs;
  bool onlyInputs = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyInputs || arg == "-" || arg.empty() || arg[0] != '-') {
      inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyInputs = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--version" || arg == "-V") return ShowVersion{};
    if constexpr (std::is_same_v<Options, ConvertOptions>) {
      if (arg == "--strict" || arg == "--quiet") {
        (arg == "--strict" ? options.strict : options.quiet) = true;
        continue;
      }
    }
    std::string error;
    std::optional<std::string> cpu;
    if (TakeValue("--cpu", args, i, cpu, error)) {
      if (!error.empty()) return UsageError{error};
      if (*cpu == "h8-3664") {
        options.profile = CpuProfile::H8_3664;
      } else if (*cpu == "others") {
        options.profile = CpuProfile::Others;
      } else {
        return UsageError{"--cpu must be h8-3664 or others, not \"" + *cpu + "\""};
      }
      continue;
    }
    std::optional<std::string> encoding;
    if (TakeValue("--encoding", args, i, encoding, error)) {
      if (!error.empty()) return UsageError{error};
      if (!ReadEncoding(*encoding, options.encoding)) {
        if constexpr (std::is_same_v<Options, ConvertOptions>) {
          return UsageError{"--encoding must be auto, shift_jis or utf-8, not \"" + *encoding +
                            "\""};
        } else {
          return UsageError{"--encoding must be shift_jis or utf-8, not \"" + *encoding + "\""};
        }
      }
      continue;
    }
    if (TakeValue("--address", args, i, options.address, error) ||
        TakeValue("--output", args, i, options.output, error) ||
        TakeShortValue("-o", args, i, options.output, error)) {
      if (!error.empty()) return UsageError{error};
      continue;
    }
    return UsageError{"unknown option " + arg};
  }
  // An empty name (a script's unset variable) names no file: it must not
  // stand for the default, nor lose the output.
  if (options.output && options.output->empty()) {
    return UsageError{"--output must name a file (or - for standard output), not \"\""};
  }
  if (inputs.size() != 1) {
    return UsageError{name + (inputs.empty() ? " needs an INPUT file" : " takes one INPUT file")};
  }
  options.input = inputs.front();
  if constexpr (std::is_same_v<Options, ConvertOptions>) {
    // The default output is named after the input, and standard input has no name.
    if (options.input == kStandardInput && !options.output) {
      return UsageError{name + " needs --output when INPUT is - (standard input)"};
    }
  }
  return options;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError{"no command given"};
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") return ShowHelp{};
  if (command == "--version" || command == "-V") return ShowVersion{};
  if (command == "convert") return ParseFileCommand<ConvertOptions>(args, command);
  if (command == "list") return ParseFileCommand<ListOptions>(args, command);
  if (command.size() > 1 && command[0] == '-') return UsageError{"unknown option " + command};
  return UsageError{"unknown command " + command};
}

std::string UsageLines() {
  return "Usage: tobrin-cli convert [--cpu h8-3664|others] [--address TEXT] [--output FILE]\n"
         "                          [--strict] [--quiet] [--encoding auto|shift_jis|utf-8] INPUT\n"
         "       tobrin-cli list [--cpu h8-3664|others] [--address TEXT] [--output FILE]\n"
         "                       [--encoding shift_jis|utf-8] INPUT.mot\n"
         "       tobrin-cli --help | --version\n";
}

std::string UsageText() {
  return UsageLines() +
         "\n"
         "convert turns a line-numbered BASIC program text into a Motorola S-record file.\n"
         "list writes the program text that an S-record file carries.\n"
         "An INPUT of - reads standard input; convert then needs --output.\n"
         "\n"
         "  --cpu h8-3664|others  the target's CPU type (default: others)\n"
         "  --address TEXT        load address, decimal or $hex (quote it: '$4000');\n"
         "                        any other text is refused. convert's default is\n"
         "                        $4000 for h8-3664, $10000 for others, list's the\n"
         "                        lowest address in the file\n"
         "  -o, --output FILE     convert: the S-record file (default: INPUT with the\n"
         "                        extension .mot); list: the program text (default:\n"
         "                        standard output); - writes to standard output\n"
         "  --strict              convert: exit status 1 when there is any warning\n"
         "  --quiet               convert: show only the outcome and errors\n"
         "  --encoding NAME       convert: how INPUT is read, auto (default: UTF-8 when\n"
         "                        it is valid UTF-8 beyond ASCII or starts with a BOM,\n"
         "                        else Shift_JIS), shift_jis or utf-8; list: how the\n"
         "                        text is written, shift_jis (default) or utf-8\n"
         "  -h, --help            show this text\n"
         "  -V, --version         show the version\n"
         "\n"
         "Warnings (FILE:ROW: warning: ...), messages, a summary and the outcome go to\n"
         "standard error. Exit status: 0 convert done or listed, 1 convert result is\n"
         "invalid (or, with --strict, any warning), 2 an error.\n"
         "See tobrin-cli(1) for more.\n";
}

std::string InputName(const std::string& input) {
  return input == kStandardInput ? std::string(kStandardInputName) : input;
}

FileSource OpenInput(const std::string& input, std::size_t maxBytes) {
  if (input == kStandardInput) return FileSource::StandardInput(maxBytes);
  return FileSource(input, maxBytes);
}

}  // namespace tobrin::cli
