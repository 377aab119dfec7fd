// tobrin-cli as a process on the odd cases users meet or make: each row runs
// the program once in a fresh folder holding a clean program p.txt, a program
// with two warnings w.txt and a previous output p.mot, and checks the exit
// status, a line of standard error, the files written, and that every other
// file (the previous output first of all) is byte for byte as it was.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "engine/io/windows/wide_text.h"
#else
#include <sys/stat.h>
#endif

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

const std::string kClean = "10 print 1\r\n";
// Two warnings: a row without a line number, and a line number out of order.
const std::string kWarned = "10 print 1\r\nprint 2\r\n5 print 3\r\n";
const std::string kPrevious = "S9030100FB\r\n";

const std::string kCleanRecords =
    Records({"S10F4000000A095052494E5420310000BF", "S107400C00000100AB", "S9030100FB"});
const std::string kWarnedRecords =
    Records({"S10F4000000A095052494E5420310000BF", "S10F400C0005095052494E5420330000B6",
             "S1074018000001009F", "S9030100FB"});

using testing::ChildStream;
const ChildStream kClosed{ChildStream::Closed};
ChildStream AppendTo(const std::string& path) { return {ChildStream::Append, path}; }

struct EdgeCase {
  std::string name = {};
  std::vector<std::string> args = {};
  std::function<void(const TempDir&)> setUp = {};  // files beyond the usual three
  testing::ChildStreams streams = {};              // as a shell would set them up
#if !defined(_WIN32)
  std::function<void()> inChild = {};  // the umask
#endif
  int status = 0;
  std::string errLine = {};  // a line standard error holds; "" when it must be empty
  bool errLast = false;      // errLine must be the last line
  std::map<std::string, std::string> wrote = {};  // files that hold new bytes after the run
  std::function<void(const TempDir&)> check = {};
};

std::string LastLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text.substr(text.rfind('\n') + 1);  // npos + 1 is 0: the whole text
}

// Every entry in the folder: a regular file's bytes, a link's target (so a
// link that is replaced by a file shows).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = Utf8FromPath(entry.path().filename());
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFile(Utf8FromPath(entry.path()));
    } else {
      entries[name] = "(folder)";
    }
  }
  return entries;
}

#if defined(_WIN32)
void SetReadOnly(const std::string& path, bool readOnly) {
  SetFileAttributesW(windows::WideFromUtf8(path).c_str(),
                     readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}
#else
unsigned Mode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}
#endif

const std::string kLongName = std::string(251, 'a');  // with ".txt" or ".mot", 255 bytes
std::string JapaneseName() {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "プ";  // 249 bytes
  return name + ".mot";
}

const std::string kUsageLine =
    "tobrin-cli: --output must name a file (or - for standard output), not \"\"";
const std::string kSameFile = "tobrin-cli: 出力先が入力ファイルと同じです: ";

std::vector<EdgeCase> Cases() {
  return {
      // An empty output name is bad usage, whatever the command.
      {.name = "empty -o", .args = {"convert", "-o", "", "p.txt"}, .status = 2, .errLine = kUsageLine},
      {.name = "empty --output=", .args = {"convert", "--output=", "p.txt"}, .status = 2, .errLine = kUsageLine},
      {.name = "list with empty -o", .args = {"list", "-o", "", "p.mot"}, .status = 2, .errLine = kUsageLine},

#if !defined(_WIN32)  // links and the umask as POSIX systems have them
      // A dangling link: its target is made, as the shell's > makes it.
      {.name = "dangling link",
       .args = {"convert", "--cpu", "h8-3664", "-o", "out.mot", "p.txt"},
       .setUp = [](const TempDir& dir) { fs::create_symlink("target.mot", dir / "out.mot"); },
       .inChild = [] { ::umask(027); },
       .errLine = "tobrin-cli: convert done.",
       .errLast = true,
       .wrote = {{"target.mot", kCleanRecords}},
       .check = [](const TempDir& dir) { EXPECT_EQ(Mode(dir / "target.mot"), 0640u) << "from the umask"; }},
      // ... and refused before anything is converted when its folder is missing.
      {.name = "dangling link into a missing folder",
       .args = {"convert", "-o", "out.mot", "p.txt"},
       .setUp = [](const TempDir& dir) { fs::create_symlink("missing/target.mot", dir / "out.mot"); },
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ missing/target.mot を作成できません: No such file or directory "
                  "(the link out.mot points there)",
       .check = [](const TempDir& dir) { EXPECT_FALSE(fs::exists(dir / "missing")); }},
#endif

      // Closed standard descriptors: no file takes their place.
      // The input would take 1 and the new file 2, and the warnings go there.
      {.name = "1 and 2 closed",
       .args = {"convert", "--cpu", "h8-3664", "w.txt"},
       .streams = {.out = kClosed, .err = kClosed},
       .wrote = {{"w.mot", kWarnedRecords}}},
      {.name = "0, 1 and 2 closed",
       .args = {"convert", "--cpu", "h8-3664", "w.txt"},
       .streams = {.in = kClosed, .out = kClosed, .err = kClosed},
       .wrote = {{"w.mot", kWarnedRecords}}},
      {.name = "standard output closed, -o -",
       .args = {"convert", "-o", "-", "p.txt"},
       .streams = {.out = kClosed},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: Bad file descriptor",
       .errLast = true},
      {.name = "standard output closed, list",
       .args = {"list", "--cpu", "h8-3664", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); },
       .streams = {.out = kClosed},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: Bad file descriptor",
       .errLast = true},

      // Names as long as the file system takes.
      {.name = "255-byte input and output names",
       .args = {"convert", "--cpu", "h8-3664", kLongName + ".txt"},
       .setUp =
           [](const TempDir& dir) {
             WriteFile(dir / (kLongName + ".txt"), kClean);
             WriteFile(dir / (kLongName + ".mot"), kPrevious);
           },
       .errLine = "tobrin-cli: convert done.",
       .errLast = true,
       .wrote = {{kLongName + ".mot", kCleanRecords}}},
      {.name = "253-byte Japanese output name",
       .args = {"convert", "--cpu", "h8-3664", "-o", JapaneseName(), "p.txt"},
       .errLine = "tobrin-cli: convert done.",
       .errLast = true,
       .wrote = {{JapaneseName(), kCleanRecords}}},

      // The input as the descriptor written: refused, nothing written.
#if !defined(_WIN32)  // /dev/stdout
      {.name = "-o /dev/stdout 1<>p.txt",
       .args = {"convert", "-o", "/dev/stdout", "p.txt"},
       .streams = {.out = {ChildStream::ReadWrite, "p.txt"}},
       .status = 2,
       .errLine = kSameFile + "/dev/stdout",
       .errLast = true},
#endif
      {.name = "-o - >>p.txt",
       .args = {"convert", "-o", "-", "p.txt"},
       .streams = {.out = AppendTo("p.txt")},
       .status = 2,
       .errLine = kSameFile + "-",
       .errLast = true},
      {.name = "list >>p.mot",
       .args = {"list", "--cpu", "h8-3664", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); },
       .streams = {.out = AppendTo("p.mot")},
       .status = 2,
       .errLine = kSameFile + "-",
       .errLast = true},

      // --help and --version report a write that fails.
