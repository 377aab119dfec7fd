#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every option of tobrin-cli, in one table: the parsing, --help and the
// messages about an option given to the wrong command all read it here.
namespace tobrin::cli {

// The commands, as bits of the set of commands an option belongs to.
// Program stands for the program called without a command (--help).
enum CommandBit : unsigned { kConvert = 1, kList = 2, kRenumber = 4, kProgram = 8 };
inline constexpr unsigned kFileCommands = kConvert | kList | kRenumber;

struct CommandName {
  CommandBit bit;
  std::string_view name;   // as typed
  std::string_view input;  // its INPUT as --help names it
};
// In the order --help shows them and messages name them.
inline constexpr CommandName kCommandNames[] = {
    {kConvert, "convert", "INPUT"}, {kList, "list", "INPUT.mot"}, {kRenumber, "renumber", "INPUT"}};

// The command named name exactly, if any.
std::optional<CommandBit> CommandNamed(std::string_view name);
std::string_view NameOf(CommandBit command);

enum class OptionId { Start, Step, From, To, Cpu, Address, Output, Strict, Quiet, KeepInvalid, Encoding, Crlf, Lf, Help, Version };

// How --help shows an option beside the one before it in the table.
enum class Joined {
  No,
  Row,          // on the same row of the option list ("--start N, --step N")
  Alternative,  // there, and in the same brackets of the usage lines ("[--crlf|--lf]")
};

struct OptionSpec {
  OptionId id;
  std::string_view longName;  // with its "--"
  char shortName;             // "-o"'s 'o'; '\0' for none
  bool takesValue;
  // What --help's option list calls the value; empty where it lists the
  // values the option takes (OptionChoices) there. The usage lines list
  // those values wherever there are any.
  std::string_view valueName;
  unsigned commands;  // the CommandBits that take it
  Joined joined;
  // What --help's option list says of it, lines after the first indented by
  // the code; empty for an option on the row of the one before it. %s in it
  // is an address in the shell's quotes.
  const char* help;
  // Its row's place in --help's option list, which leads with what every
  // command takes; the table is in the order of the usage lines, which
  // getopt_long's ambiguity messages follow too.
  int helpRank;
};

extern const std::span<const OptionSpec> kOptionTable;

// The values an option takes under command, as the usage lines name them:
// the CPU types' keys for --cpu, the encodings' first names for --encoding;
// none for the others.
std::vector<std::string_view> OptionChoices(OptionId id, CommandBit command);

// "a, b or c", translated.
std::string ChoicesText(const std::vector<std::string_view>& names);

// The whole --help, in the run's language: usage lines and option list from
// the table, the prose from the catalogs. quotedAddress is an example address
// quoted for the system's shell.
std::string HelpText(std::string_view quotedAddress);

// How many columns text takes on a terminal: two for a wide (CJK) character.
std::size_t Columns(std::string_view text);

}  // namespace tobrin::cli
