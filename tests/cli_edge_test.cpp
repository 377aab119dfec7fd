// tobrin-cli as a process on the odd cases users meet or make: each row runs
// the program once in a fresh folder holding a clean program p.txt, a program
// with two warnings w.txt and a previous output p.mot, and checks the exit
// status, a line of standard error, the files written, and that every other
// file (the previous output first of all) is byte for byte as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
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

struct EdgeCase {
  std::string name = {};
  std::vector<std::string> args = {};
  std::function<void(const TempDir&)> setUp = {};  // files beyond the usual three
  std::function<void()> inChild = {};              // descriptors, umask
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
    const std::string name = entry.path().filename();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFile(entry.path());
    } else {
      entries[name] = "(folder)";
    }
  }
  return entries;
}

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
const std::string kPastFFFF = "the image runs past $FFFF to $10001, which H8/3664 cannot take";
const std::string kPastFFFFRecords =
    Records({"S109FFF8000A03410000B1", "S107FFFE00000100FA", "S9030100FB"});

std::vector<EdgeCase> Cases() {
  return {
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
      {.name = "/dev/null, --strict",
       .args = {"convert", "--strict", "--cpu", "h8-3664", "-o", "n.mot", "/dev/null"},
       .status = 1,
       .errLine = "tobrin-cli: /dev/null: warning: " + kNothingStored,
       .wrote = {{"n.mot", kEndRecordH8}}},
      {.name = "binary file",
       .args = {"convert", "--cpu", "h8-3664", "b.bin"},
       .setUp = File("b.bin", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\x03\0>\0", 15)),
       .errLine = "tobrin-cli: b.bin: warning: " + kNothingStored,
       .wrote = {{"b.mot", kEndRecordH8}}},

      // A refused line number: the rows behind it are counted, and it is not.
      {.name = "refused line number",
       .args = {"convert", "--cpu", "h8-3664", "r.txt"},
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
       .errLine = "tobrin-cli: c.txt:1: warning: line cut at 254 bytes, not to split a "
                  "double-byte character: 5 bytes lost",
       .wrote = {{"c.mot", Mot(CpuProfile::H8_3664, "$4000", kCut)}}},

      // Others: nothing at a wrapped address; the summary's range is the records'.
      {.name = "image reaching $1000000",
       .args = {"convert", "--address", "$FFFFF0", "d.txt"},
       .setUp = File("d.txt", "10 a=1:b=2:c=3:d=4:e=5\r\n20 end\r\n"),
       .status = 1,
       .errLine = "tobrin-cli: d.txt: note: 0 lines stored, 16 bytes at $FFFFF0-$FFFFFF",
       .wrote = {{"d.mot", Records({"S214FFFFF00000000A15413D313A423D323A433D3357",
                                    "S9030100FB"})}}},
      {.name = "address $1000000",
       .args = {"convert", "--address", "$1000000", "-o", "big.mot", "p.txt"},
       .status = 1,
       .errLine = "tobrin-cli: p.txt:1: " + kAddressMessage,
       .wrote = {{"big.mot", kPrevious}}},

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
       .args = {"convert", "o.txt"},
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
       .args = {"convert", "--address", "-2", "p.txt"},
       .status = 1,
       .errLine = "tobrin-cli: p.txt: note: 1 line stored, 20 bytes at $FFFE-$0011",
       .wrote = {{"p.mot", Records({"S111FFFE0000000A095052494E542031000000",
                                    "S109000C000000000100E9", "S9030100FB"})}}},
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

    const testing::CliResult run =
        testing::RunCliProcess(c.args, dir.path(), captures.path(), c.inChild);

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

}  // namespace
}  // namespace tobrin
