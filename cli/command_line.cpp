#include "cli/command_line.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/convert/renumbering.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin::cli {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string MissingValue(std::string_view name) {
  return Format(i18n::Translate("option %s requires an argument"), {Quoted(name)});
}

// "--name VALUE" or "--name=VALUE". The value is taken as it stands, even
// when it is empty or starts with "-".
bool TakeValue(std::string_view name, const std::vector<std::string>& args, std::size_t& i,
               std::optional<std::string>& value, std::string& error) {
  const std::string& arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) {
      error = MissingValue(name);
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
    error = MissingValue(name);
    return true;
  }
  value = args[++i];
  return true;
}

std::string InvalidValue(std::string_view value, std::string_view option,
                         std::string_view choices) {
  return Format(i18n::Translate("invalid argument %s for %s (%s)"), {Quoted(value), Quoted(option), choices});
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool ReadEncoding(const std::string& name, InputEncoding& encoding) {
  for (const EncodingNames& entry : EncodingNameTable()) {
    for (const std::string_view known : entry.names) {
      if (SameIgnoringCase(name, known)) {
        encoding = entry.encoding;
        return true;
      }
    }
  }
  return false;
}

bool ReadEncoding(const std::string& name, std::optional<OutputEncoding>& encoding) {
  InputEncoding read = InputEncoding::Auto;
  if (!ReadEncoding(name, read)) return false;
  switch (read) {
    case InputEncoding::Auto:
      return false;  // list writes one encoding, and says which
    case InputEncoding::ShiftJis:
      encoding = OutputEncoding::ShiftJis;
      break;
    case InputEncoding::Utf8:
      encoding = OutputEncoding::Utf8;
      break;
    case InputEncoding::Utf16:
      encoding = OutputEncoding::Utf16;
      break;
  }
  return true;
}

// The options that only one command takes, so that the other can say where
// they belong.
constexpr std::string_view kConvertOnly[] = {"--strict", "--quiet", "--keep-invalid"};
constexpr std::string_view kListOnly[] = {"--crlf", "--lf"};
constexpr std::string_view kFlags[] = {"--strict", "--quiet", "--keep-invalid", "--crlf", "--lf",
                                       "--help", "--version"};

// Every long option a command takes, for their abbreviations.
constexpr std::string_view kConvertOptions[] = {"--cpu", "--address", "--output", "--encoding",
                                                "--strict", "--quiet", "--keep-invalid",
                                                "--help", "--version"};
constexpr std::string_view kProgramOptions[] = {"--help", "--version"};
constexpr std::string_view kListOptions[] = {"--cpu", "--address", "--output", "--encoding",
                                             "--crlf", "--lf", "--help", "--version"};
constexpr std::string_view kRenumberOptions[] = {"--start", "--step", "--cpu", "--output",
                                                 "--encoding", "--strict", "--quiet",
                                                 "--help", "--version"};

template <typename Options>
std::span<const std::string_view> LongOptionsOf() {
  if constexpr (std::is_same_v<Options, ConvertOptions>) return kConvertOptions;
  if constexpr (std::is_same_v<Options, ListOptions>) return kListOptions;
  return kRenumberOptions;
}

// The option's name without "=VALUE".
std::string_view OptionName(std::string_view arg) {
  return arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
}

constexpr std::string_view kRenumberOnly[] = {"--start", "--step"};
// What renumber does not take of convert's options.
constexpr std::string_view kConvertNotRenumber[] = {"--address", "--keep-invalid"};

// Why arg is not an option of command.
std::string UnknownOption(std::string_view arg, std::string_view command) {
  const std::string_view name = OptionName(arg);
  const auto isFor = [&](std::string_view other) {
    return Format(i18n::Translate("option %s is for %s, not %s"), {Quoted(name), other, command});
  };
  if (command == "renumber") {
    for (const std::string_view option : kConvertNotRenumber) {
      if (name == option) return isFor("convert");
    }
    for (const std::string_view option : kListOnly) {
      if (name == option) return isFor("list");
    }
  } else {
    const std::string_view other = command == "convert" ? "list" : "convert";
    for (const std::string_view option : command == "convert" ? std::span<const std::string_view>(kListOnly)
                                                                  : std::span<const std::string_view>(kConvertOnly)) {
      if (name == option) return isFor(other);
    }
    for (const std::string_view option : kRenumberOnly) {
      if (name == option) return isFor("renumber");
    }
  }
  for (const std::string_view flag : kFlags) {
    if (name == flag && name.size() < arg.size()) {
      return Format(i18n::Translate("option %s doesn't allow an argument"), {Quoted(name)});
    }
  }
  return Format(i18n::Translate("unrecognized option %s"), {Quoted(arg)});
}

// arg with the long option it abbreviates spelled out, as getopt_long takes
// them ("--out=x" is "--output=x"); an exact name or no match leaves it as
// it is. A prefix of more than one option is an error.
std::string Unabbreviated(const std::string& arg, std::span<const std::string_view> options,
                          std::string& error) {
  const std::string_view name = OptionName(arg);
  if (name.size() <= 2 || !name.starts_with("--")) return arg;
  std::vector<std::string_view> matches;
  for (const std::string_view option : options) {
    if (option == name) return arg;
    if (option.starts_with(name)) matches.push_back(option);
  }
  if (matches.size() == 1) return std::string(matches.front()) + arg.substr(name.size());
  if (matches.size() > 1) {
    std::string possibilities;
    for (const std::string_view match : matches) {
      possibilities += (possibilities.empty() ? "" : " ") + Quoted(match);
    }
    error = Format(i18n::Translate("option %s is ambiguous; possibilities: %s"), {Quoted(name), possibilities});
  }
  return arg;
}

// The options the commands on a file share; name is the command's for messages.
template <typename Options>
Command ParseFileCommand(std::vector<std::string> args, const std::string& name) {
  Options options;
  std::vector<std::string> inputs;
  bool onlyInputs = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!onlyInputs) {
      std::string error;
      args[i] = Unabbreviated(args[i], LongOptionsOf<Options>(), error);
      if (!error.empty()) return UsageError{error};
    }
    const std::string& arg = args[i];
#if defined(_WIN32)
    // Windows programs' help; no file has "?" in its name there.
    if (!onlyInputs && arg == "/?") return ShowHelp{};
#endif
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
    if constexpr (!std::is_same_v<Options, ListOptions>) {
      if (arg == "--strict" || arg == "--quiet") {
        (arg == "--strict" ? options.strict : options.quiet) = true;
        continue;
      }
    }
    if constexpr (std::is_same_v<Options, ConvertOptions>) {
      if (arg == "--keep-invalid") {
        options.keepInvalid = true;
        continue;
      }
    } else if constexpr (std::is_same_v<Options, RenumberOptions>) {
      std::string error;
      std::optional<std::string> start;
      std::optional<std::string> step;
      if (TakeValue("--start", args, i, start, error) || TakeValue("--step", args, i, step, error)) {
        if (!error.empty()) return UsageError{error};
        const std::string& text = start ? *start : *step;
        const std::optional<std::uint32_t> value = ReadRenumberValue(text);
        if (!value) {
          return UsageError{InvalidValue(text, start ? "--start" : "--step",
                                         i18n::Translate("a whole number from 1 to 2147483647"))};
        }
        (start ? options.start : options.step) = *value;
        continue;
      }
    } else {
      if (arg == "--crlf" || arg == "--lf") {
        options.lineEnds = arg == "--crlf" ? LineEnds::CrLf : LineEnds::Lf;
        continue;
      }
    }
    std::string error;
    std::optional<std::string> cpu;
    if (TakeValue("--cpu", args, i, cpu, error)) {
      if (!error.empty()) return UsageError{error};
      const std::optional<CpuProfile> profile = CpuProfileNamed(*cpu);
      if (!profile) return UsageError{InvalidValue(*cpu, "--cpu", i18n::Translate("h8-3664 or others"))};
      options.profile = *profile;
      continue;
    }
    std::optional<std::string> encoding;
    if (TakeValue("--encoding", args, i, encoding, error)) {
      if (!error.empty()) return UsageError{error};
      if (!ReadEncoding(*encoding, options.encoding)) {
        return UsageError{InvalidValue(*encoding, "--encoding",
                                       !std::is_same_v<Options, ListOptions>
                                           ? i18n::Translate("auto, shift_jis, utf-8 or utf-16")
                                           : i18n::Translate("shift_jis, utf-8 or utf-16"))};
      }
      continue;
    }
    if constexpr (!std::is_same_v<Options, RenumberOptions>) {
      if (TakeValue("--address", args, i, options.address, error)) {
        if (!error.empty()) return UsageError{error};
        continue;
      }
    }
    if (TakeValue("--output", args, i, options.output, error) ||
        TakeShortValue("-o", args, i, options.output, error)) {
      if (!error.empty()) return UsageError{error};
      continue;
    }
    return UsageError{UnknownOption(arg, name)};
  }
  // An empty name (a script's unset variable) names no file: it must not
  // stand for the default, nor lose the output.
  if (options.output && options.output->empty()) {
    return UsageError{i18n::Translate("--output must name a file (or - for standard output), not an empty name")};
  }
  if (inputs.empty()) return UsageError{Format(i18n::Translate("%s needs an INPUT file"), {name})};
  if (inputs.size() > 1) {
    return UsageError{
        Format(i18n::Translate("extra operand %s: %s takes one INPUT file"), {Quoted(inputs[1]), name})};
  }
  options.input = inputs.front();
  if constexpr (std::is_same_v<Options, ConvertOptions>) {
    // The default output is named after the input, and standard input has no name.
    if (options.input == kStandardInput && !options.output) {
      return UsageError{Format(i18n::Translate("%s needs --output when INPUT is - (standard input)"), {name})};
    }
  }
  return options;
}

}  // namespace

