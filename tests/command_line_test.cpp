// The command line in-process: arguments to command, the diagnostics lines,
// and the commands' refusals that come before any file is touched.

#include <gtest/gtest.h>

#include "engine/text/visible_text.h"

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/diagnostics.h"
#include "cli/list_command.h"
#include "cli/option_table.h"
#include "codec/text_codec.h"
#include "engine/error.h"
#include "engine_support.h"
#include "memory_sink.h"
#include "temp_dir.h"

namespace tobrin::cli {
namespace {

using Args = std::vector<std::string>;

// Brackets each argument, so that an empty one or one with a trailing blank can be seen in a
// failure trace: {"convert", "h8 "} gives "[convert] [h8 ]". The test for an empty text puts no
// blank before the first argument; after that the brackets themselves keep the text from being
// empty, even when an argument is.
std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text.append(text.empty() ? "" : " ").append("[" + arg + "]");
  return text;
}

// Builds an expected or input value from the two fields most cases need. The other fields keep the
// defaults of ConvertOptions, so comparing a parsed command with this result also checks that
// options not typed were left at their defaults.
ConvertOptions Convert(std::string input, CpuProfile profile = CpuProfile::Others) {
  ConvertOptions options;
  options.input = std::move(input);
  options.profile = profile;
  return options;
}

// The counterpart for list: whatever is not set here stays at the defaults of ListOptions, which
// the tests below lean on both as expected values and as input to RunListCommand.
ListOptions List(std::string input, CpuProfile profile = CpuProfile::Others) {
  ListOptions options;
  options.input = std::move(input);
  options.profile = profile;
  return options;
}

// Spellings that must mean the same command: short and long options, "=" or
// a separate value, options before or after INPUT, "--" before it.
TEST(ParseCommandLine, SpellingsGiveTheCommandTheyMean) {
  // Shared by many rows of the table, each of which reaches the same options by another spelling.
  // One row gives --cpu twice, others and then h8-3664, and still expects this value: the last one
  // given wins.
  ConvertOptions h8Out = Convert("prog.txt", CpuProfile::H8_3664);
  h8Out.output = "out.s";
  ConvertOptions everything = Convert("-", CpuProfile::H8_3664);
  // The address stays the text that was typed. Parsing does not turn it into a number, so "$4000"
  // is compared as a string.
  everything.address = "$4000";
  everything.output = "-";
  everything.encoding = InputEncoding::Utf8;
  everything.strict = everything.quiet = true;
  ConvertOptions asTyped = Convert("prog.txt");
  asTyped.address = "";  // refused later, by the command, not taken as absent
  // A value that begins with a dash is still the option's value when it follows as a separate
  // argument: "--output", "-x" names a file -x and does not look for an option -x.
  asTyped.output = "-x";
  // Standard input has no name from which to derive an output name, so this row has to give -o as
  // well. The same command without it is among the usage errors below.
  ConvertOptions dashInput = Convert("-");
  dashInput.output = "-";
  ListOptions listAll = List("-", CpuProfile::H8_3664);
  listAll.address = "$4000";
  listAll.output = "-";
  listAll.encoding = OutputEncoding::Utf8;
  listAll.lineEnds = LineEnds::CrLf;
  // Its row types --crlf before --lf and expects Lf: the two set one field, and the later one
  // replaces the earlier.
  ListOptions listLf = List("a.mot");
  listLf.encoding = OutputEncoding::ShiftJis;
  listLf.lineEnds = LineEnds::Lf;
  // Without the "--" before it, -q.mot would be read as an option; after "--" it is an operand,
  // leading dash and all.
  ListOptions dashName = List("-q.mot");
  RenumberOptions renumberInput;
  renumberInput.input = "p.txt";
  // Copied from renumberInput, then given another input, so only start and step differ from what a
  // bare "renumber a" would give.
  RenumberOptions renumberStartStep = renumberInput;
  renumberStartStep.input = "a";
  renumberStartStep.start = 100;
  renumberStartStep.step = 5;

  // Command is a variant, so one table can expect options, help, version or a usage error.
  // Arguments are taken from left to right: "--bogus --help" is an error because the unknown
  // option comes first, while "prog.lst -h" still shows help. Numbers may have blanks around them,
  // as "--to= 200 " gives 200. The row with only --from and --to also pins renumber's defaults, 10
  // for start and 10 for step.
  const struct {
    Args args;
    Command expected;
  } cases[] = {
      {{"convert", "prog.txt"}, Convert("prog.txt")},
      {{"convert", "--cpu", "h8-3664", "-o", "out.s", "prog.txt"}, h8Out},
      {{"convert", "-oout.s", "--cpu=h8-3664", "prog.txt"}, h8Out},
      {{"convert", "prog.txt", "--cpu", "h8-3664", "-o", "out.s"}, h8Out},
      {{"convert", "--output=out.s", "--cpu", "others", "--cpu", "h8-3664", "prog.txt"}, h8Out},
      {{"convert", "--cpu=h8-3664", "--address", "$4000", "--output", "-", "--encoding=utf-8",
        "--strict", "--quiet", "--", "-"},
       everything},
      {{"convert", "--address=", "--output", "-x", "prog.txt"}, asTyped},
      {{"convert", "-o", "-", "-"}, dashInput},
      {{"list", "--cpu", "h8-3664", "--address=$4000", "-o-", "--encoding", "utf-8", "--crlf",
        "-"},
       listAll},
      {{"list", "--crlf", "--encoding=shift_jis", "--lf", "a.mot"}, listLf},
      // The CPU type as the window shows it and as a shell user types it.
      {{"convert", "--cpu", "H8/3664", "-o", "out.s", "prog.txt"}, h8Out},
      {{"convert", "--cpu=h8", "-o", "out.s", "prog.txt"}, h8Out},
      {{"convert", "--cpu=H8", "-o", "out.s", "prog.txt"}, h8Out},
      {{"convert", "--cpu", "others", "prog.txt"}, Convert("prog.txt")},
      {{"convert", "--cpu=H8-3664", "-o", "out.s", "prog.txt"}, h8Out},
      {{"convert", "--cpu", "Others", "prog.txt"}, Convert("prog.txt")},
      {{"convert", "--cpu=OTHERS", "prog.txt"}, Convert("prog.txt")},
      {{"list", "--", "-q.mot"}, dashName},
      {{"list", "a.mot"}, List("a.mot")},
      {{"--help"}, ShowHelp{}},
      {{"-h"}, ShowHelp{}},
      {{"help"}, ShowHelp{}},
      {{"convert", "-h"}, ShowHelp{}},
      {{"list", "--help"}, ShowHelp{}},
      {{"list", "prog.lst", "-h"}, ShowHelp{}},
      {{"convert", "--bogus", "--help"}, UsageError("unrecognized option '--bogus'")},
      {{"/?"}, ShowHelp{}},
#if defined(_WIN32)
      {{"convert", "/?"}, ShowHelp{}},
      {{"list", "a.mot", "/?"}, ShowHelp{}},
#else
      // A file's name on POSIX systems.
      {{"list", "/?"}, List("/?")},
#endif
      {{"--version"}, ShowVersion{}},
      {{"-V"}, ShowVersion{}},
      {{"convert", "-V"}, ShowVersion{}},
      {{"list", "--version"}, ShowVersion{}},
      // Long options abbreviated, as getopt_long takes them: a prefix of one
      // of the command's own options.
      {{"convert", "--cp=h8-3664", "--out", "out.s", "prog.txt"}, h8Out},
      {{"convert", "--c", "h8", "--o=out.s", "prog.txt"}, h8Out},
      {{"list", "--cp", "h8-3664", "--add=$4000", "-o-", "--enc", "utf-8", "--cr", "-"}, listAll},
      {{"--vers"}, ShowVersion{}},
      {{"--h"}, ShowHelp{}},
      {{"convert", "--he"}, ShowHelp{}},
      {{"renumber", "p.txt"}, renumberInput},
      {{"renumber", "--start=100", "--step", "5", "--cpu", "h8", "-o", "-", "--strict", "--quiet",
        "--encoding", "utf8", "-"},
       RenumberOptions{CpuProfile::H8_3664, 100, 5, std::nullopt, std::nullopt, "-", InputEncoding::Utf8, "-", true, true}},
      {{"renumber", "--from", "0", "--to= 200 ", "p.txt"},
       RenumberOptions{CpuProfile::Others, 10, 10, 0, 200, std::nullopt, InputEncoding::Auto, "p.txt"}},
      {{"renumber", "--star=100", "--ste", "5", "a"}, renumberStartStep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command command = ParseCommandLine(c.args);
    // Has to be an ASSERT: the std::get calls below would throw on a command of another kind. For
    // ShowHelp and ShowVersion, which match none of the branches, this comparison of kinds is the
    // entire check.
    ASSERT_EQ(command.index(), c.expected.index());
    if (const auto* convert = std::get_if<ConvertOptions>(&c.expected)) {
      EXPECT_TRUE(std::get<ConvertOptions>(command) == *convert);
    } else if (const auto* list = std::get_if<ListOptions>(&c.expected)) {
      EXPECT_TRUE(std::get<ListOptions>(command) == *list);
    } else if (const auto* renumber = std::get_if<RenumberOptions>(&c.expected)) {
      EXPECT_TRUE(std::get<RenumberOptions>(command) == *renumber);
    } else if (const auto* usage = std::get_if<UsageError>(&c.expected)) {
      // Usage errors are compared by their text, since the message is what the user gets to see.
      EXPECT_STREQ(std::get<UsageError>(command).what(), usage->what());
    }
  }
}

// Each refusal says what is wrong; options and commands are told apart.
TEST(ParseCommandLine, UsageErrorsSayWhy) {
  // The messages quote what helps to find the mistake. An unknown option is shown as typed,
  // "--bogus=1" with its value, while a known one is shown by its full name: "--stric=1" is
  // reported as '--strict'. Choices are matched without trimming, so "h8 " and "utf-8 " are
  // refused, and the quotes make the blank visible. With two or more extra operands the first of
  // them is named, 'b.mot' and not 'c.mot'.
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{}, "missing command: convert, list or renumber"},
      {{"frobnicate"}, "unknown command 'frobnicate': convert, list or renumber"},
      {{"-"}, "unknown command '-': convert, list or renumber"},
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"-x", "convert"}, "unrecognized option '-x'"},
      {{"convert", "--bogus", "a"}, "unrecognized option '--bogus'"},
      {{"convert", "--bogus=1", "a"}, "unrecognized option '--bogus=1'"},
      {{"list", "-q", "a.mot"}, "unrecognized option '-q'"},
      // An option of the other command says where it belongs.
      {{"list", "--strict", "a.mot"}, "option '--strict' is for convert, not list"},
      {{"list", "a.mot", "--quiet=yes"}, "option '--quiet' is for convert, not list"},
      {{"convert", "--lf", "a"}, "option '--lf' is for list, not convert"},
      {{"convert", "--crlf", "a"}, "option '--crlf' is for list, not convert"},
      {{"convert", "--strict=1", "a"}, "option '--strict' doesn't allow an argument"},
      {{"list", "--lf=", "a.mot"}, "option '--lf' doesn't allow an argument"},
      {{"convert"}, "convert needs an INPUT file"},
      {{"convert", "a", "b"}, "extra operand 'b': convert takes one INPUT file"},
      {{"list"}, "list needs an INPUT file"},
      {{"list", "a.mot", "b.mot", "c.mot"}, "extra operand 'b.mot': list takes one INPUT file"},
      {{"convert", "--cpu", "z80", "a"}, "invalid argument 'z80' for '--cpu' (h8-3664 or others)"},
      {{"list", "--cpu=h8-", "a.mot"}, "invalid argument 'h8-' for '--cpu' (h8-3664 or others)"},
      {{"list", "--cpu=", "a.mot"}, "invalid argument '' for '--cpu' (h8-3664 or others)"},
      {{"convert", "--cpu", "h8 ", "a"}, "invalid argument 'h8 ' for '--cpu' (h8-3664 or others)"},
      {{"convert", "a", "--address"}, "option '--address' requires an argument"},
      {{"list", "a.mot", "--output"}, "option '--output' requires an argument"},
      {{"convert", "prog.txt", "-o"}, "option '-o' requires an argument"},
      {{"convert", "-o", "", "prog.txt"},
       "--output must name a file (or - for standard output), not an empty name"},
      {{"list", "--output=", "a.mot"},
       "--output must name a file (or - for standard output), not an empty name"},
      {{"convert", "-"}, "convert needs --output when INPUT is - (standard input)"},
      {{"convert", "--encoding", "latin1", "a.txt"},
       "invalid argument 'latin1' for '--encoding' (auto, shift_jis, utf-8 or utf-16)"},
      {{"convert", "--encoding", "utf-8 ", "a.txt"},
       "invalid argument 'utf-8 ' for '--encoding' (auto, shift_jis, utf-8 or utf-16)"},
      {{"convert", "--encoding", "utf-32", "a.txt"},
       "invalid argument 'utf-32' for '--encoding' (auto, shift_jis, utf-8 or utf-16)"},
      {{"convert", "--encoding=utf-16le", "a.txt"},
       "invalid argument 'utf-16le' for '--encoding' (auto, shift_jis, utf-8 or utf-16)"},
      {{"list", "--encoding=auto", "a.mot"},
       "invalid argument 'auto' for '--encoding' (shift_jis, utf-8 or utf-16)"},
      {{"list", "--encoding=AUTO", "a.mot"},
       "invalid argument 'AUTO' for '--encoding' (shift_jis, utf-8 or utf-16)"},
      {{"list", "a.mot", "--encoding"}, "option '--encoding' requires an argument"},
      // An abbreviation of more than one option is refused; one of the other
      // command's options is not abbreviated.
      {{"list", "--c", "h8", "a.mot"}, "option '--c' is ambiguous; possibilities: '--cpu' '--crlf'"},
      {{"--"}, "unrecognized option '--'"},
      {{"convert", "--stric=1", "a"}, "option '--strict' doesn't allow an argument"},
      {{"convert", "a", "--outp"}, "option '--output' requires an argument"},
      {{"list", "--stri", "a.mot"}, "unrecognized option '--stri'"},
      // renumber's options, and the others' it does not take.
      {{"renumber", "--start", "0", "a"}, "invalid argument '0' for '--start' (a whole number from 1 to 2147483647)"},
      {{"renumber", "--step=x", "a"}, "invalid argument 'x' for '--step' (a whole number from 1 to 2147483647)"},
      {{"renumber", "--step"}, "option '--step' requires an argument"},
      {{"renumber", "--from=-1", "a"}, "invalid argument '-1' for '--from' (a whole number from 0 to 2147483647)"},
      {{"renumber", "--to", "x", "a"}, "invalid argument 'x' for '--to' (a whole number from 0 to 2147483647)"},
      {{"convert", "--from=5", "a"}, "option '--from' is for renumber, not convert"},
      {{"renumber", "--address", "0", "a"}, "option '--address' is for convert, not renumber"},
      {{"renumber", "--keep-invalid", "a"}, "option '--keep-invalid' is for convert, not renumber"},
      {{"renumber", "--lf", "a"}, "option '--lf' is for list, not renumber"},
      {{"convert", "--start=5", "a"}, "option '--start' is for renumber, not convert"},
      {{"list", "--step", "5", "a.mot"}, "option '--step' is for renumber, not list"},
      {{"renumber"}, "renumber needs an INPUT file"},
      {{"renumber", "--st=5", "a"}, "option '--st' is ambiguous; possibilities: '--start' '--step' '--strict'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command command = ParseCommandLine(c.args);
    // Stops this test at the first row that parses, because std::get on the next line would throw
    // for it.
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    // what() is a C string, but the other side is a std::string, so the characters are compared
    // and not the pointers.
    EXPECT_EQ(std::get<UsageError>(command).what(), c.message);
  }
}

