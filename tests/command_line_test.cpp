// The command line in-process: arguments to command, the diagnostics lines,
// and the commands' refusals that come before any file is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_command.h"
#include "cli/diagnostics.h"
#include "cli/list_command.h"
#include "codec/text_codec.h"
#include "engine/error.h"
#include "engine_support.h"
#include "memory_sink.h"
#include "temp_dir.h"

namespace tobrin::cli {
namespace {

using Args = std::vector<std::string>;

std::string Joined(const Args& args) {
  std::string text;
  for (const std::string& arg : args) text.append(text.empty() ? "" : " ").append("[" + arg + "]");
  return text;
}

ConvertOptions Convert(std::string input, CpuProfile profile = CpuProfile::Others) {
  ConvertOptions options;
  options.input = std::move(input);
  options.profile = profile;
  return options;
}

ListOptions List(std::string input, CpuProfile profile = CpuProfile::Others) {
  ListOptions options;
  options.input = std::move(input);
  options.profile = profile;
  return options;
}

// Spellings that must mean the same command: short and long options, "=" or
// a separate value, options before or after INPUT, "--" before it.
TEST(ParseCommandLine, SpellingsGiveTheCommandTheyMean) {
  ConvertOptions h8Out = Convert("prog.txt", CpuProfile::H8_3664);
  h8Out.output = "out.s";
  ConvertOptions everything = Convert("-", CpuProfile::H8_3664);
  everything.address = "$4000";
  everything.output = "-";
  everything.encoding = InputEncoding::Utf8;
  everything.strict = everything.quiet = true;
  ConvertOptions asTyped = Convert("prog.txt");
  asTyped.address = "";  // refused later, by the command, not taken as absent
  asTyped.output = "-x";
  ConvertOptions dashInput = Convert("-");
  dashInput.output = "-";
  ListOptions listAll = List("-", CpuProfile::H8_3664);
  listAll.address = "$4000";
  listAll.output = "-";
  listAll.encoding = OutputEncoding::Utf8;
  ListOptions dashName = List("-q.mot");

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
      {{"list", "--cpu", "h8-3664", "--address=$4000", "-o-", "--encoding", "utf-8", "-"}, listAll},
      {{"list", "--", "-q.mot"}, dashName},
      {{"list", "a.mot"}, List("a.mot")},
      {{"--help"}, ShowHelp{}},
      {{"-h"}, ShowHelp{}},
      {{"help"}, ShowHelp{}},
      {{"convert", "-h"}, ShowHelp{}},
      {{"list", "--help"}, ShowHelp{}},
      {{"list", "prog.lst", "-h"}, ShowHelp{}},
      {{"convert", "--bogus", "--help"}, UsageError("unknown option --bogus")},
      {{"--version"}, ShowVersion{}},
      {{"-V"}, ShowVersion{}},
      {{"convert", "-V"}, ShowVersion{}},
      {{"list", "--version"}, ShowVersion{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command command = ParseCommandLine(c.args);
    ASSERT_EQ(command.index(), c.expected.index());
    if (const auto* convert = std::get_if<ConvertOptions>(&c.expected)) {
      EXPECT_TRUE(std::get<ConvertOptions>(command) == *convert);
    } else if (const auto* list = std::get_if<ListOptions>(&c.expected)) {
      EXPECT_TRUE(std::get<ListOptions>(command) == *list);
    } else if (const auto* usage = std::get_if<UsageError>(&c.expected)) {
      EXPECT_STREQ(std::get<UsageError>(command).what(), usage->what());
    }
  }
}

// Each refusal says what is wrong; options and commands are told apart.
TEST(ParseCommandLine, UsageErrorsSayWhy) {
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"-"}, "unknown command -"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "convert"}, "unknown option -x"},
      {{"convert", "--bogus", "a"}, "unknown option --bogus"},
      {{"list", "-q", "a.mot"}, "unknown option -q"},
      {{"list", "--strict", "a.mot"}, "unknown option --strict"},
      {{"convert"}, "convert needs an INPUT file"},
      {{"convert", "a", "b"}, "convert takes one INPUT file"},
      {{"list"}, "list needs an INPUT file"},
      {{"list", "a.mot", "b.mot"}, "list takes one INPUT file"},
      {{"convert", "--cpu", "z80", "a"}, "--cpu must be h8-3664 or others, not \"z80\""},
      {{"list", "--cpu=z80", "a.mot"}, "--cpu must be h8-3664 or others, not \"z80\""},
      {{"convert", "a", "--address"}, "--address needs a value"},
      {{"list", "a.mot", "--output"}, "--output needs a value"},
      {{"convert", "prog.txt", "-o"}, "-o needs a value"},
      {{"convert", "-o", "", "prog.txt"},
       "--output must name a file (or - for standard output), not \"\""},
      {{"list", "--output=", "a.mot"},
       "--output must name a file (or - for standard output), not \"\""},
      {{"convert", "-"}, "convert needs --output when INPUT is - (standard input)"},
      {{"convert", "--encoding", "latin1", "a.txt"},
       "--encoding must be auto, shift_jis or utf-8, not \"latin1\""},
      {{"convert", "--encoding", "UTF-8", "a.txt"},
       "--encoding must be auto, shift_jis or utf-8, not \"UTF-8\""},
      {{"list", "--encoding=auto", "a.mot"}, "--encoding must be shift_jis or utf-8, not \"auto\""},
      {{"list", "a.mot", "--encoding"}, "--encoding needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    const Command command = ParseCommandLine(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    EXPECT_EQ(std::get<UsageError>(command).what(), c.message);
  }
}