#if !defined(_WIN32)  // /dev/full
      {.name = "--help >/dev/full",
       .args = {"--help"},
       .streams = {.out = {ChildStream::Write, "/dev/full"}},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: No space left on device",
       .errLast = true},
#endif
      {.name = "--version >&-",
       .args = {"--version"},
       .streams = {.out = kClosed},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: Bad file descriptor",
       .errLast = true},

      // A dotfile's name is its stem.
      {.name = "convert .hidden",
       .args = {"convert", "--cpu", "h8-3664", ".hidden"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / ".hidden", kClean); },
       .errLine = "tobrin-cli: convert done.",
       .errLast = true,
       .wrote = {{".hidden.mot", kCleanRecords}}},

      // Under --strict the last line says the run failed, and why.
      {.name = "--quiet --strict",
       .args = {"convert", "--quiet", "--strict", "--cpu", "h8-3664", "w.txt"},
       .status = 1,
       .errLine = "tobrin-cli: convert failed: 2 warnings under --strict",
       .errLast = true,
       .wrote = {{"w.mot", kWarnedRecords}}},
      {.name = "--strict, one warning",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "-o", "one.mot", "w1.txt"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "w1.txt", "10 print 1\r\nprint 2\r\n"); },
       .status = 1,
       .errLine = "tobrin-cli: convert failed: 1 warning under --strict",
       .errLast = true,
       .wrote = {{"one.mot", kCleanRecords}}},

#if defined(_WIN32)
      // Windows' own: devices by name from any folder, names without case,
      // the read-only attribute, characters beyond the ANSI code page.
      {.name = "-o NUL",
       .args = {"convert", "-o", "NUL", "p.txt"},
       .errLine = "tobrin-cli: convert done.",
       .errLast = true},
      {.name = "list -o nul",
       .args = {"list", "--cpu", "h8-3664", "-o", "nul", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); }},
      {.name = "-o P.TXT, the input",
       .args = {"convert", "-o", "P.TXT", "p.txt"},
       .status = 2,
       .errLine = kSameFile + "P.TXT",
       .errLast = true},
      {.name = "read-only output",
       .args = {"convert", "p.txt"},
       .setUp = [](const TempDir& dir) { SetReadOnly(dir / "p.mot", true); },
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ p.mot を作成できません: Permission denied",
       .errLast = true,
       .check = [](const TempDir& dir) { SetReadOnly(dir / "p.mot", false); }},
      {.name = "a name beyond the ANSI code page",
       .args = {"convert", "--cpu", "h8-3664", "表\xF0\x9F\x98\x80.txt"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "表\xF0\x9F\x98\x80.txt", kClean); },
       .errLine = "tobrin-cli: convert done.",
       .errLast = true,
       .wrote = {{"表\xF0\x9F\x98\x80.mot", kCleanRecords}}},
#endif
  };
}

TEST(CliEdgeTest, EachCaseEndsAsItShould) {
  for (const EdgeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TempDir captures;
    WriteFile(dir / "p.txt", kClean);
    WriteFile(dir / "w.txt", kWarned);
    WriteFile(dir / "p.mot", kPrevious);
    if (c.setUp) c.setUp(dir);
    const std::map<std::string, std::string> before = Snapshot(dir.path());

#if defined(_WIN32)
    const testing::CliResult run = testing::RunCliProcess(c.args, dir.path(), captures.path(), c.streams);
#else
    const testing::CliResult run =
        testing::RunCliProcess(c.args, dir.path(), captures.path(), c.streams, c.inChild);
#endif

    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.errLine.empty()) {
      EXPECT_EQ(run.err, "");
    } else if (c.errLast) {
      EXPECT_EQ(LastLine(run.err), c.errLine) << run.err;
    } else {
      EXPECT_NE(run.err.find(c.errLine + "\n"), std::string::npos) << run.err;
    }
    std::map<std::string, std::string> expected = before;
    for (const auto& [name, bytes] : c.wrote) expected[name] = bytes;
    EXPECT_EQ(Snapshot(dir.path()), expected) << "only the files named are new or changed";
    if (c.check) c.check(dir);
  }
}

}  // namespace
}  // namespace tobrin
