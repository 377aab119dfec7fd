// tobrin-cli run as a process: exit status, stderr lines, files written.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tobrin-cli with args in folder, without a shell in between.
CliResult RunCli(const std::vector<std::string>& args, const TempDir& folder) {
  const std::string outPath = folder / ".stdout", errPath = folder / ".stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(TOBRIN_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TOBRIN_CLI_PATH, argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  CliResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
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
  EXPECT_EQ(result.err, Lines({"convert done."}));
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
  EXPECT_EQ(result.err, Lines({"アドレスが不正です。変換結果は正しくありません",
                               "convert result is invalid."}));

  const CliResult both = RunCli({"convert", "--cpu", "h8-3664", "--address", "", "prog.txt"}, dir);
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.err, Lines({"アドレスが不正です。変換結果は正しくありません",
                             "アドレスが不正です。変換結果は正しくありません",
                             "convert result is invalid."}));

  const CliResult number = RunCli({"convert", "--cpu", "h8-3664", "prog.txt"}, dir);
  EXPECT_EQ(number.status, 1);
  EXPECT_EQ(number.err, Lines({"行番号が不正です。変換結果は正しくありません",
                               "convert result is invalid."}));
}

TEST_F(CliTest, DashWritesTheRecordsToStandardOutput) {
  WriteFile(dir / "prog.txt", kProgram);
  const CliResult result = RunCli({"convert", "--cpu", "h8-3664", "--output", "-", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kH8Records);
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
      {{"convert", "missing.txt"}, Lines({"ﾌｧｲﾙ missing.txt は開けません"})},
      {{"convert", "."}, Lines({"ﾌｧｲﾙ . は開けません"})},
      {{"convert", "--output", "no/such/folder/out.mot", "prog.txt"},
       Lines({"ﾌｧｲﾙ no/such/folder/out.mot を作成できません"})},
      {{"convert", "--output", ".", "prog.txt"}, Lines({"ﾌｧｲﾙ . を作成できません"})},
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
  EXPECT_EQ(result.err, Lines({"ﾌｧｲﾙ /dev/full に書き込めません"}));
}

TEST_F(CliTest, UsageHelpAndVersion) {
  for (const auto& args : {std::vector<std::string>{}, {"convert"}, {"convert", "a", "b"},
                           {"convert", "--cpu", "z80", "a"}, {"convert", "--bogus", "a"},
                           {"convert", "a", "--address"}, {"frobnicate"}}) {
    const CliResult result = RunCli(args, dir);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("tobrin-cli: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
  }
  const CliResult help = RunCli({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("tobrin-cli convert"), std::string::npos);
  const CliResult version = RunCli({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("1.02a"), std::string::npos);
}

}  // namespace
}  // namespace tobrin