// Each option of the table does something in each command it is listed
// for, and every other command says where it belongs: the table and what
// the commands take do not part.
TEST(OptionTable, EachOptionWorksWhereItIsListedAndIsSentOnElsewhere) {
  // Supplies a value that the option accepts and that is not its default; the final comparison
  // with the plain command needs both. "7", for instance, differs from the 10 that start and step
  // begin with. An option that takes a value and has no case here would be tried with an empty
  // one, so a new option of that kind needs its own case.
  const auto valueOf = [](OptionId id) -> std::string {
    switch (id) {
      case OptionId::Cpu: return "h8";
      case OptionId::Address: return "$4000";
      case OptionId::Output: return "x";
      case OptionId::Encoding: return "utf-8";
      case OptionId::Start:
      case OptionId::Step:
      case OptionId::From:
      case OptionId::To: return "7";
      default: return {};
    }
  };
  // Tries the full product of options and commands, so a new row in the table is covered without a
  // change to this loop.
  for (const OptionSpec& option : kOptionTable) {
    for (const CommandName& command : kCommandNames) {
      // The command line under test is the command, the option, its value if it takes one, and an
      // operand, as in "convert --cpu h8 a". The operand is needed because a command without INPUT
      // is a usage error of its own, which would hide the result looked for here.
      Args args = {std::string(command.name), std::string(option.longName)};
      if (option.takesValue) args.push_back(valueOf(option.id));
      args.push_back("a");
      SCOPED_TRACE(Joined(args));
      const Command parsed = ParseCommandLine(args);
      // option.commands is a set of bits, one for each command; a zero result means that the
      // option is not listed for this command, and parsing must refuse it.
      if (!(option.commands & command.bit)) {
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
        // Only the start of the message is compared, because the rest names the command that does
        // take the option and so varies. UsageErrorsSayWhy has the full texts.
        EXPECT_TRUE(std::string(std::get<UsageError>(parsed).what())
                        .starts_with("option '" + std::string(option.longName) + "' is for "));
        continue;
      }
      // These two replace the command with another kind of result, so there are no options to
      // compare with the defaults, and the loop moves on.
      if (option.id == OptionId::Help || option.id == OptionId::Version) {
        EXPECT_TRUE(option.id == OptionId::Help ? std::holds_alternative<ShowHelp>(parsed)
                                                : std::holds_alternative<ShowVersion>(parsed));
        continue;
      }
      // The streamed message is evaluated only when the assertion fails, that is, when parsed does
      // hold a UsageError, so the std::get in it cannot throw.
      ASSERT_FALSE(std::holds_alternative<UsageError>(parsed)) << std::get<UsageError>(parsed).what();
      // Not the command's defaults: the option was not taken and dropped.
      const Command plain = ParseCommandLine({std::string(command.name), "a"});
      // Both must be the same kind of command before the visitor below takes plain apart by the
      // type it found in parsed.
      ASSERT_EQ(parsed.index(), plain.index());
      // The generic lambda is compiled for every alternative of Command, those ruled out above
      // included. The if constexpr drops the comparison for them, so operator== is asked only of
      // the option structs.
      std::visit(
          [&](const auto& options) {
            using Options = std::decay_t<decltype(options)>;
            if constexpr (!std::is_same_v<Options, ShowHelp> && !std::is_same_v<Options, ShowVersion> &&
                          !std::is_same_v<Options, UsageError>) {
              EXPECT_FALSE(options == std::get<Options>(plain));
            }
          },
          parsed);
    }
  }
}

