// tobrin-cli run as a process: exit status, stderr lines, files written.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <iconv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/option_table.h"
#include "cli_process.h"
#include "tobrin/version.h"
#include "engine_support.h"
#include "program_generator.h"
#include "locales.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;

using testing::CliResult;

using testing::ChildStream;

// Runs tobrin-cli in folder.
CliResult RunCli(const std::vector<std::string>& args, const TempDir& folder) {
  return testing::RunCliProcess(args, folder.path(), folder.path());
}

// Runs tobrin-cli in folder with standard input read from the file stdinPath
// there, or closed when stdinPath is empty.
CliResult RunCliWithInput(const std::vector<std::string>& args, const TempDir& folder,
                          const std::string& stdinPath) {
  const ChildStream in = stdinPath.empty() ? ChildStream{ChildStream::Closed}
                                           : ChildStream{ChildStream::Read, stdinPath};
  return testing::RunCliProcess(args, folder.path(), folder.path(), {.in = in});
}

// The system's reason, as the child process gives it.
std::string Reason(int posixError, unsigned long windowsError) {
  return testing::SystemReason(posixError, windowsError);
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (std::string_view line : lines) text.append("tobrin-cli: ").append(line).append("\n");
  return text;
}

const std::string kProgram = "10 print 1\r\n";
const std::string kH8Records =
    Records({"S10F4000000A095052494E5420310000BF", "S107400C00000100AB", "S9030100FB"});

class CliTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(CliTest, ConvertsBesideTheInputByDefault) {
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult result = RunCli({"convert", "--cpu", "h8-3664", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, Lines({"prog.txt: note: read as Shift_JIS; 1 line stored, 16 bytes at $4000-$400F, 49136 "
                               "bytes free below $10000",
                               "prog.txt: note: prog.mot: 68 bytes written",
                               "convert done."}));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadFile(dir / "prog.mot"), kH8Records);
}

TEST_F(CliTest, OthersAnd10000AreTheDefaults) {
  WriteFile(dir / "prog.rkn", kProgram);
  EXPECT_EQ(RunCli({"convert", "prog.rkn"}, dir).status, 0);
  EXPECT_EQ(ReadFile(dir / "prog.mot"), Records({"S2120100000000000A095052494E5420310000FB",
                                                 "S20A01000E000000000100E5", "S9030100FB"}));
}

TEST_F(CliTest, AddressAndOutputAreTakenAsTyped) {
  WriteFile(dir / "prog.txt", kProgram);
  for (const auto& args : {std::vector<std::string>{"convert", "--cpu=h8-3664", "--address",
                                                    "16384", "--output", "out.s", "prog.txt"},
                           std::vector<std::string>{"convert", "--output=out.s", "--address=$4000",
                                                    "--cpu", "h8-3664", "prog.txt"}}) {
    EXPECT_EQ(RunCli(args, dir).status, 0);
    EXPECT_EQ(ReadFile(dir / "out.s"), kH8Records);
  }
}

TEST_F(CliTest, MessagesComeInOrderAndTheOutcomeLast) {
  WriteFile(dir / "prog.txt", "10 A=1\n70000 END\n80 END\n");
  const CliResult result =
      RunCli({"convert", "--cpu", "h8-3664", "--address", "-1", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Lines({"prog.txt:1: アドレスが不正です。変換結果は正しくありません",
                               "prog.txt:1: warning: the conversion stops at this line: 2 rows "
                               "after it not converted",
                               "prog.txt: note: read as Shift_JIS; 1 line stored, 12 bytes at $FFFF-$000A, 0 "
                               "bytes free below $10000",
                               "prog.mot not written: the result is invalid; no file was made",
                               "convert result is invalid."}));

  const CliResult both =
      RunCli({"convert", "--cpu", "h8-3664", "--address", "$10000", "prog.txt"}, dir);
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err, Lines({"prog.txt:1: アドレスが不正です。変換結果は正しくありません",
                             "prog.txt:1: warning: the conversion stops at this line: 2 rows "
                             "after it not converted",
                             "prog.txt: アドレスが不正です。変換結果は正しくありません",
                             "prog.txt: note: read as Shift_JIS; 1 line stored, 12 bytes at $10000-$1000B, 0 bytes "
                             "free below $10000",
                             "prog.txt: note: the program cannot start at $10000: H8/3664 takes addresses up to $FFFF",
                             "prog.mot not written: the result is invalid; no file was made",
                             "convert result is invalid."}));

  const CliResult number = RunCli({"convert", "--cpu", "h8-3664", "prog.txt"}, dir);
  EXPECT_EQ(number.status, 1);
  EXPECT_EQ(number.err, Lines({"prog.txt:2: 行番号が不正です。変換結果は正しくありません",
                               "prog.txt:2: warning: the conversion stops at this line: 1 row "
                               "after it not converted",
                               "prog.txt: note: read as Shift_JIS; 1 line stored, 20 bytes at $4000-$4013, 49132 "
                               "bytes free below $10000",
                               "prog.mot not written: the result is invalid; no file was made",
                               "convert result is invalid."}));
}

// A result the tool itself calls invalid does not take the place of the
// file that worked, nor make one where there was none, unless asked to.
TEST_F(CliTest, AnInvalidResultReplacesNothingUnlessKept) {
  WriteFile(dir / "prog.txt", "10 PRINT 1\r\n20 PRINT 2\r\n30 PRINT 3\r\n");
  ASSERT_EQ(RunCli({"convert", "--cpu", "h8", "prog.txt"}, dir).status, 0);
  const std::string good = ReadFile(dir / "prog.mot");
  const std::vector<std::string> tooHigh = {"convert", "--cpu", "h8", "--address", "$FFF0",
                                            "prog.txt"};

  const CliResult kept = RunCli(tooHigh, dir);
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(ReadFile(dir / "prog.mot"), good);
  EXPECT_TRUE(kept.err.ends_with(Lines({"prog.mot not written: the result is invalid; the previous "
                                        "file is kept",
                                        "convert result is invalid."})))
      << kept.err;

  std::filesystem::remove(dir / "prog.mot");
  const CliResult none = RunCli(tooHigh, dir);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.txt"});
  EXPECT_NE(none.err.find("prog.mot not written: the result is invalid; no file was made"),
            std::string::npos)
      << none.err;
  // Said under --quiet too, as the outcome is.
  const CliResult quiet =
      RunCli({"convert", "--quiet", "--cpu", "h8", "--address", "$FFF0", "prog.txt"}, dir);
  EXPECT_TRUE(quiet.err.ends_with(Lines({"prog.mot not written: the result is invalid; no file was made",
                                         "convert result is invalid."})))
      << quiet.err;

  std::vector<std::string> keepInvalid = tooHigh;
  keepInvalid.insert(keepInvalid.begin() + 1, "--keep-invalid");
  const CliResult written = RunCli(keepInvalid, dir);
  EXPECT_EQ(written.status, 1);
  const std::string invalid = ReadFile(dir / "prog.mot");
  EXPECT_TRUE(invalid.starts_with("S10FFFF0")) << invalid;
  EXPECT_NE(written.err.find("prog.txt: note: prog.mot: " + std::to_string(invalid.size()) +
                             " bytes written, though the result is invalid"),
            std::string::npos)
      << written.err;
}

