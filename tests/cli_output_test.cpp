// tobrin-cli never loses the previous output: a run that fails or is stopped
// part way leaves it byte for byte, and standard output, pipes and devices
// are written in place with every failure a message and exit status 2.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "fault_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

std::string Program(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) {
    text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"\r\n";
  }
  return text;
}

// Starts tobrin-cli in dir with its standard output and error on the given
// descriptors (or files in dir); returns its pid.
pid_t StartCli(const std::vector<std::string>& args, const fs::path& dir, int out, int err) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv{const_cast<char*>(TOBRIN_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TOBRIN_CLI_PATH, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits until the child pid has taken every byte written to the FIFO feed
// and sleeps, which it only does in the next read: what it read is then
// converted, and its records past the first output block written.
::testing::AssertionResult WaitUntilReadAndWaiting(pid_t pid, int feed) {
  const std::string statPath = "/proc/" + std::to_string(pid) + "/stat";
  for (int tries = 0; tries < 60000; ++tries) {
    int unread = -1;
    if (::ioctl(feed, FIONREAD, &unread) != 0) {
      return ::testing::AssertionFailure() << "FIONREAD: " << std::strerror(errno);
    }
    if (unread == 0) {
      // "pid (comm) S ...": the state follows the last ")".
      const std::string stat = ReadFile(statPath);
      const std::size_t close = stat.rfind(')');
      if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S') {
        return ::testing::AssertionSuccess();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return ::testing::AssertionFailure() << "the child never waited for more input";
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

class CliOutputTest : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir captures;
};

// A run stopped while it reads its input (a FIFO fed half a program), by
// SIGTERM, SIGINT, SIGHUP or SIGKILL: the previous .mot stays as it was and
// nothing else is left in the folder.
TEST_F(CliOutputTest, AStoppedRunLeavesThePreviousFileAsItWas) {
  const std::string old = "S9030100FB\r\n";
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    WriteFile(dir / "prog.mot", old);
    ASSERT_EQ(::mkfifo((dir / "prog.fifo").c_str(), 0600), 0);
    const int err = ::open((captures / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartCli({"convert", "--output", "prog.mot", "prog.fifo"}, dir.path(), err, err);
    const int feed = ::open((dir / "prog.fifo").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    // More than an output block's worth of records, so some are written.
    const std::string half = Program(20000);
    ASSERT_EQ(::write(feed, half.data(), half.size()), static_cast<ssize_t>(half.size()));
    EXPECT_TRUE(WaitUntilReadAndWaiting(pid, feed));
    ::kill(pid, signal);
    const int status = Wait(pid);
    ::close(feed);
    ::close(err);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(ReadFile(dir / "prog.mot"), old);
    fs::remove(dir / "prog.fifo");
    EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.mot"});
  }
}

// A disk that fills up part way: the error, and the previous file as it was.
TEST_F(CliOutputTest, AFullDiskKeepsThePreviousFile) {
  testing::SmallTmpfs tmpfs(dir / "full", "64k");
  if (!tmpfs.unavailable().empty()) GTEST_SKIP() << tmpfs.unavailable();
  WriteFile(dir / "prog.txt", Program(1000));
  WriteFile(dir / "full/prog.mot", "old bytes");
  const testing::CliResult run =
      testing::RunCliProcess({"convert", "--output", "full/prog.mot", "prog.txt"}, dir.path(),
                             captures.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "tobrin-cli: ﾌｧｲﾙ full/prog.mot に書き込めません: No space left on device\n");
  EXPECT_EQ(ReadFile(dir / "full/prog.mot"), "old bytes");
  EXPECT_EQ(testing::NamesIn(dir / "full"), std::set<std::string>{"prog.mot"});
}

// --output /dev/stdout is the descriptor the shell gave: ">>" appends.
TEST_F(CliOutputTest, DevStdoutAppendsWhereTheShellSaid) {
  WriteFile(dir / "prog.txt", "10 PRINT 1\r\n");
  WriteFile(dir / "log.mot", "earlier\r\n");
  const int out = ::open((dir / "log.mot").c_str(), O_WRONLY | O_APPEND);
  const int err = ::open((captures / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int status =
      Wait(StartCli({"convert", "--cpu", "h8-3664", "--output", "/dev/stdout", "prog.txt"},
                    dir.path(), out, err));
  ::close(out);
  ::close(err);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(captures / "err");
  EXPECT_EQ(ReadFile(dir / "log.mot"),
            "earlier\r\nS10F4000000A095052494E5420310000BF\r\nS107400C00000100AB\r\nS9030100FB\r\n");
  EXPECT_TRUE(fs::exists("/dev/stdout"));
}

// A reader that goes away (| head -c20): exit status 2 and one line, not
// death by SIGPIPE.
TEST_F(CliOutputTest, ABrokenPipeIsAnErrorNotASignal) {
  WriteFile(dir / "prog.txt", Program(20000));
  for (const std::string output : {"-", "/dev/stdout"}) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);  // the child holds only its end
    const int err = ::open((captures / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = StartCli({"convert", "--output", output, "prog.txt"}, dir.path(), pipeFds[1], err);
    ::close(pipeFds[1]);
    char first[20];
    EXPECT_EQ(::read(pipeFds[0], first, sizeof first), 20);
    ::close(pipeFds[0]);
    const int status = Wait(pid);
    ::close(err);
    ASSERT_TRUE(WIFEXITED(status)) << output << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_EQ(ReadFile(captures / "err"),
              "tobrin-cli: ﾌｧｲﾙ " + output + " に書き込めません: Broken pipe\n");
  }
}

// A FIFO as the output: written when something reads it, refused at once
// when nothing does.
TEST_F(CliOutputTest, AFifoOutputWithoutAReaderIsRefusedAtOnce) {
  WriteFile(dir / "prog.txt", "10 PRINT 1\r\n");
  ASSERT_EQ(::mkfifo((dir / "out.fifo").c_str(), 0600), 0);
  const testing::CliResult run = testing::RunCliProcess(
      {"convert", "--output", "out.fifo", "prog.txt"}, dir.path(), captures.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tobrin-cli: ﾌｧｲﾙ out.fifo を作成できません: nothing reads this FIFO\n");
  EXPECT_TRUE(fs::is_fifo(dir / "out.fifo"));
}

// list of an input without end, under a memory limit: a message and exit
// status 2, never an abort.
TEST_F(CliOutputTest, ListOfAHugeInputIsRefused) {
  const std::string sparse = dir / "huge.mot";
  WriteFile(sparse, "");
  fs::resize_file(sparse, std::uintmax_t{300} * 1024 * 1024);
  for (const std::string input : {"/dev/zero", "huge.mot"}) {
    const testing::CliResult run =
        testing::RunCliProcess({"list", input}, dir.path(), captures.path(), [] {
          // AddressSanitizer reserves more address space than any such limit.
          if (!kAddressSanitizer) {
            rlimit limit{200u * 1024 * 1024, 200u * 1024 * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
          }
        });
    EXPECT_EQ(run.status, 2) << input;
    EXPECT_EQ(run.err.rfind("tobrin-cli: ﾌｧｲﾙ " + input + " は開けません: ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace tobrin
