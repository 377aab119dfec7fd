// tobrin-cli as a process on the odd cases users meet or make: each row runs
// the program once in a fresh folder holding a clean program p.txt, a program
// with two warnings w.txt and a previous output p.mot, and checks the exit
// status, a line of standard error, the files written, and that every other
// file (the previous output first of all) is byte for byte as it was.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "engine/io/windows/wide_text.h"
#include "windows_path_forms.h"
#else
#include <sys/stat.h>
#endif

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
  std::string errLacks = {};  // a text standard error must not hold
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
    "tobrin-cli: --output must name a file (or - for standard output), not an empty name";
const std::string kSameFile = "tobrin-cli: 出力先が入力ファイルと同じです: ";
// What a closed standard stream gives, in the system's words.
const std::string kBadHandle = testing::SystemReason(EBADF, testing::kWinInvalidHandle);

// A file the row's set-up writes.
std::function<void(const TempDir&)> File(std::string name, std::string bytes) {
  return [name, bytes](const TempDir& dir) { WriteFile(dir / name, bytes); };
}

// The records of a Shift_JIS program text, as the engine's own tables check them.
std::string Mot(CpuProfile profile, std::string_view address, std::string_view text) {
  return testing::ConvertText(profile, address, text).records;
}

const std::string kTestUtf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // テスト
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";
const std::string kNulAfterRow2 = "20 end\r\n" + std::string(1, '\0') + "30 x\r\n";
const std::string kUtf8Records =
    Mot(CpuProfile::H8_3664, "$4000", "10 rem " + kTestSjis + "\r\n20 end\r\n");
const std::string kNulWarning = "the text ends at a NUL byte: 6 bytes after it not read";
const std::string kNothingStored = "no numbered line: the file holds only the end record";
const std::string kEndRecordH8 = Records({"S107400000000100B7", "S9030100FB"});
const std::string kCut = "10 " + std::string(251, 'x') + kTestSjis.substr(0, 2) + "yyy\r\n";
const std::string kAddressMessage = "アドレスが不正です。変換結果は正しくありません";
const std::string kPastFFFF = "the image runs past $FFFF to $10001, which does not fit the H8/3664";
const std::string kPastFFFFRecords =
    Records({"S109FFF8000A03410000B1", "S107FFFE00000100FA", "S9030100FB"});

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
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: " + kBadHandle,
       .errLast = true},
      {.name = "standard output closed, list",
       .args = {"list", "--cpu", "h8-3664", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); },
       .streams = {.out = kClosed},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: " + kBadHandle,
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
      // Messages that cannot be written make the run fail, though its output
      // is written; a run that has none to say loses nothing.
      {.name = "convert 2>/dev/full",
       .args = {"convert", "--cpu", "h8-3664", "p.txt"},
       .streams = {.err = {ChildStream::Write, "/dev/full"}},
       .status = 2,
       .wrote = {{"p.mot", kCleanRecords}}},
      {.name = "list 2>/dev/full",
       .args = {"list", "--cpu", "h8-3664", "--lf", "-o", "p.lst", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); },
       .streams = {.err = {ChildStream::Write, "/dev/full"}},
       .wrote = {{"p.lst", "10 PRINT 1\n"}}},