const std::vector<EncodingNames>& EncodingNameTable() {
  // Windows calls its Shift_JIS cp932 and Windows-31J; the rest are the
  // spellings other programs' options take.
  static const std::vector<EncodingNames> table = {
      {InputEncoding::Auto, {"auto"}},
      {InputEncoding::ShiftJis, {"shift_jis", "shift-jis", "sjis", "cp932", "windows-31j"}},
      {InputEncoding::Utf8, {"utf-8", "utf8"}},
      {InputEncoding::Utf16, {"utf-16", "utf16"}},
  };
  return table;
}

std::optional<codec::TextEncoding> ReadingEncoding(InputEncoding encoding) {
  switch (encoding) {
    case InputEncoding::Auto:
      break;
    case InputEncoding::ShiftJis:
      return codec::TextEncoding::ShiftJis;
    case InputEncoding::Utf8:
      return codec::TextEncoding::Utf8;
    case InputEncoding::Utf16:
      return codec::TextEncoding::Utf16Le;
  }
  return std::nullopt;
}

std::optional<CpuProfile> CpuProfileNamed(std::string_view name) {
  for (const std::string_view h8 : {"h8-3664", "h8/3664", "h8"}) {
    if (SameIgnoringCase(name, h8)) return CpuProfile::H8_3664;
  }
  if (SameIgnoringCase(name, "others")) return CpuProfile::Others;
  return std::nullopt;
}