// The usage lines and the option list's options, as the table makes them
// (in English; the prose around them is the catalogs').
TEST(OptionTable, HelpShowsTheTablesOptions) {
  // The whole text is compared, line breaks and indentation included: continuation lines begin
  // below the first option of their command. A new option in the table, or a new choice for a
  // value, changes this text and has to be entered here too.
  EXPECT_EQ(UsageLines(),
            "Usage: tobrin-cli convert [--cpu h8-3664|others] [--address ADDR]\n"
            "                          [--output FILE] [--strict] [--quiet] [--keep-invalid]\n"
            "                          [--encoding auto|shift_jis|utf-8|utf-16] INPUT\n"
            "       tobrin-cli list [--cpu h8-3664|others] [--address ADDR] [--output FILE]\n"
            "                       [--encoding shift_jis|utf-8|utf-16] [--crlf|--lf]\n"
            "                       INPUT.mot\n"
            "       tobrin-cli renumber [--start N] [--step N] [--from N] [--to N]\n"
            "                           [--cpu h8-3664|others] [--output FILE] [--strict]\n"
            "                           [--quiet] [--encoding auto|shift_jis|utf-8|utf-16]\n"
            "                           INPUT\n"
            "       tobrin-cli --help | --version\n");
  // The full help also holds prose in the user's language, so the loop below picks out the rows
  // that describe options and leaves the rest.
  std::istringstream help(UsageText());
  std::string rows;
  for (std::string line; std::getline(help, line);) {
    // Option rows begin with two blanks and a dash. The first 24 characters are the column of
    // names; what follows is translated prose and is cut off. The "|" marks the end of the column,
    // so missing padding or a name that runs too far shows in the comparison.
    if (line.starts_with("  -")) rows += line.substr(0, 24) + "|\n";
  }
  EXPECT_EQ(rows,
            "  --cpu h8-3664|others  |\n"
            "  --address ADDR        |\n"
            "  --start N, --step N   |\n"
            "  --from N, --to N      |\n"
            "  -o, --output FILE     |\n"
            "  --strict              |\n"
            "  --quiet               |\n"
            "  --keep-invalid        |\n"
            "  --encoding NAME       |\n"
            "  --crlf, --lf          |\n"
            "  -h, --help            |\n"
            "  -V, --version         |\n");
  // A single choice stands alone; with more, commas separate them and "or" comes before the last.
  EXPECT_EQ(ChoicesText({"a"}), "a");
  EXPECT_EQ(ChoicesText({"a", "b", "c"}), "a, b or c");
  // Columns counts screen columns, not bytes or characters: three wide characters at two columns
  // each, then ":", a blank and "x" at one each, make 9. In UTF-8 the same text is 12 bytes.
  EXPECT_EQ(Columns("使い方: x"), 9u);
}