// What a message quotes from the input is printed as one line of visible
// text: a downloaded program cannot retitle or clear the terminal, and the
// program's Shift_JIS is shown in the line's own encoding.
TEST_F(CliTest, QuotedTextsCannotSteerTheTerminal) {
  const struct {
    std::string name;
    std::string bytes;
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {"C0 in a comment, with Shift_JIS",
       "10 REM \x83\x65'\x83\x65\x1B]0;PWNED\x07\x1B[2J\r\n",
       {},
       "q.txt:1: warning: an apostrophe in a REM statement starts a comment: "
       "\"'テ\\x1B]0;PWNED\\x07\\x1B[2J\" dropped"},
      {"DEL and a CR in the address",
       "10 PRINT 1\r\n",
       {"--address", "0x4000\r\x7F"},
       "アドレス「0x4000\\r\\x7F」を読めません"},
      {"C1 and a bidirectional control that Shift_JIS lacks",
       "10 PRINT \"\xC2\x9B\xE2\x80\xAE\xE3\x83\x86\"\r\n",
       {},
       "q.txt:1: warning: Shift_JIS にない文字「\\u009B\\u202E」は「?」になります"},
      {"a file name with an escape",
       "",
       {"no\x1B[2Jsuch.txt"},
       "ﾌｧｲﾙ no\\x1B[2Jsuch.txt は開けません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "q.txt", c.bytes);
    std::vector<std::string> args{"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.args.empty() || c.args.front().starts_with("--")) args.push_back("q.txt");
    const CliResult result = RunCli(args, dir);
    EXPECT_NE(result.err.find("tobrin-cli: " + c.line), std::string::npos) << result.err;
    for (const char c : result.err) {
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << result.err;
    }
  }
}

TEST_F(CliTest, DashWritesTheRecordsToStandardOutput) {
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult result = RunCli({"convert", "--cpu", "h8-3664", "--output", "-", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kH8Records);
  EXPECT_NE(result.err.find("prog.txt: note: 68 bytes written to standard output\n"), std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
}

TEST_F(CliTest, InputPathsThatLookOdd) {
  for (const std::string name : {"my prog.txt", "プログラム.txt", "-prog.txt"}) {
    WriteFile(dir / name, kProgram);
    const CliResult result = RunCli({"convert", "--cpu", "h8-3664", "--", name}, dir);
    EXPECT_EQ(result.status, 0) << name << result.err;
    EXPECT_EQ(ReadFile(dir / (name.substr(0, name.size() - 4) + ".mot")), kH8Records);
  }
}

TEST_F(CliTest, ErrorsExitWith2AndNameThePath) {
  WriteFile(dir / "prog.txt", kProgram);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"convert", "missing.txt"},
       Lines({"ﾌｧｲﾙ missing.txt は開けません: " + Reason(ENOENT, testing::kWinFileNotFound)})},
      {{"convert", "."}, Lines({"ﾌｧｲﾙ . は開けません: " + Reason(EISDIR, testing::kWinIsAFolder)})},
      {{"convert", "--output", "no/such/folder/out.mot", "prog.txt"},
       Lines({"ﾌｧｲﾙ no/such/folder/out.mot を作成できません: " +
              Reason(ENOENT, testing::kWinPathNotFound)})},
      {{"convert", "--output", ".", "prog.txt"},
       Lines({"ﾌｧｲﾙ . を作成できません: " + Reason(EISDIR, testing::kWinIsAFolder)})},
      {{"convert", "--output", "./prog.txt", "prog.txt"},
       Lines({"出力先が入力ファイルと同じです: ./prog.txt"})},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args, dir);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFile(dir / "prog.txt"), kProgram) << "the source is untouched";
}

// A source named .mot would be its own output: refused before it is emptied.
TEST_F(CliTest, RefusesToOverwriteItsInput) {
  WriteFile(dir / "prog.mot", kProgram);
  const CliResult result = RunCli({"convert", "prog.mot"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, Lines({"出力先が入力ファイルと同じです: prog.mot"}));
  EXPECT_EQ(ReadFile(dir / "prog.mot"), kProgram);
}

TEST_F(CliTest, WriteFailureIsAnErrorNotAnOutcome) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult result = RunCli({"convert", "--output", "/dev/full", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, Lines({"ﾌｧｲﾙ /dev/full に書き込めません: No space left on device"}));
}

// Which arguments are refused, and why, is ParseCommandLine's table
// (command_line_test.cpp); here the process's side of it.
TEST_F(CliTest, UsageHelpAndVersion) {
  // A usage error: the fault on one line, where to read more on the next.
  const struct {
    std::vector<std::string> args;
    std::string fault;
  } usage[] = {
      // Which fault each is, ParseCommandLine's tables say; here how a run
      // tells it.
      {{}, "missing command: convert, list or renumber"},
      {{"convert", "--cpu", "z80", "a"}, "invalid argument 'z80' for '--cpu' (h8-3664 or others)"},
  };
  for (const auto& c : usage) {
    const CliResult result = RunCli(c.args, dir);
    EXPECT_EQ(result.status, 2) << c.fault;
    EXPECT_EQ(result.err,
              "tobrin-cli: " + c.fault + "\nTry 'tobrin-cli --help' for more information.\n");
    EXPECT_EQ(result.out, "");
  }
  // Help as Windows programs take it too ("/?").
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"/?"}, {"list", "--help"}}) {
    const CliResult help = RunCli(args, dir);
    EXPECT_EQ(help.status, 0) << args.back();
    // Written as the messages are (on Windows, code page 932 with CR LF).
    EXPECT_EQ(testing::MessagesRead(help.out), cli::UsageText()) << args.back();
    EXPECT_EQ(help.err, "");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-V"}, {"convert", "-V"}, {"list", "--version"}}) {
    const CliResult version = RunCli(args, dir);
    EXPECT_EQ(version.status, 0) << args.back();
    EXPECT_EQ(testing::MessagesRead(version.out),
              std::string("tobrin-cli (Tobrin) ") + tobrin::kVersion + "\n");
    EXPECT_EQ(version.err, "");
  }
  // The example address, quoted as the system's shell wants it.
#if defined(_WIN32)
  EXPECT_NE(cli::UsageText().find("(\"$4000\",\n                        0x4000)"),
            std::string::npos);
#else
  EXPECT_NE(cli::UsageText().find("('$4000',\n                        0x4000)"), std::string::npos);
#endif
}

// Zeros alone, more than one, are what a shell leaves of an unquoted $4000:
// read as 0, as before, with a warning that says how to quote it, which
// --strict counts.
TEST_F(CliTest, AnAddressOfZerosWarnsThatAShellMayHaveTakenTheDollar) {
  WriteFile(dir / "prog.txt", kProgram);
  const std::string warning =
      "prog.txt: warning: address 000 is read as 0: a shell may have taken a $ and the digit "
      "after it ($4000 unquoted arrives as 000); quote it as '$4000', or write 0x4000";
  const CliResult result = RunCli({"convert", "--address", "000", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, Lines({warning,
                               "prog.txt: note: read as Shift_JIS; 1 line stored, 20 bytes at "
                               "$0000-$0013",
                               "prog.txt: note: prog.mot: 76 bytes written", "convert done."}));
  const CliResult strict =
      RunCli({"convert", "--strict", "--quiet", "--address= 0000 ", "prog.txt"}, dir);
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, Lines({"convert done.", "conversion failed: 1 warning with --strict"}));
  // 0, as typed on purpose, and other zeros with a prefix, are read quietly.
  for (const std::string address : {"0", "0x0000", "$00", "-00"}) {
    const CliResult plain = RunCli({"convert", "--strict", "--address", address, "prog.txt"}, dir);
    EXPECT_EQ(plain.status, 0) << address << plain.err;
  }
}

// The CPU type by each of its names, in a process as a shell passes them.

// The options' spellings are ParseCommandLine's table; here the files they name.
TEST_F(CliTest, OptionsNameTheFilesWritten) {
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult result = RunCli({"convert", "-oout.s", "--cpu=h8-3664", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(dir / "out.s"), kH8Records);
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
  const CliResult listed = RunCli({"list", "--cpu", "h8-3664", "-o", "prog.lst", "out.s"}, dir);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(ReadFile(dir / "prog.lst"), "10 PRINT 1\r\n");
}

TEST_F(CliTest, DashReadsStandardInput) {
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult toFile =
      RunCliWithInput({"convert", "--cpu", "h8-3664", "-o", "out.mot", "-"}, dir, "prog.txt");
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.err, Lines({"(standard input): note: read as Shift_JIS; 1 line stored, 16 bytes at $4000-$400F, "
                               "49136 bytes free below $10000",
                               "(standard input): note: out.mot: 68 bytes written",
                               "convert done."}));
  EXPECT_EQ(ReadFile(dir / "out.mot"), kH8Records);

  const CliResult piped =
      RunCliWithInput({"convert", "--cpu=h8-3664", "--output=-", "--", "-"}, dir, "prog.txt");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, kH8Records);

  const CliResult listed = RunCliWithInput({"list", "--cpu", "h8-3664", "-"}, dir, "out.mot");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, "10 PRINT 1\r\n");
  EXPECT_EQ(listed.err, "");

  // Standard input has no name to put .mot behind.
  const CliResult noOutput = RunCliWithInput({"convert", "-"}, dir, "prog.txt");
  EXPECT_EQ(noOutput.status, 2);
  EXPECT_EQ(noOutput.err.rfind(
                "tobrin-cli: convert needs --output when INPUT is - (standard input)\n", 0),
            0u)
      << noOutput.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "-.mot"));
  EXPECT_FALSE(std::filesystem::exists(dir / ".mot"));

  const struct {
    std::vector<std::string> args;
    std::string stdinPath;
    std::string err;
  } errors[] = {
      {{"convert", "-o", "out.mot", "-"}, "",
       Lines({"ﾌｧｲﾙ (standard input) は開けません: " + Reason(EBADF, testing::kWinInvalidHandle)})},
      {{"list", "-"},
       "",
       Lines({"ﾌｧｲﾙ (standard input) は開けません: " + Reason(EBADF, testing::kWinInvalidHandle)})},
      {{"list", "-"}, "prog.txt", Lines({"(standard input):1: not an S-record"})},
      {{"list", "-"},
       "out.mot",
       Lines({"(standard input): at 0x4000: length byte 82 is even; try --cpu h8-3664"})},
      // Redirected from the output file itself: refused before it is emptied.
      {{"convert", "-o", "out.mot", "-"},
       "out.mot",
       Lines({"出力先が入力ファイルと同じです: out.mot"})},
      {{"list", "--cpu", "h8-3664", "-o", "out.mot", "-"},
       "out.mot",
       Lines({"出力先が入力ファイルと同じです: out.mot"})},
  };
  for (const auto& c : errors) {
    const CliResult result = RunCliWithInput(c.args, dir, c.stdinPath);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(ReadFile(dir / "out.mot"), kH8Records) << "the input is untouched";
}