#endif
      {.name = "--version >&-",
       .args = {"--version"},
       .streams = {.out = kClosed},
       .status = 2,
       .errLine = "tobrin-cli: ﾌｧｲﾙ - に書き込めません: " + kBadHandle,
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
       .errLine = "tobrin-cli: conversion failed: 2 warnings with --strict",
       .errLast = true,
       .wrote = {{"w.mot", kWarnedRecords}}},
      {.name = "--strict, one warning",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "-o", "one.mot", "w1.txt"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "w1.txt", "10 print 1\r\nprint 2\r\n"); },
       .status = 1,
       .errLine = "tobrin-cli: conversion failed: 1 warning with --strict",
       .errLast = true,
       .wrote = {{"one.mot", kCleanRecords}}},

      // A UTF-8 text ends at a NUL as a Shift_JIS one does, and says so.
      {.name = "UTF-8 with a NUL",
       .args = {"convert", "--cpu", "h8-3664", "u.txt"},
       .setUp = File("u.txt", "10 rem " + kTestUtf8 + "\r\n" + kNulAfterRow2),
       .errLine = "tobrin-cli: u.txt:2: warning: " + kNulWarning,
       .wrote = {{"u.mot", kUtf8Records}}},
      {.name = "UTF-8 with a byte order mark and a NUL, --strict",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "u.txt"},
       .setUp = File("u.txt", "\xEF\xBB\xBF" "10 rem " + kTestUtf8 + "\r\n" + kNulAfterRow2),
       .status = 1,
       .errLine = "tobrin-cli: u.txt:2: warning: " + kNulWarning,
       .wrote = {{"u.mot", kUtf8Records}}},
      {.name = "--encoding utf-8 with a NUL",
       .args = {"convert", "--encoding", "utf-8", "--cpu", "h8-3664", "u.txt"},
       .setUp = File("u.txt", "10 rem " + kTestUtf8 + "\r\n" + kNulAfterRow2),
       .errLine = "tobrin-cli: u.txt:2: warning: " + kNulWarning,
       .wrote = {{"u.mot", kUtf8Records}}},

      // No numbered line: the file is written, and the warning says why it is
      // the end record alone.
      {.name = "empty file",
       .args = {"convert", "--cpu", "h8-3664", "e.txt"},
       .setUp = File("e.txt", ""),
       .errLine = "tobrin-cli: e.txt: warning: " + kNothingStored,
       .wrote = {{"e.mot", kEndRecordH8}}},
#if !defined(_WIN32)  // /dev/null
      {.name = "/dev/null, --strict",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "-o", "n.mot", "/dev/null"},
       .status = 1,
       .errLine = "tobrin-cli: /dev/null: warning: " + kNothingStored,
       .wrote = {{"n.mot", kEndRecordH8}}},
#endif
      {.name = "binary file",
       .args = {"convert", "--cpu", "h8-3664", "b.bin"},
       .setUp = File("b.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\x03\0>\0", 15)),
       .errLine = "tobrin-cli: b.bin: warning: " + kNothingStored,
       .wrote = {{"b.mot", kEndRecordH8}}},

      // A refused line number: the rows behind it are counted, and it is not.
      // Its records, kept to be looked at, carry the line's first record.
      {.name = "refused line number",
       .args = {"convert", "--keep-invalid", "--cpu", "h8-3664", "r.txt"},
       .setUp = File("r.txt", "10 a\r\n65535 b\r\n\r\n20 c\r\n"),
       .status = 1,
       .errLine = "tobrin-cli: r.txt:2: warning: the conversion stops at this line: 1 row after "
                  "it not converted",
       .wrote = {{"r.mot", Records({"S1094000000A0341000068", "S1094006FFFF0042000070",
                                    "S107400C00000100AB", "S9030100FB"})}},
       .errLacks = "2 lines stored"},

      // The cut at 255 bytes keeps テ whole by cutting at 254.
      {.name = "cut in front of a double-byte character",
       .args = {"convert", "--cpu", "h8-3664", "c.txt"},
       .setUp = File("c.txt", kCut),
       .errLine = "tobrin-cli: c.txt:1: warning: line cut at 254 bytes to avoid splitting a "
                  "double-byte character: 5 bytes lost",
       .wrote = {{"c.mot", Mot(CpuProfile::H8_3664, "$4000", kCut)}}},

      // Others: nothing at a wrapped address; the summary's range is the records'.
      {.name = "image reaching $1000000",
       .args = {"convert", "--keep-invalid", "--address", "$FFFFF0", "d.txt"},
       .setUp = File("d.txt", "10 a=1:b=2:c=3:d=4:e=5\r\n20 end\r\n"),
       .status = 1,
       .errLine = "tobrin-cli: d.txt: note: read as Shift_JIS; 0 lines stored, 16 bytes at $FFFFF0-$FFFFFF",
       .wrote = {{"d.mot", Records({"S214FFFFF00000000A15413D313A423D323A433D3357",
                                    "S9030100FB"})}}},
      // An invalid result makes no file where there was none.
      {.name = "address $1000000",
       .args = {"convert", "--address", "$1000000", "-o", "big.mot", "p.txt"},
       .status = 1,
       .errLine = "tobrin-cli: p.txt:1: " + kAddressMessage},

      // H8/3664: the end record's S1 record runs past $FFFF, kept and told.
      {.name = "image past $FFFF",
       .args = {"convert", "--cpu", "h8-3664", "--address", "$FFF8", "s.txt"},
       .setUp = File("s.txt", "10 a\r\n"),
       .errLine = "tobrin-cli: s.txt: warning: " + kPastFFFF,
       .wrote = {{"s.mot", kPastFFFFRecords}}},
      {.name = "image past $FFFF, --strict",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "--address", "$FFF8", "s.txt"},
       .setUp = File("s.txt", "10 a\r\n"),
       .status = 1,
       .errLine = "tobrin-cli: s.txt: warning: " + kPastFFFF,
       .wrote = {{"s.mot", kPastFFFFRecords}}},

      // A number beyond 32 bits is refused, and never taken for line 0.
      {.name = "line number beyond 32 bits",
       .args = {"convert", "--keep-invalid", "o.txt"},
       .setUp = File("o.txt", "10 a\r\n4294967296 b\r\n"),
       .status = 1,
       .errLine = "tobrin-cli: o.txt:2: 行番号が不正です。変換結果は正しくありません",
       .wrote = {{"o.mot", Records({"S20C0100000000000A03410000A4",
                                    "S20C0100080000000000420000A8",
                                    "S20A010010000000000100E3", "S9030100FB"})}},
       .errLacks = "follows"},

      {.name = "a row of a line number alone",
       .args = {"convert", "--cpu", "h8-3664", "n.txt"},
       .setUp = File("n.txt", "10 a\r\n20\r\n30 b\r\n"),
       .errLine = "tobrin-cli: n.txt:2: warning: nothing but a line number: the line is not stored",
       .wrote = {{"n.mot", Mot(CpuProfile::H8_3664, "$4000", "10 a\r\n30 b\r\n")}}},
      {.name = "a tab in a string",
       .args = {"convert", "--cpu", "h8-3664", "t.txt"},
       .setUp = File("t.txt", "10 print \"a\tb\"\r\n"),
       .errLine = "tobrin-cli: t.txt:1: warning: a tab in a string is stored as a blank",
       .wrote = {{"t.mot", Mot(CpuProfile::H8_3664, "$4000", "10 print \"a b\"\r\n")}}},

      // A negative address, summed up as the S1 records carry it.
      {.name = "negative address",
       .args = {"convert", "--keep-invalid", "--address", "-2", "p.txt"},
       .status = 1,
       .errLine = "tobrin-cli: p.txt: note: read as Shift_JIS; 1 line stored, 20 bytes at $FFFE-$0011",
       .wrote = {{"p.mot", Records({"S111FFFE0000000A095052494E542031000000",
                                    "S109000C000000000100E9", "S9030100FB"})}}},

