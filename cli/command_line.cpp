#include "cli/command_line.h"

#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/option_table.h"
#include "engine/convert/renumbering.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin::cli {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string MissingValue(std::string_view name) {
  return Format(i18n::Translate("option %s requires an argument"), {Quoted(name)});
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

// The option's name without "=VALUE".
std::string_view OptionName(std::string_view arg) {
  return arg.starts_with("--") ? arg.substr(0, arg.find('=')) : arg;
}

// The option of those taken where command is that longName or shortName
// names exactly.
const OptionSpec* FindOption(unsigned command, std::string_view longName, char shortName = '\0') {
  for (const OptionSpec& option : kOptionTable) {
    if (!(option.commands & command)) continue;
    if (shortName != '\0' ? option.shortName == shortName : option.longName == longName) return &option;
  }
  return nullptr;
}

// Why arg is not an option of command.
std::string UnknownOption(std::string_view arg, CommandBit command) {
  const std::string_view name = OptionName(arg);
  if (const OptionSpec* option = FindOption(kFileCommands, name)) {
    // Another command's option: the first command that takes it is named.
    for (const CommandName& other : kCommandNames) {
      if (!(option->commands & command) && option->commands & other.bit) {
        return Format(i18n::Translate("option %s is for %s, not %s"), {Quoted(name), other.name, NameOf(command)});
      }
    }
    if (!option->takesValue && name.size() < arg.size()) {
      return Format(i18n::Translate("option %s doesn't allow an argument"), {Quoted(name)});
    }
  }
  return Format(i18n::Translate("unrecognized option %s"), {Quoted(arg)});
}