// The worked example of the README, listed back.
const std::string kHelloText =
    "10 print \"Hello\" 'greeting\r\n20 for i=1 to 3:print i:next\r\n30 goto 10\r\n";
const std::string kHelloListing =
    "10 PRINT \"Hello\" '\r\n20 FOR I=1 TO 3:PRINT I:NEXT\r\n30 GOTO 10\r\n";

TEST_F(CliTest, ListWritesTheProgramTextToStandardOutput) {
  WriteFile(dir / "hello.txt", kHelloText);
  ASSERT_EQ(RunCli({"convert", "--cpu", "h8-3664", "hello.txt"}, dir).status, 0);
  for (const auto& args : {std::vector<std::string>{"list", "--cpu", "h8-3664", "hello.mot"},
                           {"list", "--cpu=h8-3664", "--address=$4000", "--output", "-", "--",
                            "hello.mot"}}) {
    const CliResult result = RunCli(args, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kHelloListing);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(CliTest, ListWritesTheOutputFile) {
  WriteFile(dir / "prog.txt", kProgram);
  ASSERT_EQ(RunCli({"convert", "prog.txt"}, dir).status, 0);  // others at $10000
  WriteFile(dir / "old.txt", std::string(5000, 'x'));
  for (const auto& args :
       {std::vector<std::string>{"list", "--output", "old.txt", "prog.mot"},
        {"list", "--address", "65536", "--output=old.txt", "prog.mot"}}) {
    const CliResult result = RunCli(args, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(dir / "old.txt"), "10 PRINT 1\r\n");
  }
}

TEST_F(CliTest, ListErrorsExitWith2AndSayWhere) {
  WriteFile(dir / "hello.txt", kHelloText);
  ASSERT_EQ(RunCli({"convert", "--cpu", "h8-3664", "hello.txt"}, dir).status, 0);
  std::string mot = ReadFile(dir / "hello.mot");
  WriteFile(dir / "checksum.mot", mot.substr(0, mot.find("\r\n") + 2) + "S105401020008B\r\n");
  WriteFile(dir / "short.mot", mot.substr(0, mot.find("S10F4030")));
  WriteFile(dir / "empty.mot", "S0030000FC\r\nS9030100FB\r\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"list", "missing.mot"},
       Lines({"ﾌｧｲﾙ missing.mot は開けません: " + Reason(ENOENT, testing::kWinFileNotFound)})},
      {{"list", "--output", "out.txt", "checksum.mot"}, Lines({"checksum.mot:2: bad checksum"})},
      {{"list", "--cpu", "h8-3664", "--output", "out.txt", "short.mot"},
       Lines({"short.mot: at 0x4030: the data ends without an end record"})},
      // An H8/3664 file read with the default, 4-byte line numbers.
      {{"list", "--output", "out.txt", "hello.mot"},
       Lines({"hello.mot: at 0x4000: length byte 82 is even; try --cpu h8-3664"})},
      {{"list", "--address", "$4001", "--output", "out.txt", "--cpu", "h8-3664", "hello.mot"},
       Lines({"hello.mot: at 0x4001: length byte 80 is even"})},
      {{"list", "--output", "out.txt", "empty.mot"}, Lines({"empty.mot: no data records"})},
      {{"list", "--cpu", "h8-3664", "--output", "./hello.mot", "hello.mot"},
       Lines({"出力先が入力ファイルと同じです: ./hello.mot"})},
      {{"list", "--cpu", "h8-3664", "--output", "no/such/folder/out.txt", "hello.mot"},
       Lines({"ﾌｧｲﾙ no/such/folder/out.txt を作成できません: " +
              Reason(ENOENT, testing::kWinPathNotFound)})},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args, dir);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt")) << "no output for a bad input";
  EXPECT_EQ(ReadFile(dir / "hello.mot"), mot) << "the input is untouched";
}

// A file read with the other CPU type's line-number width ends its error
// with a hint, but only when the other type would list it.
TEST_F(CliTest, ListHintsAtTheOtherCpu) {
  WriteFile(dir / "h8.txt", kHelloText);
  ASSERT_EQ(RunCli({"convert", "--cpu", "h8-3664", "h8.txt"}, dir).status, 0);
  WriteFile(dir / "others.txt", kHelloText);
  ASSERT_EQ(RunCli({"convert", "--address", "$4000", "others.txt"}, dir).status, 0);
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"list", "h8.mot"}, Lines({"h8.mot: at 0x4000: length byte 82 is even; try --cpu h8-3664"})},
      {{"list", "--cpu", "h8-3664", "others.mot"},
       Lines({"others.mot: at 0x4000: length byte is 0; try --cpu others"})},
      // Neither width reads from an odd address: no hint.
      {{"list", "--address", "$4001", "--cpu", "h8-3664", "h8.mot"},
       Lines({"h8.mot: at 0x4001: length byte 80 is even"})},
      {{"list", "--address", "$4001", "h8.mot"},
       Lines({"h8.mot: at 0x4001: line record runs past the data (no byte at 0x4040)"})},
  };
  for (const auto& c : cases) {
    const CliResult result = RunCli(c.args, dir);
    EXPECT_EQ(result.status, 2) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  // The hint is right: the other type lists the file.
  for (const std::string cpu : {"h8-3664", "others"}) {
    const CliResult listed =
        RunCli({"list", "--cpu", cpu, cpu == "h8-3664" ? "h8.mot" : "others.mot"}, dir);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, kHelloListing);
  }
}

#if !defined(_WIN32)  // a file size limit: POSIX only
TEST_F(CliTest, ListWriteFailureDeletesThePartialFile) {
  std::string text;
  for (int n = 1; n <= 200; ++n) text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"\r\n";
  WriteFile(dir / "big.txt", text);
  ASSERT_EQ(RunCli({"convert", "big.txt"}, dir).status, 0);

  // Writes beyond 4096 bytes fail, as on a full disk.
  const CliResult result =
      testing::RunCliProcess({"list", "--output", "big.lst", "big.mot"}, dir.path(), dir.path(), [] {
        std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, Lines({"ﾌｧｲﾙ big.lst に書き込めません: File too large"}));
  EXPECT_FALSE(std::filesystem::exists(dir / "big.lst"));

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const CliResult full = RunCli({"list", "--output", "/dev/full", "big.mot"}, dir);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, Lines({"ﾌｧｲﾙ /dev/full に書き込めません: No space left on device"}));
}
#endif