#if defined(_WIN32)
      // Windows' own: devices by name from any folder, names without case,
      // the read-only attribute, characters beyond the ANSI code page.
      {.name = "-o NUL",
       .args = {"convert", "-o", "NUL", "p.txt"},
       .errLine = "tobrin-cli: convert done.",
       .errLast = true},
      {.name = "NUL, --strict",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "-o", "n.mot", "NUL"},
       .status = 1,
       .errLine = "tobrin-cli: NUL: warning: " + kNothingStored,
       .wrote = {{"n.mot", kEndRecordH8}}},
      {.name = "list -o nul",
       .args = {"list", "--cpu", "h8-3664", "-o", "nul", "p.mot"},
       .setUp = [](const TempDir& dir) { WriteFile(dir / "p.mot", kCleanRecords); }},
      {.name = "-o \\\\.\\NUL",
       .args = {"convert", "-o", "\\\\.\\NUL", "p.txt"},
       .errLine = "tobrin-cli: convert done.",
       .errLast = true},
      {.name = "list -o \\\\.\\nul",
       .args = {"list", "--cpu", "h8-3664", "-o", "\\\\.\\nul", "p.mot"},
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
       .errLine = "tobrin-cli: ﾌｧｲﾙ p.mot を作成できません: " +
                  testing::SystemReason(EACCES, testing::kWinAccessDenied),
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
    const testing::CliResult run =
        testing::RunCliProcess(c.args, dir.path(), captures.path(), c.streams);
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
    if (!c.errLacks.empty()) {
      EXPECT_EQ(run.err.find(c.errLacks), std::string::npos) << run.err;
    }
    std::map<std::string, std::string> expected = before;
    for (const auto& [name, bytes] : c.wrote) expected[name] = bytes;
    EXPECT_EQ(Snapshot(dir.path()), expected) << "only the files named are new or changed";
    if (c.check) c.check(dir);
  }
}