ListingForm ListingFormForCodeset(std::string_view codeset) {
  for (const std::string_view utf8 : {"UTF-8", "utf8"}) {
    if (SameIgnoringCase(codeset, utf8)) return {OutputEncoding::Utf8, LineEnds::Lf};
  }
  return {OutputEncoding::ShiftJis, LineEnds::CrLf};
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError{i18n::Translate("missing command: convert, list or renumber")};
  std::string error;
  const std::string command = Unabbreviated(args.front(), kProgramOptions, error);
  if (!error.empty()) return UsageError{error};
  // "/?" as Windows programs take it; it names no command anywhere.
  if (command == "--help" || command == "-h" || command == "help" || command == "/?") {
    return ShowHelp{};
  }
  if (command == "--version" || command == "-V") return ShowVersion{};
  if (command == "convert") return ParseFileCommand<ConvertOptions>(args, command);
  if (command == "list") return ParseFileCommand<ListOptions>(args, command);
  if (command == "renumber") return ParseFileCommand<RenumberOptions>(args, command);
  if (command.size() > 1 && command[0] == '-') {
    return UsageError{Format(i18n::Translate("unrecognized option %s"), {Quoted(command)})};
  }
  return UsageError{Format(i18n::Translate("unknown command %s: convert, list or renumber"), {Quoted(command)})};
}