// Data the program does not reach is listed nowhere, and said so.
TEST_F(CliTest, ListNotesWhatItDoesNotList) {
  WriteFile(dir / "prog.mot", Records({"S1053FFE11228A", "S10F4000000A095052494E5420310000BF",
                                       "S107400C00000100AB", "S1054010AABB45", "S9030100FB",
                                       "S1054010AABB45", "garbage"}));
  const CliResult result =
      RunCli({"list", "--cpu", "h8-3664", "--address", "$4000", "prog.mot"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "10 PRINT 1\r\n");
  EXPECT_EQ(result.err,
            Lines({"prog.mot: note: data below 0x4000, where the program starts, is not listed: "
                   "2 bytes",
                   "prog.mot: note: data after the end record is not listed: 2 bytes",
                   "prog.mot: note: the data ends at row 5: 2 rows after it not read"}));
}

// Every program that converts cleanly lists as a text that converts to the
// same file again, through the real binary.
// Each of the four forms of a listing converts back to the same records,
// whatever the stored bytes are: valid UTF-8, Shift_JIS, both or neither.
// Where the Shift_JIS form would read back as UTF-8, list says how to read it.
TEST_F(CliTest, EveryListingFormConvertsBackWhateverTheStoredBytes) {
  const struct {
    std::string name;
    std::string text;  // stored as it is (read as Shift_JIS)
    bool warned;       // its Shift_JIS listing is also valid UTF-8
  } programs[] = {
      {"UTF-8 in a string", "10 PRINT \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\"\r\n20 END\r\n", true},
      {"Shift_JIS", "10 PRINT \"\x83\x65\x83\x58\x83\x67\"\r\n20 END\r\n", false},
      {"half-width katakana, both", "10 PRINT \"\xC3\xBD\"\r\n", false},
      {"neither", "10 PRINT \"\x81\"\r\n20 A$=\"\xFD\xFE\xE3\x83\"\r\n", false},
  };
  const struct {
    std::string encoding, lineEnds;
  } forms[] = {{"shift_jis", "--crlf"}, {"shift_jis", "--lf"}, {"utf-8", "--crlf"}, {"utf-8", "--lf"}};
  const std::string warning =
      "tobrin-cli: prog.mot: warning: the listing's Shift_JIS bytes are also valid UTF-8, which "
      "convert reads by default: convert it back with --encoding shift_jis\n";
  for (const auto& program : programs) {
    SCOPED_TRACE(program.name);
    WriteFile(dir / "prog.txt", program.text);
    ASSERT_EQ(RunCli({"convert", "--encoding", "shift_jis", "prog.txt"}, dir).status, 0);
    for (const auto& form : forms) {
      SCOPED_TRACE(form.encoding + " " + form.lineEnds);
      const CliResult listed =
          RunCli({"list", "--encoding", form.encoding, form.lineEnds, "-o", "prog.lst", "prog.mot"}, dir);
      ASSERT_EQ(listed.status, 0) << listed.err;
      const bool warned = program.warned && form.encoding == "shift_jis";
      EXPECT_EQ(listed.err, warned ? warning : "");
      std::vector<std::string> back{"convert", "-o", "back.mot", "prog.lst"};
      if (warned) back.insert(back.begin() + 1, {"--encoding", "shift_jis"});
      ASSERT_EQ(RunCli(back, dir).status, 0);
      EXPECT_EQ(ReadFile(dir / "back.mot"), ReadFile(dir / "prog.mot"));
    }
  }
}

TEST_F(CliTest, ListingConvertsBackToTheSameFile) {
  struct Program {
    CpuProfile profile;
    std::string address;
    std::string text;
  };
  std::vector<Program> programs = {
      {CpuProfile::H8_3664, "$4000", kHelloText},
      {CpuProfile::H8_3664, "16384",
       "0010 PRINT \"" + std::string(242, 'x') + " yyy\r\n20 a$=\"\x83\x65\x83\x58\x83\x67\"\r\n"},
      {CpuProfile::Others, "$FFF0", "10 PRINT \"A \x1a" "B\"\r\n20 END\r\n"},
  };
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    const CpuProfile profile = seed % 2 ? CpuProfile::Others : CpuProfile::H8_3664;
    std::string text;
    for (const std::string& line : testing::ProgramGenerator(seed, profile).Generate(60).lines) {
      text += line + "\r\n";
    }
    programs.push_back({profile, seed % 2 ? "65000" : "$2000", text});
  }

  for (const Program& program : programs) {
    std::string cpu;
    switch (program.profile) {
      case CpuProfile::H8_3664: cpu = "h8-3664"; break;
      case CpuProfile::Others: cpu = "others"; break;
    }
    WriteFile(dir / "prog.txt", program.text);
    const CliResult first =
        RunCli({"convert", "--cpu", cpu, "--address", program.address, "prog.txt"}, dir);
    ASSERT_EQ(first.status, 0) << first.err;
    const CliResult listed = RunCli({"list", "--cpu", cpu, "--output", "prog.lst", "prog.mot"}, dir);
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    const CliResult again = RunCli({"convert", "--cpu", cpu, "--address", program.address,
                                    "--output", "again.mot", "prog.lst"},
                                   dir);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadFile(dir / "again.mot"), ReadFile(dir / "prog.mot")) << program.address;
  }
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// Warnings name the file and row; --strict turns them into exit status 1,
// said on the last line; --quiet leaves only the outcome (and that line);
// the file is the same in every case.
TEST_F(CliTest, WarningsStrictAndQuiet) {
  WriteFile(dir / "cards.txt", "10 print 1\r\nprint 2\r\n5 rem it's\r\n");
  const std::string warnings =
      Lines({"cards.txt:2: warning: no line number: the line is not stored",
             "cards.txt:3: warning: an apostrophe in a REM statement starts a comment: \"'s\" "
             "dropped",
             "cards.txt:3: warning: line 5 follows line 10 (row 1): the board keeps lines in "
             "line-number order, so the program does not run as written",
             "cards.txt: note: read as Shift_JIS; 2 lines stored, 26 bytes at $4000-$4019, 49126 bytes free below "
             "$10000",
             "cards.txt: note: cards.mot: 100 bytes written", "convert done."});
  const struct {
    std::vector<std::string> options;
    int status;
    std::string err;
  } cases[] = {
      {{}, 0, warnings},
      {{"--strict"}, 1, warnings + Lines({"conversion failed: 3 warnings with --strict"})},
      {{"--quiet"}, 0, Lines({"convert done."})},
      {{"--quiet", "--strict"},
       1,
       Lines({"convert done.", "conversion failed: 3 warnings with --strict"})},
  };
  std::string first;
  for (const auto& c : cases) {
    std::vector<std::string> args{"convert", "--cpu", "h8-3664"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("cards.txt");
    const CliResult result = RunCli(args, dir);
    EXPECT_EQ(result.status, c.status) << args.size();
    EXPECT_EQ(result.err, c.err);
    if (first.empty()) first = ReadFile(dir / "cards.mot");
    EXPECT_EQ(ReadFile(dir / "cards.mot"), first) << "the same file";
  }
  // A clean program: the summary alone, and --strict changes nothing.
  WriteFile(dir / "clean.txt", kProgram);
  const CliResult clean = RunCli({"convert", "--strict", "--cpu", "h8-3664", "clean.txt"}, dir);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.err, Lines({"clean.txt: note: read as Shift_JIS; 1 line stored, 16 bytes at $4000-$400F, 49136 "
                              "bytes free below $10000",
                              "clean.txt: note: clean.mot: 68 bytes written", "convert done."}));
}