#if defined(_WIN32)
// Each form of Windows path, as the input and the output of convert and as
// list's output: the input itself is refused and kept byte for byte,
// however either is named, and a longer file there is replaced whole.
class CliPathFormTest : public ::testing::TestWithParam<testing::PathForm> {};

TEST_P(CliPathFormTest, RefusesTheInputAndReplacesALongerFileWhole) {
  const testing::PathForm& form = GetParam();
  TempDir dir;
  TempDir captures;
  WriteFile(dir / "program-text.txt", kClean);
  WriteFile(dir / "program-text.mot", kWarnedRecords);  // longer than what convert writes
  WriteFile(dir / "listing-text.lst", std::string(100, 'x') + "\r\n");
  const std::string folder = testing::FullFolder(dir.path());
  std::string why;
  const std::optional<std::string> text = form.make(folder, "program-text.txt", why);
  const std::optional<std::string> mot = form.make(folder, "program-text.mot", why);
  const std::optional<std::string> listing = form.make(folder, "listing-text.lst", why);
  if (!text || !mot || !listing) GTEST_SKIP() << form.name << " cannot be made here: " << why;
  // Every run's current folder is dir, as a drive-relative path needs.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string errLine;  // standard error's last line; "" when it must be empty
    std::map<std::string, std::string> wrote;
  } runs[] = {
      {{"convert", "-o", *text, "program-text.txt"}, 2, kSameFile + *text, {}},
      {{"convert", "-o", "program-text.txt", *text}, 2, kSameFile + "program-text.txt", {}},
      {{"list", "--cpu", "h8-3664", "-o", *mot, "program-text.mot"}, 2, kSameFile + *mot, {}},
      {{"list", "--cpu", "h8-3664", "-o", *listing, *mot},
       0,
       "",
       {{"listing-text.lst", "10 PRINT 1\r\n5 PRINT 3\r\n"}}},
      {{"convert", "--cpu", "h8-3664", "-o", *mot, *text},
       0,
       "tobrin-cli: convert done.",
       {{"program-text.mot", kCleanRecords}}},
  };
  std::map<std::string, std::string> expected = Snapshot(dir.path());
  for (const auto& run : runs) {
    std::string command;
    for (const std::string& arg : run.args) command += " " + arg;
    SCOPED_TRACE(command);
    const testing::CliResult result = testing::RunCliProcess(run.args, dir.path(), captures.path());
    EXPECT_EQ(result.status, run.status) << result.err;
    if (run.errLine.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(LastLine(result.err), run.errLine) << result.err;
    }
    for (const auto& [name, bytes] : run.wrote) expected[name] = bytes;
    EXPECT_EQ(Snapshot(dir.path()), expected) << "only the files named are new or changed";
  }
}

INSTANTIATE_TEST_SUITE_P(EachForm, CliPathFormTest, ::testing::ValuesIn(testing::PathForms()),
                         [](const auto& info) { return info.param.name; });

// Another process holds the previous output open without letting it be
// deleted: the run fails saying why, and leaves the folder as it was.
TEST(CliEdgeTest, AnOutputHeldOpenIsKeptAndNothingLeft) {
  TempDir dir;
  TempDir captures;
  WriteFile(dir / "p.txt", kClean);
  WriteFile(dir / "p.mot", kWarnedRecords);
  WriteFile(dir / "q.mot", kCleanRecords);
  const std::map<std::string, std::string> before = Snapshot(dir.path());
  const HANDLE held = CreateFileW(windows::WideFromUtf8(dir / "p.mot").c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", "--cpu", "h8-3664", "p.txt"},
        std::vector<std::string>{"list", "--cpu", "h8-3664", "-o", "p.mot", "q.mot"}}) {
    SCOPED_TRACE(args[0]);
    const testing::CliResult result = testing::RunCliProcess(args, dir.path(), captures.path());
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(LastLine(result.err),
              "tobrin-cli: ﾌｧｲﾙ p.mot に書き込めません: " +
                  testing::SystemReason(0, ERROR_SHARING_VIOLATION))
        << result.err;
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
  CloseHandle(held);
}
#endif

}  // namespace
}  // namespace tobrin