// Every error the programs throw is one Error, and each kind has its line.
TEST(Diagnostics, EachErrorHasItsLine) {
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
      {"bad program", [] { throw BadProgram(0x4000, "length byte 0"); },
       "tobrin-cli: prog.mot: at 0x4000: length byte 0\n"},
      {"usage", [] { throw UsageError("unknown command x"); },
       "tobrin-cli: unknown command x\n" + UsageLines() + "Try 'tobrin-cli --help' for more.\n"},
      {"memory", [] { throw std::bad_alloc(); }, "tobrin-cli: not enough memory\n"},
      {"other", [] { throw std::runtime_error("something else"); },
       "tobrin-cli: something else\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    try {
      c.fail();
    } catch (const std::exception& error) {
      if (c.name != "memory" && c.name != "other") {
        EXPECT_NE(dynamic_cast<const Error*>(&error), nullptr) << c.name;
      }
      ShowError(err, error, "prog.mot");
    }
    EXPECT_EQ(err.str(), c.line) << c.name;
  }
}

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
  testing::WriteFile(old, "previous");
  for (const std::string address : {"zz", "0x4000", "$4O00", "", "   ", "$4000 "}) {
    SCOPED_TRACE("[" + address + "]");
    const std::string refused = "tobrin-cli: アドレス「" + address + "」を読めません\n";
    for (const std::optional<std::string>& output : {std::optional<std::string>{}, {old}, {"-"}}) {
      ConvertOptions convert = Convert(prog);
      convert.address = address;
      convert.output = output;
      std::ostringstream err;
      EXPECT_EQ(RunConvertCommand(convert, err), kExitError);
      EXPECT_EQ(err.str(), refused);
    }
    ListOptions list = List(old);
    list.address = address;
    list.output = old;
    std::ostringstream err;
    EXPECT_EQ(RunListCommand(list, err), kExitError);
    EXPECT_EQ(err.str(), refused);
  }
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::set<std::string>{"old.mot", "prog.txt"}));
  EXPECT_EQ(testing::ReadFile(old), "previous");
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
  convert.encoding = InputEncoding::ShiftJis;
  convert.quiet = true;
  std::ostringstream ignored;
  ASSERT_EQ(RunConvertCommand(convert, ignored), kExitDone) << ignored.str();

  ListOptions sjis = List(dir / "prog.mot");
  sjis.output = dir / "sjis.lst";
  ListOptions utf8 = sjis;
  utf8.output = dir / "utf8.lst";
  utf8.encoding = OutputEncoding::Utf8;
  std::ostringstream err;
  ASSERT_EQ(RunListCommand(sjis, err), kExitDone) << err.str();
  ASSERT_EQ(RunListCommand(utf8, err), kExitDone) << err.str();
  const std::string listed = testing::ReadFile(dir / "sjis.lst");
  ASSERT_GT(listed.size(), 3u * 256 * 1024);
  EXPECT_TRUE(testing::ReadFile(dir / "utf8.lst") ==
              codec::EncodeUtf8(codec::DecodeShiftJis(listed)));
}

// However the Shift_JIS text is cut into writes (inside a double-byte
// character, between CR and LF, inside a line), the UTF-8 is the whole text's.
TEST(Utf8Sink, WritesTheWholeTextsCharactersHoweverItIsCut) {
  const std::string text =
      "10 A\x83\x65\x83\x58\r\n20 \x82\r\n30 \x81\x81\x81\r\n40 \xEF\xBD\r\n50 \x83";
  const std::string expected = codec::EncodeUtf8(codec::DecodeShiftJis(text));
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    for (std::size_t second = cut; second <= text.size(); ++second) {
      MemorySink out;
      Utf8Sink sink(out);
      ASSERT_TRUE(sink.Write(std::string_view(text).substr(0, cut)));
      ASSERT_TRUE(sink.Write(std::string_view(text).substr(cut, second - cut)));
      ASSERT_TRUE(sink.Write(std::string_view(text).substr(second)));
      sink.Finish();
      ASSERT_EQ(out.Text(), expected) << "cut at " << cut << " and " << second;
    }
  }
}

}  // namespace
}  // namespace tobrin::cli