// A GOSUB to a line that holds only a comment: the board would stop there,
// so --strict fails, and the warning names the referring row.
TEST_F(CliTest, StrictFailsOnAReferenceToALineNotStored) {
  WriteFile(dir / "beep.txt",
            "10 GOSUB 100\r\n20 END\r\n100 ' --- \x89\xb9\x82\xf0\x96\xc2\x82\xe7\x82\xb7 ---\r\n"
            "110 BEEP\r\n120 RETURN\r\n");
  const CliResult result = RunCli({"convert", "--strict", "beep.txt"}, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            Lines({"beep.txt:1: warning: GOSUB 100: line 100 (row 3) holds only a comment, so "
                   "nothing is stored for it",
                   "beep.txt: note: read as Shift_JIS; 4 lines stored, 54 bytes at $10000-$10035", "beep.txt: note: beep.mot: 190 bytes written",
                   "convert done.", "conversion failed: 1 warning with --strict"}));
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// A REM in Japanese comes back from the board's image as it was written.
TEST_F(CliTest, JapaneseRemSurvivesConvertAndList) {
  WriteFile(dir / "jp.txt", "10 rem \x83\x65\x83\x58\x83\x67\r\n");
  for (const std::string cpu : {"h8-3664", "others"}) {
    ASSERT_EQ(RunCli({"convert", "--cpu", cpu, "jp.txt"}, dir).status, 0);
    const CliResult listed = RunCli({"list", "--cpu", cpu, "jp.mot"}, dir);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "10 REM \x83\x65\x83\x58\x83\x67\r\n");
  }
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

using testing::CliResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class CliInputTest : public ::testing::Test {
 protected:
  CliResult Run(const std::vector<std::string>& args) {
    return testing::RunCliProcess(args, dir.path(), dir.path());
  }
  TempDir dir;
};

// An address that is no number would stand for $10000: refused before
// anything is opened (every form and text: command_line_test.cpp), with
// exit status 2, one line and nothing on standard output.
TEST_F(CliInputTest, AddressThatIsNoNumberIsRefusedAndNothingIsWritten) {
  WriteFile(dir / "prog.txt", "10 print 1\r\n");
  const CliResult result = Run({"convert", "--address", "$4O00", "-o", "-", "prog.txt"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "tobrin-cli: アドレス「$4O00」を読めません\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.txt"});
  // A number out of the CPU type's range is no refusal: the run says why.
  EXPECT_EQ(Run({"convert", "--cpu", "h8-3664", "--address", "$10000", "prog.txt"}).status, 1);
}

// "テスト" and "〜" (WAVE DASH, which code page 932 has as FULLWIDTH TILDE).
const std::string kUtf8Program =
    "10 print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x9C\"\r\n20 goto 10\r\n";
const std::string kSjisProgram = "10 print \"\x83\x65\x83\x58\x83\x67\x81\x60\"\r\n20 goto 10\r\n";

TEST_F(CliInputTest, Utf8ProgramGivesTheSameFileAsItsShiftJisTwin) {
  WriteFile(dir / "sjis.txt", kSjisProgram);
  WriteFile(dir / "utf8.txt", kUtf8Program);
  WriteFile(dir / "bom.txt", "\xEF\xBB\xBF" + kUtf8Program);
  WriteFile(dir / "bom-ascii.txt", "\xEF\xBB\xBF" "10 print 1\r\n");
  WriteFile(dir / "ascii.txt", "10 print 1\r\n");
  for (const std::string name : {"sjis", "utf8", "bom", "bom-ascii", "ascii"}) {
    const CliResult result = Run({"convert", name + ".txt"});
    EXPECT_EQ(result.status, 0) << name;
    EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.ends_with("tobrin-cli: convert done.\n")) << result.err;
  }
  const std::string expected = ReadFile(dir / "sjis.mot");
  EXPECT_EQ(ReadFile(dir / "utf8.mot"), expected);
  EXPECT_EQ(ReadFile(dir / "bom.mot"), expected);
  EXPECT_EQ(ReadFile(dir / "bom-ascii.mot"), ReadFile(dir / "ascii.mot")) << "the BOM is dropped";

  // Forced either way; Shift_JIS is never read as UTF-8 unless forced.
  ASSERT_EQ(Run({"convert", "--encoding", "utf-8", "-o", "forced.mot", "utf8.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "forced.mot"), expected);
  ASSERT_EQ(Run({"convert", "--encoding=shift_jis", "-o", "sjis2.mot", "sjis.txt"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "sjis2.mot"), expected);
  ASSERT_EQ(Run({"convert", "--encoding=shift_jis", "-o", "raw.mot", "utf8.txt"}).status, 0);
  const CliResult raw = Run({"list", "raw.mot"});
  EXPECT_EQ(raw.out, "10 PRINT \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x9C\"\r\n"
                     "20 GOTO 10\r\n") << "the UTF-8 bytes as they are";

  // Standard input, streamed, is read by the same rule.
  const CliResult piped = testing::RunCliProcess({"convert", "-o", "-", "-"}, dir.path(), dir.path(),
                                                 {.in = {testing::ChildStream::Read, "utf8.txt"}});
  EXPECT_EQ(piped.out, expected);
}

// é and an emoji as messages show them: on Windows in code page 932, which
// lacks them, as escapes.
#if defined(_WIN32)
const std::string kEAcute = "\\u00E9", kEmoji = "\\U0001F600";
#else
const std::string kEAcute = "\xC3\xA9", kEmoji = "\xF0\x9F\x98\x80";
#endif

TEST_F(CliInputTest, CharactersShiftJisLacksAreWarnedOfByRow) {
  // é, then an emoji twice and é again, on rows 2 and 4.
  WriteFile(dir / "prog.txt",
            "10 print 1\n20 print \"\xC3\xA9\"\r\n30 rem \xE3\x83\x86\n"
            "40 print \"\xF0\x9F\x98\x80\xC3\xA9\xF0\x9F\x98\x80\"\n");
  const CliResult result = Run({"convert", "-o", "-", "prog.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "tobrin-cli: prog.txt:2: warning: Shift_JIS にない文字「" + kEAcute + "」は「?」になります\n"
            "tobrin-cli: prog.txt:4: warning: Shift_JIS にない文字「" + kEmoji + kEAcute + "」は"
            "「?」になります\n"
            "tobrin-cli: prog.txt: note: read as UTF-8; 4 lines stored, 66 bytes at $10000-$10041\n"
            "tobrin-cli: prog.txt: note: 228 bytes written to standard output\n"
            "tobrin-cli: convert done.\n");
  const std::string image = testing::ImageOf(result.out);
  EXPECT_NE(image.find("PRINT \"?\""), std::string::npos);
  EXPECT_NE(image.find("PRINT \"???\""), std::string::npos) << "one \"?\" a character";
}

TEST_F(CliInputTest, ListWritesUtf8WhenAsked) {
  WriteFile(dir / "prog.txt", kSjisProgram + "30 rem \x82\r\n");  // a lone lead byte
  ASSERT_EQ(Run({"convert", "prog.txt"}).status, 0);
  const CliResult sjis = Run({"list", "prog.mot"});
  EXPECT_EQ(sjis.out.substr(0, 20), kSjisProgram.substr(0, 20).replace(0, 8, "10 PRINT"));
  const CliResult utf8 = Run({"list", "--encoding", "utf-8", "-o", "prog.lst", "prog.mot"});
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  const std::string listed = ReadFile(dir / "prog.lst");
  EXPECT_EQ(listed.rfind("10 PRINT \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xEF\xBD\x9E\"\r\n20 GOTO 10\r\n",
                         0),
            0u)
      << listed;
  // Converted back, the same file, the lone byte included.
  ASSERT_EQ(Run({"convert", "-o", "back.mot", "prog.lst"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "back.mot"), ReadFile(dir / "prog.mot"));
}

// Each name --encoding takes reads the text so, in any letter case; UTF-16
// in the order of its byte order mark, little-endian without one; list
// writes UTF-16 behind a byte order mark, which convert reads back.
TEST_F(CliInputTest, EncodingsByTheirNames) {
  const auto utf16le = [](std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  WriteFile(dir / "sjis.txt", kSjisProgram);
  WriteFile(dir / "utf8.txt", kUtf8Program);
  WriteFile(dir / "le.txt", utf16le("10 print 1\r\n"));
  WriteFile(dir / "le-bom.txt", "\xFF\xFE" + utf16le("10 print 1\r\n"));
  WriteFile(dir / "be-bom.txt",
            std::string("\xFE\xFF\0" "1\0" "0\0 \0p\0r\0i\0n\0t\0 \0" "1\0\r\0\n", 26));
  WriteFile(dir / "ascii.txt", "10 print 1\r\n");
  ASSERT_EQ(Run({"convert", "-o", "sjis.mot", "sjis.txt"}).status, 0);
  ASSERT_EQ(Run({"convert", "-o", "ascii.mot", "ascii.txt"}).status, 0);
  const struct {
    std::string name;
    std::string input;
    std::string readAs;
    std::string same;  // the .mot it gives
  } cases[] = {
      {"sjis", "sjis.txt", "Shift_JIS", "sjis.mot"},
      {"Shift-JIS", "sjis.txt", "Shift_JIS", "sjis.mot"},
      {"cp932", "sjis.txt", "Shift_JIS", "sjis.mot"},
      {"Windows-31J", "sjis.txt", "Shift_JIS", "sjis.mot"},
      {"utf8", "utf8.txt", "UTF-8", "sjis.mot"},
      {"UTF-8", "utf8.txt", "UTF-8", "sjis.mot"},
      {"utf-16", "le.txt", "UTF-16LE", "ascii.mot"},
      {"UTF16", "le-bom.txt", "UTF-16LE", "ascii.mot"},
      {"utf-16", "be-bom.txt", "UTF-16BE", "ascii.mot"},
      {"AUTO", "utf8.txt", "UTF-8", "sjis.mot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.input);
    const CliResult result = Run({"convert", "--encoding", c.name, "-o", "out.mot", c.input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("note: read as " + c.readAs + ";"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(dir / "out.mot"), ReadFile(dir / c.same));
  }
  const CliResult listed = Run({"list", "--encoding=UTF-16", "--lf", "-o", "prog.lst", "sjis.mot"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // "10 PRINT": the byte order mark, then each character in two bytes, low first.
  EXPECT_EQ(ReadFile(dir / "prog.lst").substr(0, 12),
            std::string("\xFF\xFE" "1\0" "0\0 \0P\0R\0", 12));
  ASSERT_EQ(Run({"convert", "-o", "back.mot", "prog.lst"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "back.mot"), ReadFile(dir / "sjis.mot"));
}

}  // namespace
}  // namespace tobrin

#if !defined(_WIN32)
namespace tobrin {
namespace {

// list writes in the locale's form unless told: UTF-8 with LF under a
// UTF-8 locale, Shift_JIS with CR LF under a Shift_JIS locale (and the C
// locale); --encoding and --crlf/--lf choose either part.
TEST_F(CliTest, ListWritesInTheLocalesFormUnlessTold) {
  TempDir locales;
  const std::optional<std::filesystem::path> sjis =
      testing::MakeLocale(locales.path(), "ja_JP.SJIS", "ja_JP", "SHIFT_JIS");
  WriteFile(dir / "jp.txt", "10 rem \x83\x65\x83\x58\x83\x67\r\n20 goto 10\r\n");
  ASSERT_EQ(RunCli({"convert", "--encoding=shift_jis", "jp.txt"}, dir).status, 0);
  const std::string sjisCrLf = "10 REM \x83\x65\x83\x58\x83\x67\r\n20 GOTO 10\r\n";
  const std::string utf8Lf = "10 REM \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\n20 GOTO 10\n";
  const std::string utf8CrLf = "10 REM \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n20 GOTO 10\r\n";
  const std::string sjisLf = "10 REM \x83\x65\x83\x58\x83\x67\n20 GOTO 10\n";

  const struct {
    std::string lang;  // empty: the C locale
    std::vector<std::string> options;
    std::string listed;
  } cases[] = {
      {"C.UTF-8", {}, utf8Lf},
      {"C.UTF-8", {"--crlf"}, utf8CrLf},
      {"C.UTF-8", {"--encoding=shift_jis"}, sjisLf},
      {"C.UTF-8", {"--encoding", "shift_jis", "--crlf"}, sjisCrLf},
      {"", {}, sjisCrLf},
      {"", {"--lf", "--encoding=utf-8"}, utf8Lf},
      {"ja_JP.SJIS", {}, sjisCrLf},
      {"ja_JP.SJIS", {"--encoding=utf-8"}, utf8CrLf},
      {"ja_JP.SJIS", {"--lf"}, sjisLf},
  };
  for (const auto& c : cases) {
    std::string options;
    for (const std::string& option : c.options) options += " " + option;
    SCOPED_TRACE("LANG=" + c.lang + options);
    // The Shift_JIS locale's cases come last.
    if (c.lang == "ja_JP.SJIS" && !sjis) {
      GTEST_SKIP() << "cannot make the locale ja_JP.SJIS with localedef (it needs glibc's "
                      "locale sources in /usr/share/i18n, Debian's package locales, which "
                      "scripts/setup installs)";
    }
    std::vector<std::string> args{"list", "--cpu=others"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("jp.mot");
    const std::string lang = c.lang, locpath = locales.path().string();
    const CliResult listed = testing::RunCliProcess(args, dir.path(), dir.path(), [&] {
      ::unsetenv("LC_ALL");
      if (!lang.empty()) ::setenv("LANG", lang.c_str(), 1);
      ::setenv("LOCPATH", locpath.c_str(), 1);
    });
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, c.listed);
    // convert reads it back to the same records.
    WriteFile(dir / "back.lst", listed.out);
    ASSERT_EQ(RunCli({"convert", "-o", "back.mot", "back.lst"}, dir).status, 0);
    EXPECT_EQ(ReadFile(dir / "back.mot"), ReadFile(dir / "jp.mot"));
  }
}

// The note names the encoding the text was read in. A text valid as UTF-8
// whose bytes beyond ASCII are all Shift_JIS half-width katakana is read as
// Shift_JIS when its UTF-8 holds characters Shift_JIS lacks, with a note on
// how to read it as UTF-8; otherwise as UTF-8, with a warning on how to read
// it as Shift_JIS.
TEST_F(CliTest, TheNoteNamesTheEncodingAndKatakanaAreToldOf) {
  // ﾃｽ in Shift_JIS, C3 BD, is "ý" in UTF-8; ｱ, CE B1, is "α", which
  // Shift_JIS has.
  WriteFile(dir / "kana.txt", "10 print \"\xC3\xBD\"\r\n");
  WriteFile(dir / "greek.txt", "10 print \"\xCE\xB1\"\r\n");
  WriteFile(dir / "utf8.txt", "10 print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\"\r\n");
  const std::string katakanaNote =
      "kana.txt: note: read as Shift_JIS, as every non-ASCII byte could be Shift_JIS half-width "
      "katakana and the text read as UTF-8 holds characters Shift_JIS lacks: if the text is "
      "UTF-8, convert it with --encoding utf-8";
  const std::string warning =
      "greek.txt: warning: read as UTF-8, though every non-ASCII byte could also be Shift_JIS "
      "half-width katakana: if the text is Shift_JIS, convert it with --encoding shift_jis";
  const std::string summary = "1 line stored, 22 bytes at $10000-$10015";

  const CliResult kana = RunCli({"convert", "kana.txt"}, dir);
  EXPECT_EQ(kana.status, 0);
  EXPECT_EQ(kana.err, Lines({katakanaNote, "kana.txt: note: read as Shift_JIS; " + summary,
                             "kana.txt: note: kana.mot: 84 bytes written", "convert done."}));
  EXPECT_NE(ReadFile(dir / "kana.mot").find("C3BD"), std::string::npos) << "its bytes as they are";
  // A note is no warning under --strict; --quiet leaves it out.
  EXPECT_EQ(RunCli({"convert", "--strict", "kana.txt"}, dir).status, 0);
  EXPECT_EQ(RunCli({"convert", "--quiet", "kana.txt"}, dir).err, Lines({"convert done."}));
  const CliResult toldUtf8 = RunCli({"convert", "--encoding=utf-8", "kana.txt"}, dir);
  EXPECT_EQ(toldUtf8.err, Lines({"kana.txt:1: warning: Shift_JIS にない文字「ý」は「?」になります",
                                 "kana.txt: note: read as UTF-8; " + summary,
                                 "kana.txt: note: kana.mot: 84 bytes written", "convert done."}));

  const CliResult greek = RunCli({"convert", "greek.txt"}, dir);
  EXPECT_EQ(greek.status, 0);
  EXPECT_EQ(greek.err, Lines({warning, "greek.txt: note: read as UTF-8; " + summary,
                              "greek.txt: note: greek.mot: 84 bytes written", "convert done."}));
  // The warning counts under --strict; --quiet leaves it out.
  EXPECT_EQ(RunCli({"convert", "--strict", "greek.txt"}, dir).status, 1);
  EXPECT_EQ(RunCli({"convert", "--quiet", "greek.txt"}, dir).err, Lines({"convert done."}));
  const CliResult toldSjis = RunCli({"convert", "--encoding=shift_jis", "greek.txt"}, dir);
  EXPECT_EQ(toldSjis.err, Lines({"greek.txt: note: read as Shift_JIS; " + summary,
                                 "greek.txt: note: greek.mot: 84 bytes written", "convert done."}));

  // A text with other characters: no doubt to tell.
  const CliResult utf8 = RunCli({"convert", "utf8.txt"}, dir);
  EXPECT_EQ(utf8.err, Lines({"utf8.txt: note: read as UTF-8; 1 line stored, 26 bytes at "
                             "$10000-$10019",
                             "utf8.txt: note: utf8.mot: 106 bytes written", "convert done."}));

  // Texts of several reads, from a file and from standard input: the rule
  // sees the whole text, and one character of another kind in the last
  // read settles it.
  std::string many;
  for (int number = 1; number <= 8000; ++number) {
    many += std::to_string(number) + " print \"\xC3\xBD\"\r\n";
  }
  WriteFile(dir / "many.txt", many);
  WriteFile(dir / "mixed.txt", many + "8001 print \"\xE3\x83\x86\"\r\n");
  const CliResult manyRun = RunCli({"convert", "many.txt"}, dir);
  EXPECT_NE(manyRun.err.find("many.txt: note: read as Shift_JIS, as every non-ASCII byte"), std::string::npos);
  const CliResult piped = RunCliWithInput({"convert", "-o", "piped.mot", "-"}, dir, "many.txt");
  EXPECT_NE(piped.err.find("note: read as Shift_JIS, as every non-ASCII byte"), std::string::npos) << piped.err;
  EXPECT_EQ(ReadFile(dir / "piped.mot"), ReadFile(dir / "many.mot"));
  const CliResult mixedRun = RunCli({"convert", "mixed.txt"}, dir);
  EXPECT_NE(mixedRun.err.find("note: read as UTF-8"), std::string::npos) << mixedRun.err;
  EXPECT_EQ(mixedRun.err.find("half-width"), std::string::npos);
}

// A text saved as UTF-16 with its byte order mark (Notepad's "Unicode"), in
// either byte order, is read as such: the same records as its Shift_JIS
// twin, characters Shift_JIS lacks warned of by row, the text ending at its
// first U+0000.
TEST_F(CliTest, Utf16ProgramGivesTheSameFileAsItsShiftJisTwin) {
  const std::u16string program = u"10 print \"\u30C6\u30B9\u30C8\u301C\"\r\n20 goto 10\r\n";
  const auto utf16 = [&](bool bigEndian, std::u16string_view text) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  WriteFile(dir / "sjis.txt", "10 print \"\x83\x65\x83\x58\x83\x67\x81\x60\"\r\n20 goto 10\r\n");
  WriteFile(dir / "le.txt", utf16(false, program));
  WriteFile(dir / "be.txt", utf16(true, program));
  ASSERT_EQ(RunCli({"convert", "sjis.txt"}, dir).status, 0);
  const std::string summary = "2 lines stored, 42 bytes at $10000-$10029";
  for (const std::string name : {"le", "be"}) {
    const CliResult result = RunCli({"convert", name + ".txt"}, dir);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, Lines({name + ".txt: note: read as UTF-16" + (name == "le" ? "LE" : "BE") +
                                     "; " + summary,
                                 name + ".txt: note: " + name + ".mot: 152 bytes written",
                                 "convert done."}));
    EXPECT_EQ(ReadFile(dir / (name + ".mot")), ReadFile(dir / "sjis.mot")) << name;
  }
  // Standard input, streamed, is read by the same rule.
  const CliResult piped = RunCliWithInput({"convert", "-o", "-", "-"}, dir, "be.txt");
  EXPECT_EQ(piped.out, ReadFile(dir / "sjis.mot"));

  // é and an unpaired surrogate lack in Shift_JIS, on their rows; a NUL
  // ends the text, its bytes behind counted.
  WriteFile(dir / "odd.txt",
            utf16(false, std::u16string(u"10 print \"\u00E9\"\r\n20 rem \xD800x\r\n30 end\r\n\0" u"40",
                                        36)));
  const CliResult odd = RunCli({"convert", "-o", "-", "odd.txt"}, dir);
  EXPECT_EQ(odd.err, Lines({"odd.txt:1: warning: Shift_JIS にない文字「é」は「?」になります",
                            "odd.txt:2: warning: Shift_JIS にない文字「\xEF\xBF\xBD」は「?」になります",
                            "odd.txt:3: warning: the text ends at a NUL byte: 4 bytes after it not read",
                            "odd.txt: note: read as UTF-16LE; 3 lines stored, 44 bytes at $10000-$1002B",
                            "odd.txt: note: 156 bytes written to standard output",
                            "convert done."}));

  // Told otherwise, the bytes are read as they are, or as UTF-8: the first
  // NUL byte ends the text.
  const CliResult asShiftJis = RunCli({"convert", "--encoding=shift_jis", "-o", "-", "le.txt"}, dir);
  EXPECT_NE(asShiftJis.err.find("note: read as Shift_JIS;"), std::string::npos) << asShiftJis.err;
  const CliResult asUtf8 = RunCli({"convert", "--encoding=utf-8", "-o", "-", "le.txt"}, dir);
  EXPECT_NE(asUtf8.err.find("note: read as UTF-8;"), std::string::npos) << asUtf8.err;
}

}  // namespace
}  // namespace tobrin
#endif

#if !defined(_WIN32)
namespace tobrin {
namespace {

// The program installed with its catalogs under root (bin/ and
// share/locale/, as the package places them); returns its path.
std::filesystem::path InstallWithCatalogs(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share" / "locale");
  fs::copy_file(TOBRIN_CLI_PATH, root / "bin" / "tobrin-cli");
  fs::permissions(root / "bin" / "tobrin-cli", fs::perms::owner_exec, fs::perm_options::add);
  for (const char* language : {"ja", "en"}) {
    fs::copy(fs::path(TOBRIN_CATALOG_DIR) / language, root / "share" / "locale" / language,
             fs::copy_options::recursive);
  }
  return root / "bin" / "tobrin-cli";
}

const char* const kNoLocaleSources =
    "with localedef (it needs glibc's locale sources in /usr/share/i18n, Debian's package "
    "locales, which scripts/setup installs)";

// Every line that a run with warnings writes, in the language of the
// locale: the program installed with its catalogs, run under ja_JP.UTF-8
// and C.UTF-8.
TEST(CliLanguageTest, EveryLineInTheLocalesLanguage) {
  TempDir root, locales;
  const std::optional<std::filesystem::path> japanese =
      testing::MakeLocale(locales.path(), "ja_JP.UTF-8", "ja_JP", "UTF-8");
  if (!japanese) GTEST_SKIP() << "cannot make the locale ja_JP.UTF-8 " << kNoLocaleSources;
  InstallWithCatalogs(root.path());
  TempDir dir;
  // No line number, a line out of order, a tab in a string, a line number
  // H8/3664 cannot hold; and --strict's last line.
  WriteFile(dir / "w.txt", "10 print 1\r\nprint 2\r\n5 a$=\"\t\"\r\n70000 end\r\n20 end\r\n");
  WriteFile(dir / "ok.txt", "10 print \"\t\"\r\n");
  const auto run = [&](const std::string& environment, const std::string& args) {
    const std::string command = "cd '" + dir.path().string() + "' && env -i " + environment +
                                " '" + (root.path() / "bin" / "tobrin-cli").string() + "' " +
                                args + " 2>err 1>out";
    const int status = std::system(command.c_str());
    return std::make_pair(WEXITSTATUS(status), ReadFile(dir / "err"));
  };
  const std::string ja = "LOCPATH='" + locales.path().string() + "' LANG=ja_JP.UTF-8";
  const std::string en = "LANG=C.UTF-8";
  const std::vector<std::string> runs = {"convert --keep-invalid --cpu h8 w.txt",
                                         "convert --cpu h8 w.txt",  "convert --strict ok.txt",
                                         "list --strict w.mot",     "convert -o no/such/x.mot w.txt",
                                         "list w.txt",              "convert --address zz w.txt",
                                         "list --address 0x4001 --cpu=h8 w.mot"};
  for (const std::string& args : runs) {
    SCOPED_TRACE(args);
    const auto [jaStatus, jaErr] = run(ja, args);
    const auto [enStatus, enErr] = run(en, args);
    EXPECT_EQ(jaStatus, enStatus);
    ASSERT_FALSE(jaErr.empty());
    std::size_t from = 0;
    for (std::size_t end; (end = jaErr.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = jaErr.substr(from, end - from);
      // Kana and kanji are three bytes in UTF-8, led by 0xE3 to 0xE9.
      EXPECT_TRUE(std::any_of(line.begin(), line.end(),
                              [](char c) { return static_cast<unsigned char>(c) >= 0xE3; }))
          << "not Japanese: " << line;
      EXPECT_EQ(line.find("error:"), std::string::npos) << line;
    }
    from = 0;
    for (std::size_t end; (end = enErr.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = enErr.substr(from, end - from);
      EXPECT_TRUE(std::all_of(line.begin(), line.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
          << "not English: " << line;
    }
  }
  // --help too, whole.
  EXPECT_EQ(run(ja, "--help").first, 0);
  EXPECT_NE(ReadFile(dir / "out").find("S レコードファイルに入っているプログラム"), std::string::npos)
      << "po/ja.po lacks the --help of today: " << ReadFile(dir / "out");
  EXPECT_TRUE(ReadFile(dir / "out").starts_with("使い方: tobrin-cli convert ")) << ReadFile(dir / "out");
  // Put together from the table and the catalogs' pieces: within 80
  // columns, the usage lines under the command one column further in than
  // under "Usage:".
  const auto expectWithin80Columns = [](const std::string& help) {
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(cli::Columns(line), 80u) << line;
    }
  };
  expectWithin80Columns(ReadFile(dir / "out"));
  EXPECT_NE(ReadFile(dir / "out").find("\n" + std::string(27, ' ') + "[--output FILE]"), std::string::npos);
  EXPECT_EQ(run(en, "--help").first, 0);
  EXPECT_EQ(ReadFile(dir / "out"), cli::UsageText());
  expectWithin80Columns(ReadFile(dir / "out"));
  // English errors carry GNU's tag; warnings and notes their own.
  EXPECT_EQ(run(en, "convert --cpu h8 w.txt").second,
            "tobrin-cli: w.txt:2: warning: no line number: the line is not stored\n"
            "tobrin-cli: w.txt:3: warning: line 5 follows line 10 (row 1): the board keeps "
            "lines in line-number order, so the program does not run as written\n"
            "tobrin-cli: w.txt:3: warning: a tab in a string is stored as a blank\n"
            "tobrin-cli: w.txt:4: error: invalid line number; the conversion result is not "
            "valid\n"
            "tobrin-cli: w.txt:4: warning: the conversion stops at this line: 1 row after it not "
            "converted\n"
            "tobrin-cli: w.txt: note: read as Shift_JIS; 2 lines stored, 34 bytes at "
            "$4000-$4021, 49118 bytes free below $10000\n"
            "tobrin-cli: w.mot not written: the result is invalid; the previous file is kept\n"
            "tobrin-cli: convert result is invalid.\n");
  EXPECT_EQ(run(en, "list --strict w.mot").second,
            "tobrin-cli: error: option '--strict' is for convert, not list\n"
            "Try 'tobrin-cli --help' for more information.\n");
}

// bytes, Shift_JIS, as UTF-8; nothing when a byte is not Shift_JIS. glibc's
// SHIFT_JIS, the locale's, reads 0x5C as the yen sign, which a Japanese
// terminal shows for it; CP932 reads it as the backslash it is in the
// escapes.
std::optional<std::string> FromShiftJis(const std::string& bytes, const char* charset = "CP932") {
  const iconv_t converter = iconv_open("UTF-8", charset);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string utf8(4 * bytes.size() + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  char* out = utf8.data();
  std::size_t inLeft = bytes.size(), outLeft = utf8.size();
  const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  utf8.resize(utf8.size() - outLeft);
  return utf8;
}

// strerror's text for error under the locale name (made under locpath), in
// Japanese as the program asks for it, as UTF-8.
std::string SystemReasonUnder(const std::string& locpath, const char* name, int error) {
  const auto saved = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> oldLocpath = saved("LOCPATH"), oldLanguage = saved("LANGUAGE");
  ::setenv("LOCPATH", locpath.c_str(), 1);
  ::setenv("LANGUAGE", "ja", 1);
  std::string text;
  if (const locale_t locale = ::newlocale(LC_ALL_MASK, name, nullptr)) {
    text = FromShiftJis(::strerror_l(error, locale)).value_or("(not Shift_JIS)");
    ::freelocale(locale);
  }
  for (const auto& [variable, value] :
       {std::pair{"LOCPATH", oldLocpath}, {"LANGUAGE", oldLanguage}}) {
    if (value) {
      ::setenv(variable, value->c_str(), 1);
    } else {
      ::unsetenv(variable);
    }
  }
  return text;
}

// Under a Shift_JIS locale every byte the program writes is Shift_JIS: on
// one line the catalogs' Japanese, the program's own text that a warning
// quotes and the system's reason (in the locale's language), each once in
// UTF-8 inside the program; a character Shift_JIS lacks as an escape. The
// help on standard output too.
TEST(CliLanguageTest, EveryByteInTheShiftJisLocalesEncoding) {
  TempDir root, locales, dir;
  const std::optional<std::filesystem::path> sjis =
      testing::MakeLocale(locales.path(), "ja_JP.SJIS", "ja_JP", "SHIFT_JIS");
  if (!sjis) GTEST_SKIP() << "cannot make the locale ja_JP.SJIS " << kNoLocaleSources;
  const std::filesystem::path program = InstallWithCatalogs(root.path());
  // "10 REM テスト 'コメント" in Shift_JIS: the comment is quoted in a warning.
  WriteFile(dir / "rem.txt",
            "10 REM \x83\x65\x83\x58\x83\x67 '\x83\x52\x83\x81\x83\x93\x83\x67\r\n");
  // é, which Shift_JIS lacks, in UTF-8.
  WriteFile(dir / "e.txt", "10 print \"\xC3\xA9\xE3\x83\x86\"\r\n");
  const auto run = [&](const std::string& args) {
    const std::string command = "cd '" + dir.path().string() + "' && env -i LOCPATH='" +
                                locales.path().string() + "' LANG=ja_JP.SJIS '" + program.string() +
                                "' " + args + " 2>err 1>out";
    const int status = std::system(command.c_str());
    return CliResult{WEXITSTATUS(status), ReadFile(dir / "out"), ReadFile(dir / "err")};
  };
  const std::string noSpace = SystemReasonUnder(locales.path(), "ja_JP.SJIS", ENOSPC);
  const std::string noFile = SystemReasonUnder(locales.path(), "ja_JP.SJIS", ENOENT);
  const struct {
    std::string args;
    int status;
    std::vector<std::string> parts;  // what the decoded standard error holds
  } cases[] = {
      // A warning that quotes the program, then a write that fails.
      {"convert -o /dev/full rem.txt",
       2,
       {"\xE3\x82\xB3\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88", "/dev/full", ": " + noSpace + "\n"}},
      {"convert missing.txt", 2, {"missing.txt", ": " + noFile + "\n"}},
      {"convert -o - e.txt", 0, {"\\u00E9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult result = run(c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    ASSERT_TRUE(FromShiftJis(result.err, "SHIFT_JIS")) << "not Shift_JIS: " << result.err;
    const std::optional<std::string> err = FromShiftJis(result.err);
    ASSERT_TRUE(err);
    for (const std::string& part : c.parts) {
      EXPECT_NE(err->find(part), std::string::npos) << part << " in " << *err;
    }
    // Japanese throughout: the catalogs were found, and were written so.
    EXPECT_NE(err->find("\xE3\x81"), std::string::npos) << *err;
  }
  const CliResult help = run("--help");
  EXPECT_EQ(help.status, 0);
  ASSERT_TRUE(FromShiftJis(help.out, "SHIFT_JIS")) << "not Shift_JIS: " << help.out;
  const std::optional<std::string> helpText = FromShiftJis(help.out);
  ASSERT_TRUE(helpText);
  EXPECT_NE(helpText->find("\xE5\xA4\x89\xE6\x8F\x9B"), std::string::npos) << *helpText;  // 変換
}

}  // namespace
}  // namespace tobrin
#endif

#if defined(_WIN32)
namespace tobrin {
namespace {

// Redirected to a file (2> err.txt), the messages are what `type` shows in
// a Japanese console: code page 932 with CR LF, a character it lacks as an
// escape; the system's reason is Windows' own message, in the user's
// language, not the C library's English.
TEST(CliWindowsTest, MessagesToAFileAreInTheConsolesCodePageWithCrLf) {
  TempDir dir;
  // é, which code page 932 lacks, and テ.
  WriteFile(dir / "e.txt", "10 print \"\xC3\xA9\xE3\x83\x86\"\r\n");
  const CliResult missing =
      testing::RunCliProcess({"convert", "missing.txt"}, dir.path(), dir.path());
  EXPECT_EQ(missing.status, 2);
  const std::string reason = testing::SystemReason(ENOENT, testing::kWinFileNotFound);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason, "No such file or directory");
  // "tobrin-cli: ﾌｧｲﾙ missing.txt は開けません: " in code page 932.
  const std::string head =
      "tobrin-cli: \xCC\xA7\xB2\xD9 missing.txt \x82\xCD\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1: ";
  EXPECT_TRUE(missing.errBytes.starts_with(head)) << missing.errBytes;
  EXPECT_TRUE(missing.errBytes.ends_with("\r\n")) << missing.errBytes;
  EXPECT_EQ(missing.err, "tobrin-cli: ﾌｧｲﾙ missing.txt は開けません: " + reason + "\n");

  const CliResult warned =
      testing::RunCliProcess({"convert", "-o", "e.mot", "e.txt"}, dir.path(), dir.path());
  EXPECT_EQ(warned.status, 0);
  // "Shift_JIS にない文字「\u00E9」は「?」になります", the é escaped.
  EXPECT_NE(warned.errBytes.find("tobrin-cli: e.txt:1: warning: Shift_JIS \x82\xC9\x82\xC8\x82\xA2"
                                 "\x95\xB6\x8E\x9A\x81\x75\\u00E9\x81\x76"),
            std::string::npos)
      << warned.errBytes;
  // Every line ends in CR LF, none in LF alone.
  for (std::size_t at = warned.errBytes.find('\n'); at != std::string::npos;
       at = warned.errBytes.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && warned.errBytes[at - 1] == '\r') << at << ": " << warned.errBytes;
  }
}

}  // namespace
}  // namespace tobrin
#endif
