/*
 * Builds the --help text out of one constant table of options, whose layout rules are checked
 * while compiling. HelpText drives the work: usage lines for each command, one more for the
 * options that need no command, then the translated prose around the option list. The usage lines
 * keep the table's order, while the option list sorts its rows by helpRank. Continued usage lines
 * are indented by terminal columns rather than bytes, since the translated word before them may
 * hold wide characters. The lookups at the end turn command names into bits and back, and give the
 * values an option takes.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "cli/command_line.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin::cli {

namespace {

using i18n::N_;

// A joined option goes directly after its partner, with empty help and the partner's helpRank, or
// the static_assert below stops the build. Help texts are only marked here and translated in
// OptionList, which indents their lines but does not wrap them: starting at column 24, a line has
// 56 columns left of 80.
constexpr OptionSpec kOptions[] = {
    {OptionId::Start, "--start", '\0', true, "N", kRenumber, Joined::No,
     N_("renumber: the first new line number, and the step from\n"
        "one to the next (default: 10 and 10)"),
     2},
    {OptionId::Step, "--step", '\0', true, "N", kRenumber, Joined::Row, "", 2},
    {OptionId::From, "--from", '\0', true, "N", kRenumber, Joined::No,
     N_("renumber: only the lines numbered from N to N (the\n"
        "old numbers; default: from the first, to the last);\n"
        "the others keep theirs"),
     2},
    {OptionId::To, "--to", '\0', true, "N", kRenumber, Joined::Row, "", 2},
    {OptionId::Cpu, "--cpu", '\0', true, "", kFileCommands, Joined::No,
     N_("the target's CPU type (default: others);\n"
        "case-insensitive; H8/3664 and h8 also mean h8-3664"),
     0},
    {OptionId::Address, "--address", '\0', true, "ADDR", kConvert | kList, Joined::No,
     N_("load address: hexadecimal after $ or 0x (%s,\n"
        "0x4000), or decimal (16384); blanks around it are\n"
        "ignored, any other text is refused. Default: for\n"
        "convert, 0x4000 for h8-3664 and 0x10000 for others;\n"
        "for list, the lowest address in the file"),
     1},
    {OptionId::Output, "--output", 'o', true, "FILE", kFileCommands, Joined::No,
     N_("convert: the S-record file (default: INPUT with the\n"
        "extension .mot); list, renumber: the program text\n"
        "(default: standard output); - writes to standard\n"
        "output"),
     3},
    {OptionId::Strict, "--strict", '\0', false, "", kConvert | kRenumber, Joined::No,
     N_("convert, renumber: exit status 1 when there is any\n"
        "warning"),
     4},
    {OptionId::Quiet, "--quiet", '\0', false, "", kConvert | kRenumber, Joined::No,
     N_("convert, renumber: show only the outcome and errors"), 5},
    {OptionId::KeepInvalid, "--keep-invalid", '\0', false, "", kConvert, Joined::No,
     N_("convert: write the S-record file even when the result\n"
        "is invalid (by default the previous file stays)"),
     6},
    {OptionId::Encoding, "--encoding", '\0', true, "NAME", kFileCommands, Joined::No,
     N_("convert, renumber: how INPUT is read, auto (default:\n"
        "UTF-16 or UTF-8 by its byte order mark; else UTF-8\n"
        "when it is valid UTF-8 beyond ASCII and not\n"
        "half-width katakana alone; else Shift_JIS),\n"
        "shift_jis, utf-8 or utf-16 (by its byte order mark,\n"
        "else little-endian); list: how the text is written,\n"
        "shift_jis, utf-8 or utf-16 (little-endian with a\n"
        "byte order mark; default: utf-8 under a UTF-8\n"
        "locale, else shift_jis). In any letter case; sjis,\n"
        "shift-jis, cp932 and windows-31j also name\n"
        "shift_jis, utf8 utf-8, utf16 utf-16"),
     7},
    {OptionId::Crlf, "--crlf", '\0', false, "", kList, Joined::No,
     N_("list: the line endings to write (default: LF under a\n"
        "UTF-8 locale, else CR LF); convert accepts both"),
     8},
    {OptionId::Lf, "--lf", '\0', false, "", kList, Joined::Alternative, "", 8},
    {OptionId::Help, "--help", 'h', false, "", kFileCommands | kProgram, Joined::No,
     N_("show this text"), 9},
    {OptionId::Version, "--version", 'V', false, "", kFileCommands | kProgram, Joined::No,
     N_("show the version"), 10},
};

// Each option is named "--name", each row of the option list has its help
// once, and a joined option shares the row of the one before it.
constexpr bool EveryRowWhole() {
  for (std::size_t i = 0; i < std::size(kOptions); ++i) {
    const OptionSpec& option = kOptions[i];
    if (!option.longName.starts_with("--")) return false;
    const bool joined = option.joined != Joined::No;
    // Help must be missing exactly when the option is joined: --step has none, --start must have
    // some. Testing i == 0 first rejects a joined option at the head of the table and keeps
    // kOptions[i - 1] within the array.
    if (joined != (*option.help == '\0') || (joined && (i == 0 || kOptions[i - 1].helpRank != option.helpRank))) {
      return false;
    }
  }
  return true;
}
static_assert(EveryRowWhole());

// Where --help's option list puts the text beside the options.
constexpr std::size_t kHelpColumn = 24;
// Where the usage lines are wrapped.
constexpr std::size_t kLineWidth = 80;

std::string JoinedBy(const std::vector<std::string_view>& parts, std::string_view separator) {
  std::string text;
  // The separator goes in only once text holds something, so there is none in front: "a" and "b"
  // with "|" give "a|b".
  for (const std::string_view part : parts) text.append(text.empty() ? "" : separator).append(part);
  return text;
}

// The first code point of text, which it takes off; a byte that starts no
// UTF-8 sequence stands for itself.
char32_t TakeCodePoint(std::string_view& text) {
  // text must not be empty. At least one byte is taken off in each case, which is what lets the
  // loop in Columns end.
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of text loses only its lead byte here; the bytes left over are
  // then taken one by one.
  if (length == 1 || text.size() < length) {
    text.remove_prefix(1);
    return lead;
  }
  // The mask keeps the lead byte's payload: five bits for two bytes, four for three, three for
  // four. For E3 81 82 it leaves 3, then 3 << 6 | 1 is 0xC1, and 0xC1 << 6 | 2 is U+3042.
  char32_t point = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) point = point << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  text.remove_prefix(length);
  return point;
}

// East Asian Wide and Fullwidth, as terminals show them.
bool IsWide(char32_t point) {
  // Both ends of a range belong to it. The range ending at 0xFF60 stops just before the half-width
  // katakana, which take one column.
  constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD}};
  return std::any_of(std::begin(kWide), std::end(kWide),
                     [&](const auto& range) { return point >= range.first && point <= range.second; });
}

// The option as the usage lines show it: "--cpu h8-3664|others".
std::string UsageForm(const OptionSpec& option, CommandBit command) {
  std::string form(option.longName);
  if (option.takesValue) {
    const std::vector<std::string_view> choices = OptionChoices(option.id, command);
    // Listed values win over valueName here, so --encoding shows its names in the usage lines
    // although the option list says NAME; --start has no such values and shows N.
    form.append(" ").append(choices.empty() ? std::string(option.valueName) : JoinedBy(choices, "|"));
  }
  return form;
}

// The option as the option list shows it: "-o, --output FILE".
std::string ListForm(const OptionSpec& option) {
  std::string form;
  if (option.shortName != '\0') form.append("-").append(1, option.shortName).append(", ");
  form.append(option.longName);
  // An option that takes a value must belong to at least one command in kCommandNames, since the
  // result of the search is used without a check. kProgram alone would not do.
  if (option.takesValue) {
    // The values of the first command that takes it.
    const CommandBit command = std::find_if(std::begin(kCommandNames), std::end(kCommandNames),
                                            [&](const CommandName& c) { return option.commands & c.bit; })->bit;
    // The reverse of UsageForm's preference: valueName is shown when there is one, and the values
    // are listed only where it is empty, as for --cpu.
    form.append(" ").append(option.valueName.empty() ? JoinedBy(OptionChoices(option.id, command), "|")
                                                     : std::string(option.valueName));
  }
  return form;
}

// A command's usage lines: its options in brackets, wrapped within the
// width under the first, which follows lead.
std::string UsageLinesOf(const CommandName& command, const std::string& lead) {
  std::vector<std::string> items;
  for (const OptionSpec& option : kOptionTable) {
    // What the program takes without a command has its own line.
    if (!(option.commands & command.bit) || option.commands & kProgram) continue;
    // Put inside the closing bracket of the item before it: "[--crlf]" becomes "[--crlf|--lf]".
    // This counts on the partner belonging to the same commands, or the option would land in
    // another one's brackets.
    if (option.joined == Joined::Alternative && !items.empty()) {
      items.back().insert(items.back().size() - 1, "|" + UsageForm(option, command.bit));
      continue;
    }
    items.push_back("[" + UsageForm(option, command.bit) + "]");
  }
  items.emplace_back(command.input);
  const std::string first = lead + std::string(kProgramName) + " " + std::string(command.name);
  // One more than the width of first, for the blank after it, so wrapped items start right below
  // the first option.
  const std::string indent(Columns(first) + 1, ' ');
  std::string text = first;
  std::size_t width = Columns(first);
  for (const std::string& item : items) {
    // The 1 is the blank before the item: at width 70 an item of 9 fills the line to exactly 80
    // and stays, one of 10 wraps. Items are never split. Their size is counted in bytes, so they
    // must stay ASCII, unlike lead, which is measured with Columns.
    if (width + 1 + item.size() > kLineWidth) {
      text.append("\n").append(indent).append(item);
      width = indent.size() + item.size();
    } else {
      text.append(" ").append(item);
      width += 1 + item.size();
    }
  }
  return text + "\n";
}

// The option list: each row's options, and beside them its help.
std::string OptionList(std::string_view quotedAddress) {
  struct Row {
    int rank;
    std::string options;
    const char* help;
  };
  std::vector<Row> rows;
  for (const OptionSpec& option : kOptionTable) {
    if (option.joined != Joined::No) {
      // rows is not empty here, because EveryRowWhole refuses a joined option at the head of the
      // table. Both joined kinds look alike in this list: "--start N, --step N".
      rows.back().options.append(", ").append(ListForm(option));
    } else {
      rows.push_back({option.helpRank, ListForm(option), option.help});
    }
  }
  // The sort has to be stable: the --start and --from rows share rank 2, and only their table
  // order keeps --start above --from.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
  const std::string indent(kHelpColumn, ' ');
  std::string text;
  for (const Row& row : rows) {
    std::string line = "  " + row.options;
    // At least two blanks must separate the options from the help. "  --start N, --step N" is 21
    // long and gets 3 blanks to reach column 24; a line longer than 22 sends its help to the next
    // line instead.
    line.append(line.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "\n" + indent);
    // Translated before the address is filled in, so a translation has to keep the %s of the
    // --address text.
    const std::string help = Format(i18n::Translate(row.help), {quotedAddress});
    // Copies the help line by line, with the indent before each line but the first, which already
    // stands at the help column. The last line has no newline of its own and ends the loop after
    // getting one.
    for (std::size_t from = 0;;) {
      const std::size_t end = help.find('\n', from);
      line.append(help, from, end == std::string::npos ? std::string::npos : end - from).append("\n");
      if (end == std::string::npos) break;
      line.append(indent);
      from = end + 1;
    }
    text += line;
  }
  return text;
}

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this file.
const std::span<const OptionSpec> kOptionTable(kOptions);

// Letter case counts and abbreviations are not matched.
std::optional<CommandBit> CommandNamed(std::string_view name) {
  for (const CommandName& command : kCommandNames) {
    if (command.name == name) return command.bit;
  }
  return std::nullopt;
}

// kProgram has no entry in kCommandNames, so its name comes back empty.
std::string_view NameOf(CommandBit command) {
  for (const CommandName& known : kCommandNames) {
    if (known.bit == command) return known.name;
  }
  return {};
}

// command matters only for --encoding: convert and renumber keep the automatic choice that list
// lacks. An empty result tells UsageForm to fall back on valueName.
std::vector<std::string_view> OptionChoices(OptionId id, CommandBit command) {
  std::vector<std::string_view> choices;
  if (id == OptionId::Cpu) {
    for (const CpuTraits& cpu : kCpuTraits) choices.emplace_back(cpu.key);
  } else if (id == OptionId::Encoding) {
    for (const EncodingNames& entry : EncodingNameTable()) {
      // list writes one encoding, and says which.
      if (command == kList && entry.encoding == InputEncoding::Auto) continue;
      choices.push_back(entry.names.front());
    }
  }
  return choices;
}

std::string ChoicesText(const std::vector<std::string_view>& names) {
  if (names.empty()) return {};
  std::string text(names.front());
  for (std::size_t i = 1; i < names.size(); ++i) {
    // Only the last name is joined with "or". For a, b and c, the first round gives "a, b" and the
    // second "a, b or c"; two names give "a or b", and a single one is returned as it is.
    const char* pattern = i + 1 < names.size() ? N_("%s, %s") : N_("%s or %s");
    text = Format(i18n::Translate(pattern), {text, names[i]});
  }
  return text;
}

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) columns += IsWide(TakeCodePoint(text)) ? 2 : 1;
  return columns;
}

std::string HelpText(std::string_view quotedAddress) {
  std::string text;
  std::string lead = std::string(i18n::Translate("Usage:")) + " ";
  for (const CommandName& command : kCommandNames) {
    text += UsageLinesOf(command, lead);
    // Later commands get blanks as wide as the translated word. A heading such as "使い方: " takes 8
    // columns but 11 bytes, so counting bytes would push them 3 columns too far.
    lead = std::string(Columns(lead), ' ');
  }
  // These are the options UsageLinesOf leaves out of the commands' lines; they share the last
  // usage line as "--help | --version".
  std::vector<std::string_view> programOptions;
  for (const OptionSpec& option : kOptionTable) {
    if (option.commands & kProgram) programOptions.push_back(option.longName);
  }
  text += lead + kProgramName + " " + JoinedBy(programOptions, " | ") + "\n";
  text += "\n";
  text += i18n::Translate(
      "convert turns a line-numbered BASIC program text into a Motorola S-record file.\n"
      "list writes out the program text that an S-record file carries.\n"
      "renumber writes the program text with its lines renumbered, each GOTO, GOSUB,\n"
      "THEN... following its line, and nothing else changed.\n"
      "An INPUT of - reads standard input; convert then needs --output.\n");
  text += "\n";
  text += OptionList(quotedAddress);
  text += "\n";
  // The exit statuses are spelled out by hand here, not taken from the kExit constants, so a
  // change to those has to be made in this text as well.
  text += i18n::Translate(
      "Warnings (FILE:ROW: warning: ...), notes, a summary and the outcome go to\n"
      "standard error. Exit status: 0 on success (convert done, listed, or\n"
      "renumbered), 1 if the convert result is invalid (or, with --strict, on any\n"
      "warning), 2 on error (renumber writes nothing when it refuses).\n"
      "See tobrin-cli(1) for more (on Windows, manual\\tobrin-cli.txt).\n");
  return text;
}

}  // namespace tobrin::cli