// Every error the engine throws is one Error, and each kind has its line; a
// usage error, the command line's own, has its two.
TEST(Diagnostics, EachErrorHasItsLine) {
  // Each case throws by calling a function, so that ShowError receives a really caught exception
  // by its base class, as a caller would hand it over.
  const struct {
    std::string name;
    std::function<void()> fail;
    std::string line;
  } cases[] = {
      {"file", [] { throw FileError("ﾌｧｲﾙ a.txt は開けません", "No such file or directory"); },
       "tobrin-cli: ﾌｧｲﾙ a.txt は開けません: No such file or directory\n"},
      {"file without reason", [] { throw FileError("ﾌｧｲﾙ a.mot に書き込めません"); },
       "tobrin-cli: ﾌｧｲﾙ a.mot に書き込めません\n"},
      {"same file", [] { throw SameFileError("出力先が入力ファイルと同じです: a.mot"); },
       "tobrin-cli: 出力先が入力ファイルと同じです: a.mot\n"},
      {"too large", [] { throw FileTooLarge("ﾌｧｲﾙ a.mot は開けません", "larger than 9 bytes"); },
       "tobrin-cli: ﾌｧｲﾙ a.mot は開けません: larger than 9 bytes\n"},
      {"bad record", [] { throw BadRecord(12, "bad checksum"); },
       "tobrin-cli: prog.mot:12: bad checksum\n"},
      {"bad program", [] { throw BadProgram(0x4000, "length byte is 0"); },
       "tobrin-cli: prog.mot: at 0x4000: length byte is 0\n"},
      {"usage", [] { throw UsageError("unknown command 'x'"); },
       "tobrin-cli: unknown command 'x'\nTry 'tobrin-cli --help' for more information.\n"},
      {"memory", [] { throw std::bad_alloc(); }, "tobrin-cli: not enough memory\n"},
      {"other", [] { throw std::runtime_error("something else"); },
       "tobrin-cli: something else\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    try {
      c.fail();
    } catch (const std::exception& error) {
      // The three names left out are the errors that need not derive from Error: two standard
      // exceptions and the command line's UsageError. Each other case has to be an Error, and a
      // new case is held to that unless its name is added here.
      if (c.name != "memory" && c.name != "other" && c.name != "usage") {
        EXPECT_NE(dynamic_cast<const Error*>(&error), nullptr) << c.name;
      }
      // The name passed in appears only in the lines for BadRecord and BadProgram, which carry a
      // line number or an address but no file. The file errors already have the name in their own
      // text.
      ShowError(err, error, "prog.mot");
    }
    // Stands after the catch block on purpose of the check: if a case threw nothing, err would be
    // empty and the comparison would fail.
    EXPECT_EQ(err.str(), c.line) << c.name;
  }
}