// arg with the long option it abbreviates spelled out, as getopt_long takes
// them ("--out=x" is "--output=x"): a prefix of one of the options taken
// where command is. An exact name or no match leaves it as it is. A prefix
// of more than one option is an error.
std::string Unabbreviated(const std::string& arg, unsigned command, std::string& error) {
  const std::string_view name = OptionName(arg);
  if (name.size() <= 2 || !name.starts_with("--")) return arg;
  std::vector<std::string_view> matches;
  for (const OptionSpec& option : kOptionTable) {
    if (!(option.commands & command)) continue;
    if (option.longName == name) return arg;
    if (option.longName.starts_with(name)) matches.push_back(option.longName);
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

// Sets what option says in options; an error when its value is refused.
template <typename Options>
std::optional<UsageError> Apply(Options& options, const OptionSpec& option, const std::string& value,
                                CommandBit command) {
  const auto invalid = [&](std::string_view choices) {
    return UsageError{InvalidValue(value, option.longName, choices)};
  };
  switch (option.id) {
    case OptionId::Cpu: {
      const std::optional<CpuProfile> profile = CpuProfileNamed(value);
      if (!profile) return invalid(ChoicesText(OptionChoices(option.id, command)));
      options.profile = *profile;
      break;
    }
    case OptionId::Encoding:
      if (!ReadEncoding(value, options.encoding)) {
        return invalid(command == kList ? i18n::Translate("shift_jis, utf-8 or utf-16")
                                        : i18n::Translate("auto, shift_jis, utf-8 or utf-16"));
      }
      break;
    case OptionId::Output:
      options.output = value;
      break;
    case OptionId::Address:
      if constexpr (requires { options.address; }) options.address = value;
      break;
    case OptionId::Start:
    case OptionId::Step:
      if constexpr (requires { options.start; }) {
        const std::optional<std::uint32_t> number = ReadRenumberValue(value);
        if (!number) return invalid(i18n::Translate("a whole number from 1 to 2147483647"));
        (option.id == OptionId::Start ? options.start : options.step) = *number;
      }
      break;
    case OptionId::From:
    case OptionId::To:
      if constexpr (requires { options.from; }) {
        const std::optional<std::uint32_t> number = ReadRenumberBound(value);
        if (!number) return invalid(i18n::Translate("a whole number from 0 to 2147483647"));
        (option.id == OptionId::From ? options.from : options.to) = *number;
      }
      break;
    case OptionId::Strict:
    case OptionId::Quiet:
      if constexpr (requires { options.strict; }) {
        (option.id == OptionId::Strict ? options.strict : options.quiet) = true;
      }
      break;
    case OptionId::KeepInvalid:
      if constexpr (requires { options.keepInvalid; }) options.keepInvalid = true;
      break;
    case OptionId::Crlf:
    case OptionId::Lf:
      if constexpr (requires { options.lineEnds; }) {
        options.lineEnds = option.id == OptionId::Crlf ? LineEnds::CrLf : LineEnds::Lf;
      }
      break;
    case OptionId::Help:
    case OptionId::Version:
      break;  // the caller's
  }
  return std::nullopt;
}

// A command on a file: its options as the table gives them, then its INPUT.
template <typename Options>
Command ParseFileCommand(std::vector<std::string> args, CommandBit command) {
  const std::string name(NameOf(command));
  Options options;
  std::vector<std::string> inputs;
  bool onlyInputs = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (!onlyInputs) {
      std::string error;
      args[i] = Unabbreviated(args[i], command, error);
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
    // "--name", "--name=VALUE" or "--name VALUE"; "-x", "-xVALUE" or
    // "-x VALUE", as getopt takes a short option's value. A value is taken
    // as it stands, even when it is empty or starts with "-".
    const OptionSpec* option = nullptr;
    std::string_view spelled;  // the option as messages name it
    std::optional<std::string> value;
    if (arg.starts_with("--")) {
      spelled = OptionName(arg);
      option = FindOption(command, spelled);
      if (option && spelled.size() < arg.size()) {
        if (!option->takesValue) return UsageError{UnknownOption(arg, command)};
        value = arg.substr(spelled.size() + 1);
      }
    } else {
      spelled = std::string_view(arg).substr(0, 2);
      option = FindOption(command, {}, arg[1]);
      if (option && arg.size() > 2) {
        if (!option->takesValue) option = nullptr;
        value = arg.substr(2);
      }
    }
    if (!option) return UsageError{UnknownOption(arg, command)};
    if (option->id == OptionId::Help) return ShowHelp{};
    if (option->id == OptionId::Version) return ShowVersion{};
    if (option->takesValue && !value) {
      if (i + 1 >= args.size()) {
        return UsageError{MissingValue(spelled)};
      }
      value = args[++i];
    }
    if (std::optional<UsageError> error = Apply(options, *option, value.value_or(""), command)) return *error;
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
  for (const CpuTraits& cpu : kCpuTraits) {
    for (const std::string_view known : {cpu.key, cpu.alias, cpu.name}) {
      if (!known.empty() && SameIgnoringCase(name, known)) return cpu.profile;
    }
  }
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
  const std::string command = Unabbreviated(args.front(), kProgram, error);
  if (!error.empty()) return UsageError{error};
  // "/?" as Windows programs take it; it names no command anywhere.
  if (command == "help" || command == "/?") return ShowHelp{};
  for (const OptionSpec& option : kOptionTable) {
    if (!(option.commands & kProgram)) continue;
    if (command == option.longName || (command.size() == 2 && command[0] == '-' && command[1] == option.shortName)) {
      if (option.id == OptionId::Help) return ShowHelp{};
      if (option.id == OptionId::Version) return ShowVersion{};
    }
  }
  if (const std::optional<CommandBit> file = CommandNamed(command)) {
    switch (*file) {
      case kConvert: return ParseFileCommand<ConvertOptions>(args, *file);
      case kList: return ParseFileCommand<ListOptions>(args, *file);
      default: return ParseFileCommand<RenumberOptions>(args, *file);
    }
  }
  if (command.size() > 1 && command[0] == '-') {
    return UsageError{Format(i18n::Translate("unrecognized option %s"), {Quoted(command)})};
  }
  return UsageError{Format(i18n::Translate("unknown command %s: convert, list or renumber"), {Quoted(command)})};
}

std::string UsageText() {
  // The help's example address, quoted: a POSIX shell (and PowerShell) takes "$4" of an unquoted $4000 for a
  // variable, so the example is quoted; cmd passes single quotes on as part
  // of the value, and takes double quotes away.
#if defined(_WIN32)
  constexpr std::string_view kQuotedAddress = "\"$4000\"";
#else
  constexpr std::string_view kQuotedAddress = "'$4000'";
#endif
  return HelpText(kQuotedAddress);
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