std::string UsageText() {
  // One text of the catalogs, translated whole; %s is the quoted address. A
  // POSIX shell (and PowerShell) takes "$4" of an unquoted $4000 for a
  // variable, so the example is quoted; cmd passes single quotes on as part
  // of the value, and takes double quotes away.
#if defined(_WIN32)
  constexpr std::string_view kQuotedAddress = "\"$4000\"";
#else
  constexpr std::string_view kQuotedAddress = "'$4000'";
#endif
  return Format(i18n::Translate(i18n::N_(
         "Usage: tobrin-cli convert [--cpu h8-3664|others] [--address ADDR]\n"
         "                          [--output FILE] [--strict] [--quiet] [--keep-invalid]\n"
         "                          [--encoding auto|shift_jis|utf-8|utf-16] INPUT\n"
         "       tobrin-cli list [--cpu h8-3664|others] [--address ADDR] [--output FILE]\n"
         "                       [--encoding shift_jis|utf-8|utf-16] [--crlf|--lf]\n"
         "                       INPUT.mot\n"
         "       tobrin-cli renumber [--start N] [--step N] [--cpu h8-3664|others]\n"
         "                           [--output FILE] [--strict] [--quiet]\n"
         "                           [--encoding auto|shift_jis|utf-8|utf-16] INPUT\n"
         "       tobrin-cli --help | --version\n"
         "\n"
         "convert turns a line-numbered BASIC program text into a Motorola S-record file.\n"
         "list writes out the program text that an S-record file carries.\n"
         "renumber writes the program text with its lines renumbered, each GOTO, GOSUB,\n"
         "THEN... following its line, and nothing else changed.\n"
         "An INPUT of - reads standard input; convert then needs --output.\n"
         "\n"
         "  --cpu h8-3664|others  the target's CPU type (default: others);\n"
         "                        case-insensitive; H8/3664 and h8 also mean h8-3664\n"
         "  --address ADDR        load address: hexadecimal after $ or 0x (%s,\n"
         "                        0x4000), or decimal (16384); blanks around it are\n"
         "                        ignored, any other text is refused. Default: for\n"
         "                        convert, 0x4000 for h8-3664 and 0x10000 for others;\n"
         "                        for list, the lowest address in the file\n"
         "  --start N, --step N   renumber: the first new line number, and the step from\n"
         "                        one to the next (default: 10 and 10)\n"
         "  -o, --output FILE     convert: the S-record file (default: INPUT with the\n"
         "                        extension .mot); list, renumber: the program text\n"
         "                        (default: standard output); - writes to standard\n"
         "                        output\n"
         "  --strict              convert, renumber: exit status 1 when there is any\n"
         "                        warning\n"
         "  --quiet               convert, renumber: show only the outcome and errors\n"
         "  --keep-invalid        convert: write the S-record file even when the result\n"
         "                        is invalid (by default the previous file stays)\n"
         "  --encoding NAME       convert, renumber: how INPUT is read, auto (default:\n"
         "                        UTF-16 or UTF-8 by its byte order mark; else UTF-8\n"
         "                        when it is valid UTF-8 beyond ASCII and not\n"
         "                        half-width katakana alone; else Shift_JIS),\n"
         "                        shift_jis, utf-8 or utf-16 (by its byte order mark,\n"
         "                        else little-endian); list: how the text is written,\n"
         "                        shift_jis, utf-8 or utf-16 (little-endian with a\n"
         "                        byte order mark; default: utf-8 under a UTF-8\n"
         "                        locale, else shift_jis). In any letter case; sjis,\n"
         "                        shift-jis, cp932 and windows-31j also name\n"
         "                        shift_jis, utf8 utf-8, utf16 utf-16\n"
         "  --crlf, --lf          list: the line endings to write (default: LF under a\n"
         "                        UTF-8 locale, else CR LF); convert accepts both\n"
         "  -h, --help            show this text\n"
         "  -V, --version         show the version\n"
         "\n"
         "Warnings (FILE:ROW: warning: ...), notes, a summary and the outcome go to\n"
         "standard error. Exit status: 0 on success (convert done, listed, or\n"
         "renumbered), 1 if the convert result is invalid (or, with --strict, on any\n"
         "warning), 2 on error (renumber writes nothing when it refuses).\n"
         "See tobrin-cli(1) for more (on Windows, manual\\tobrin-cli.txt).\n")),
                {kQuotedAddress});
}

std::string UsageLines() {
  const std::string text = UsageText();
  return text.substr(0, text.find("\n\n") + 1);
}

std::string InputName(const std::string& input) {
  return input == kStandardInput ? std::string(kStandardInputName) : input;
}

FileSource OpenInput(const std::string& input, std::size_t maxBytes) {
  if (input == kStandardInput) return FileSource::StandardInput(maxBytes);
  return FileSource(input, maxBytes);
}

}  // namespace tobrin::cli