// A line number of 0 means that there is no line to name, and an empty severity is left out
// together with its colon. So 12 with "warning" gives "prog.txt:12: warning: text", while 0 with
// nothing gives "prog.mot: text".
TEST(Diagnostics, PlacesAreNamedAsCompilersNameThem) {
  std::ostringstream err;
  ShowAt(err, "prog.txt", 12, "warning", "text");
  ShowAt(err, "prog.txt", 0, "note", "text");
  ShowAt(err, "(standard input)", 3, {}, "text");
  ShowAt(err, "prog.mot", 0, {}, "text");
  EXPECT_EQ(err.str(),
            "tobrin-cli: prog.txt:12: warning: text\n"
            "tobrin-cli: prog.txt: note: text\n"
            "tobrin-cli: (standard input):3: text\n"
            "tobrin-cli: prog.mot: text\n");
}

// An address that is no number would stand for $10000: every command form
// refuses it before anything is opened, and no file is touched.
TEST(Commands, AnAddressThatIsNoNumberIsRefusedFirst) {
  testing::TempDir dir;
  const std::string prog = dir / "prog.txt", old = dir / "old.mot";
  testing::WriteFile(prog, "10 print 1\r\n");
  // The content is a marker: if any of the commands below opened this file for writing, the last
  // check would no longer find "previous".
  testing::WriteFile(old, "previous");
  // Near misses as well as plain nonsense: "0x" has no digits, "$4O00" has a letter O among the
  // zeros, and "\t$4000" would be a number but for the tab in front. The empty string counts as an
  // address that was given, not as one left out.
  for (const std::string address : {"zz", "0x", "$4O00", "", "   ", "\t$4000", "-0x10"}) {
    SCOPED_TRACE("[" + address + "]");
    // Shown as visible text: a tab as "\t".
    const std::string refused = "tobrin-cli: アドレス「" + VisibleText(address) + "」を読めません\n";
    // No output name, an existing file and standard output are the three forms of convert's
    // destination. The refusal must come out the same for each, before any of them is opened.
    for (const std::optional<std::string>& output : {std::optional<std::string>{}, {old}, {"-"}}) {
      ConvertOptions convert = Convert(prog);
      convert.address = address;
      convert.output = output;
      std::ostringstream err;
      EXPECT_EQ(RunConvertCommand(convert, err), kExitError);
      // The whole of err is compared, so a second message beside the refusal would fail too.
      EXPECT_EQ(err.str(), refused);
    }
    // Here input and output are the same file, yet the address is the only thing complained of: it
    // is looked at first.
    ListOptions list = List(old);
    list.address = address;
    list.output = old;
    std::ostringstream err;
    EXPECT_EQ(RunListCommand(list, err), kExitError);
    EXPECT_EQ(err.str(), refused);
  }
  // The exact set of names shows that nothing was created either, neither a prog.mot derived from
  // prog.txt nor a temporary file left behind.
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::set<std::string>{"old.mot", "prog.txt"}));
  EXPECT_EQ(testing::ReadFile(old), "previous");
}

// Every name --encoding takes, in any letter case, for both commands (auto
// for convert alone).
TEST(ParseCommandLine, EncodingsByEachOfTheirNames) {
  // The table is written in terms of InputEncoding, which has Auto besides the three real
  // encodings; the loop translates it to OutputEncoding for list.
  const struct {
    const char* name;
    InputEncoding encoding;
  } cases[] = {
      {"auto", InputEncoding::Auto},          {"AUTO", InputEncoding::Auto},
      {"shift_jis", InputEncoding::ShiftJis}, {"Shift_JIS", InputEncoding::ShiftJis},
      {"shift-jis", InputEncoding::ShiftJis}, {"SJIS", InputEncoding::ShiftJis},
      {"sjis", InputEncoding::ShiftJis},      {"cp932", InputEncoding::ShiftJis},
      {"CP932", InputEncoding::ShiftJis},     {"windows-31j", InputEncoding::ShiftJis},
      {"Windows-31J", InputEncoding::ShiftJis}, {"utf-8", InputEncoding::Utf8},
      {"UTF-8", InputEncoding::Utf8},         {"utf8", InputEncoding::Utf8},
      {"UTF8", InputEncoding::Utf8},          {"utf-16", InputEncoding::Utf16},
      {"UTF-16", InputEncoding::Utf16},       {"utf16", InputEncoding::Utf16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // convert gets the name after "=" and list as a separate argument, so both ways of giving a
    // value are tried with each name.
    const Command convert =
        ParseCommandLine({"convert", std::string("--encoding=") + c.name, "a.txt"});
    ASSERT_TRUE(std::holds_alternative<ConvertOptions>(convert));
    EXPECT_EQ(std::get<ConvertOptions>(convert).encoding, c.encoding);
    const Command list = ParseCommandLine({"list", "--encoding", c.name, "a.mot"});
    // Detecting an encoding makes sense only for text that is read. For list, which writes, auto
    // has to be refused, and there is nothing further to compare.
    if (c.encoding == InputEncoding::Auto) {
      EXPECT_TRUE(std::holds_alternative<UsageError>(list));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ListOptions>(list));
    // Auto has left the loop by now, so whatever is neither ShiftJis nor Utf8 is Utf16. Another
    // encoding in the table would need a branch of its own.
    const OutputEncoding expected = c.encoding == InputEncoding::ShiftJis ? OutputEncoding::ShiftJis
                                    : c.encoding == InputEncoding::Utf8   ? OutputEncoding::Utf8
                                                                          : OutputEncoding::Utf16;
    EXPECT_EQ(std::get<ListOptions>(list).encoding, expected);
  }
}

// list --encoding utf-8 writes as it walks: a listing of several output
// blocks, with double-byte characters and lone lead bytes all along, is the
// Shift_JIS listing decoded whole.
TEST(Commands, ListInUtf8IsTheShiftJisListingDecoded) {
  testing::TempDir dir;
  std::string program;
  for (int n = 1; program.size() < 900 * 1024; ++n) {
    // Lines of differing length, so that block ends fall at every offset.
    program += std::to_string(n) + " rem " + std::string(n % 7, 'x') +
               "\x83\x65\x83\x58\x83\x67" + std::string(n % 5, '\x81') + (n % 3 ? "\x82" : "") +
               std::string(150 + n % 60, 'y') + "\r\n";
  }
  testing::WriteFile(dir / "prog.txt", program);
  ConvertOptions convert = Convert(dir / "prog.txt");
  // Named outright, so that the test does not depend on how the encoding of such a text would be
  // detected.
  convert.encoding = InputEncoding::ShiftJis;
  convert.quiet = true;
  std::ostringstream ignored;
  // No output is given, so the records go to prog.mot beside prog.txt, which is where the listings
  // below read them. What was written to the stream is shown only if this fails.
  ASSERT_EQ(RunConvertCommand(convert, ignored), kExitDone) << ignored.str();

  // Sets no encoding and so relies on the default of ListOptions being Shift_JIS; the comparison
  // at the end decodes this listing as such.
  ListOptions sjis = List(dir / "prog.mot");
  sjis.output = dir / "sjis.lst";
  // A copy, so that input, CPU type and line ends are the same and the two listings can differ in
  // nothing but their encoding.
  ListOptions utf8 = sjis;
  utf8.output = dir / "utf8.lst";
  utf8.encoding = OutputEncoding::Utf8;
  std::ostringstream err;
  ASSERT_EQ(RunListCommand(sjis, err), kExitDone) << err.str();
  ASSERT_EQ(RunListCommand(utf8, err), kExitDone) << err.str();
  const std::string listed = testing::ReadFile(dir / "sjis.lst");
  // Guards the test itself: a listing of 786,432 bytes or less might not fill several output
  // blocks, and the comparison would then prove little about the places where blocks meet.
  ASSERT_GT(listed.size(), 3u * 256 * 1024);
  // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of this size.
  EXPECT_TRUE(testing::ReadFile(dir / "utf8.lst") ==
              codec::EncodeUtf8(codec::DecodeShiftJis(listed)));
}

// Each listing form converts back to the same records: UTF-8 or Shift_JIS,
// CR LF or LF, with Japanese text, half-width katakana, a byte that is no
// Shift_JIS character and a blank kept before a cut comment.
TEST(Commands, EveryListingFormConvertsBackToTheSameRecords) {
  testing::TempDir dir;
  testing::WriteFile(dir / "prog.txt",
                     "10 print \"\x83\x65\x83\x58\x83\x67\" 'note\r\n"
                     "20 a$=\"\xB1\xB2\xB3\":rem \xC3\xBD\r\n"
                     "30 print \"\x82\"\r\n"
                     "40 goto 10\r\n");
  // The same CPU type is used for all three steps of a round, convert, list and convert again,
  // since the records are compared byte for byte.
  for (const CpuProfile profile : {CpuProfile::H8_3664, CpuProfile::Others}) {
    ConvertOptions convert = Convert(dir / "prog.txt", profile);
    convert.encoding = InputEncoding::ShiftJis;
    convert.quiet = true;
    std::ostringstream ignored;
    ASSERT_EQ(RunConvertCommand(convert, ignored), kExitDone) << ignored.str();
    // Read once for each CPU type, before any listing is made; every form below is measured
    // against these bytes.
    const std::string records = testing::ReadFile(dir / "prog.mot");
    for (const OutputEncoding encoding :
         {OutputEncoding::ShiftJis, OutputEncoding::Utf8, OutputEncoding::Utf16}) {
      // Spelled as the note on standard error spells it, because the last check of the round
      // searches for this name. UTF-16 is therefore "UTF-16LE".
      const std::string name = encoding == OutputEncoding::Utf8    ? "UTF-8"
                               : encoding == OutputEncoding::Utf16 ? "UTF-16LE"
                                                                   : "Shift_JIS";
      for (const LineEnds lineEnds : {LineEnds::CrLf, LineEnds::Lf}) {
        SCOPED_TRACE(name + (lineEnds == LineEnds::Lf ? " LF" : " CR LF"));
        ListOptions list = List(dir / "prog.mot", profile);
        list.encoding = encoding;
        list.lineEnds = lineEnds;
        list.output = dir / "prog.lst";
        std::ostringstream err;
        ASSERT_EQ(RunListCommand(list, err), kExitDone) << err.str();
        const std::string listed = testing::ReadFile(dir / "prog.lst");
        // In UTF-16LE each of the two characters is followed by a zero byte. The length of 4 has
        // to be given, or the string would end at the first zero and hold just "\r".
        const std::string crLf =
            encoding == OutputEncoding::Utf16 ? std::string("\r\0\n\0", 4) : "\r\n";
        // Comparing two truth values checks both directions: a CR LF listing must contain the
        // pair, and an LF listing must not contain it anywhere.
        EXPECT_EQ(listed.find(crLf) != std::string::npos, lineEnds == LineEnds::CrLf);
        // UTF-16 behind its byte order mark, as Notepad writes it.
        EXPECT_EQ(listed.starts_with("\xFF\xFE"), encoding == OutputEncoding::Utf16);
        // No encoding is set here, unlike in the first conversion: the listing must be recognized
        // from its own bytes. Nor is quiet set, because the note saying what it was read as is
        // checked below.
        ConvertOptions back = Convert(dir / "prog.lst", profile);
        // Written under another name, so that the result does not replace prog.mot, from which the
        // next listing form is still to be made.
        back.output = dir / "back.mot";
        ASSERT_EQ(RunConvertCommand(back, err), kExitDone) << err.str();
        EXPECT_TRUE(testing::ReadFile(dir / "back.mot") == records);
        // Read in the encoding it was written in, by the usual rule.
        EXPECT_NE(err.str().find("note: read as " + name + "; "), std::string::npos) << err.str();
      }
    }
  }
}

// Only a codeset that is UTF-8, with or without the hyphen and in either letter case, gives a
// UTF-8 listing with LF. All others tried here, among them EUC-JP, UTF-16 and an empty name, give
// Shift_JIS with CR LF.
TEST(ListingFormForCodeset, UnderUtf8TheLocalesFormElseTheStoredBytes) {
  const ListingForm utf8{OutputEncoding::Utf8, LineEnds::Lf};
  const ListingForm stored{OutputEncoding::ShiftJis, LineEnds::CrLf};
  for (const char* codeset : {"UTF-8", "utf-8", "utf8", "UTF8"}) {
    EXPECT_EQ(ListingFormForCodeset(codeset), utf8) << codeset;
  }
  for (const char* codeset : {"SHIFT_JIS", "SJIS", "CP932", "WINDOWS-31J", "ANSI_X3.4-1968",
                              "EUC-JP", "", "UTF-16"}) {
    EXPECT_EQ(ListingFormForCodeset(codeset), stored) << codeset;
  }
}

// However the Shift_JIS text is cut into writes (inside a double-byte
// character, between CR and LF, inside a line), the UTF-8 or UTF-16 is the
// whole text's, UTF-16 behind one byte order mark.
TEST(UnicodeSink, WritesTheWholeTextsCharactersHoweverItIsCut) {
  const std::string text =
      "10 A\x83\x65\x83\x58\r\n20 \x82\r\n30 \x81\x81\x81\r\n40 \xEF\xBD\r\n"
      // ASCII as it is, but for bytes that follow a lead byte
      "60 PRINT \"\\~\x7F\x01\" \x81\x5C\x81\x7E\x81\x40\x81!@ ascii ascii\r\n50 \x83";
  using codec::TextEncoding;
  for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16Le}) {
    // The reference is the text decoded in one piece, with no cuts involved. For UTF-16 the two
    // bytes of the mark are put in front, once, whatever the number of writes.
    const std::string expected =
        encoding == TextEncoding::Utf8
            ? codec::EncodeUtf8(codec::DecodeShiftJis(text))
            : "\xFF\xFE" + codec::EncodeUtf16(codec::DecodeShiftJis(text), encoding);
    // Every way to cut the text into three pieces is tried, empty pieces included. The second cut
    // starts at the first, never before it, so the length second - cut cannot wrap around.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      for (std::size_t second = cut; second <= text.size(); ++second) {
        // A fresh sink for each pair of cuts, because a sink carries state from one write to the
        // next, such as a lead byte waiting for its partner.
        MemorySink out;
        UnicodeSink sink(out, encoding);
        ASSERT_TRUE(sink.Write(std::string_view(text).substr(0, cut)));
        ASSERT_TRUE(sink.Write(std::string_view(text).substr(cut, second - cut)));
        ASSERT_TRUE(sink.Write(std::string_view(text).substr(second)));
        // The last \x83 can be judged only once it is known that nothing follows, so the output is
        // complete only after Finish, and the text must not be compared before it.
        sink.Finish();
        // Stops at the first pair of cuts that fails and names it, where an EXPECT could report
        // thousands.
        ASSERT_EQ(out.Text(), expected) << "cut at " << cut << " and " << second;
      }
    }
  }
  // An empty listing in UTF-16 is still marked.
  MemorySink out;
  // No Write is made at all, so the mark cannot depend on a first piece of text arriving: Finish
  // has to put it out.
  UnicodeSink sink(out, codec::TextEncoding::Utf16Le);
  sink.Finish();
  EXPECT_EQ(out.Text(), "\xFF\xFE");
}

}  // namespace
}  // namespace tobrin::cli
