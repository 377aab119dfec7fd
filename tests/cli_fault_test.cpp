// tobrin-cli when files fail it: exit status 2 and a message naming the file,
// or, for any input it can read, exactly the conversion of that input.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <linux/capability.h>
#include <sys/prctl.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "engine_support.h"
#include "fault_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

using testing::CliResult;

// Whether the run may pass over permission bits, as root does.
enum class Bits { MayBeOverridden, Apply };

class CliFaultTest : public ::testing::Test {
 protected:
  // Runs tobrin-cli in dir, its output captured elsewhere so that dir may be
  // read-only or full.
  CliResult Run(const std::vector<std::string>& args, Bits bits = Bits::MayBeOverridden) {
#if defined(_WIN32)
    static_cast<void>(bits);  // no root to pass over them there
    return testing::RunCliProcess(args, dir.path(), captures.path());
#else
    return testing::RunCliProcess(args, dir.path(), captures.path(), [bits] {
      if (bits == Bits::Apply) {
        // Root keeps its uid but, from exec on, can no longer pass over permission bits.
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
      }
    });
#endif
  }

  static std::string Said(std::string_view line) { return "tobrin-cli: " + std::string(line) + "\n"; }

  // A refused run: status 2, the one message, nothing on standard output.
  void ExpectError(const CliResult& run, const std::string& message) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, Said(message));
    EXPECT_EQ(run.out, "");
  }

  // The same, for a message whose reason depends on how the fault was made
  // (bits for a user, a read-only mount for root).
  void ExpectErrorWithReason(const CliResult& run, const std::string& message) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(Said(message + ": ").substr(0, Said(message).size() + 1), 0), 0u)
        << run.err;
    EXPECT_EQ(run.out, "");
  }

  // A run of input under Others at $10000: the file is the engine's
  // conversion of its lines, and the status and outcome agree with it.
  // outputName is the output as the command line names it.
  void ExpectConversionOf(const CliResult& run, const std::string& inputName, std::string_view input,
                          const std::string& output, const std::string& outputName) {
    const testing::ConversionResult expected =
        testing::ConvertText(CpuProfile::Others, "$10000", input);
    // Every message and warning named by the file and row, then the summary
    // (these inputs are never valid UTF-8) and where the records went.
    std::string said;
    for (const std::string& told : expected.told) said += Said(inputName + told);
    said += Said(inputName + ": note: read as Shift_JIS; " + expected.summary);
    if (expected.resultInvalid) {
      said += Said(outputName + " not written: the result is invalid; no file was made");
      EXPECT_FALSE(fs::exists(output));
    } else {
      said += Said(inputName + ": note: " + outputName + ": " +
                   GroupedCount(expected.records.size()) + " bytes written");
      EXPECT_TRUE(ReadFile(output) == expected.records) << "the file differs";
    }
    EXPECT_EQ(run.status, expected.resultInvalid ? 1 : 0);
    EXPECT_EQ(run.err, said + Said(expected.outcome));
  }

  TempDir dir;
  TempDir captures;
};

const std::string kProgram = "10 print 1\r\n";

#if !defined(_WIN32)  // faults made by mounts, permission bits and capabilities
TEST_F(CliFaultTest, OutputFolderNotWritable) {
  WriteFile(dir / "prog.txt", kProgram);
  fs::create_directory(dir / "ro");
  testing::ReadOnlyPath readOnly(dir / "ro");
  if (!readOnly.unavailable().empty()) GTEST_SKIP() << readOnly.unavailable();
  ExpectErrorWithReason(Run({"convert", "--output", "ro/prog.mot", "prog.txt"}),
                        "ﾌｧｲﾙ ro/prog.mot を作成できません");
  EXPECT_FALSE(fs::exists(dir / "ro/prog.mot"));
}

TEST_F(CliFaultTest, ExistingReadOnlyOutputKeepsItsBytes) {
  WriteFile(dir / "prog.txt", kProgram);
  WriteFile(dir / "prog.mot", "old bytes");
  testing::ReadOnlyPath readOnly(dir / "prog.mot");
  if (!readOnly.unavailable().empty()) GTEST_SKIP() << readOnly.unavailable();
  ExpectErrorWithReason(Run({"convert", "prog.txt"}), "ﾌｧｲﾙ prog.mot を作成できません");
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes");
}

// A disk that fills up during the run: the write error, and no file left. A
// small program still fits, so the room was the cause.
TEST_F(CliFaultTest, FullDisk) {
  testing::SmallTmpfs tmpfs(dir / "full", "64k");
  if (!tmpfs.unavailable().empty()) GTEST_SKIP() << tmpfs.unavailable();
  std::string text;
  for (int n = 1; n <= 1000; ++n) text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"\r\n";
  WriteFile(dir / "prog.txt", text);
  ExpectError(Run({"convert", "--output", "full/prog.mot", "prog.txt"}),
              "ﾌｧｲﾙ full/prog.mot に書き込めません: No space left on device");
  EXPECT_FALSE(fs::exists(dir / "full/prog.mot"));

  WriteFile(dir / "small.txt", kProgram);
  ExpectConversionOf(Run({"convert", "--output", "full/small.mot", "small.txt"}), "small.txt", kProgram,
                     dir / "full/small.mot", "full/small.mot");
}

// Unreadable by its permission bits, which bind root too for this run.
TEST_F(CliFaultTest, UnreadableInput) {
  WriteFile(dir / "prog.txt", kProgram);
  fs::permissions(dir / "prog.txt", fs::perms::none);
  ExpectError(Run({"convert", "prog.txt"}, Bits::Apply), "ﾌｧｲﾙ prog.txt は開けません: Permission denied");
  EXPECT_FALSE(fs::exists(dir / "prog.mot"));

  fs::permissions(dir / "prog.txt", fs::perms::owner_read);
  EXPECT_EQ(Run({"convert", "prog.txt"}, Bits::Apply).status, 0) << "the bits were the cause";
}
#endif

// Megabytes of random bytes, with NUL bytes (the text ends at the first) and
// without: whatever lines they make are converted, exactly.
TEST_F(CliFaultTest, BinaryInput) {
  for (const bool noNul : {false, true}) {
    SCOPED_TRACE(noNul ? "without NUL" : "with NUL");
    const std::string bytes = testing::RandomBytes(4 * 1024 * 1024, 7, noNul);
    WriteFile(dir / "random.bin", bytes);
    ExpectConversionOf(Run({"convert", "random.bin"}), "random.bin", bytes, dir / "random.mot",
                       "random.mot");
  }
}

// A single line of megabytes: its first 4096 bytes are the line, and the
// next line is read as usual.
TEST_F(CliFaultTest, LineOfMegabytes) {
  const std::string bytes = "10 " + std::string(5 * 1024 * 1024, 'x') + "\r\n20 end\r\n";
  WriteFile(dir / "long.txt", bytes);
  const CliResult run = Run({"convert", "long.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testing::ImageOf(ReadFile(dir / "long.mot")),
            testing::Bytes("00 00 00 0A FD") + std::string(252, 'X') + '\0' +
                testing::Bytes("00 00 00 14 05 45 4E 44 00 00  00 00 00 00 01 00"));
}

// An empty file is a program without lines: the end record alone, with a
// warning that says so.
TEST_F(CliFaultTest, EmptyInput) {
  WriteFile(dir / "empty.txt", "");
  const CliResult run = Run({"convert", "--cpu", "h8-3664", "empty.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, Said("empty.txt: warning: no numbered line: the file holds only the end record") +
                         Said("empty.txt: note: read as Shift_JIS; 0 lines stored, 4 bytes at $4000-$4003, 49148 bytes free below $10000") +
                         Said("empty.txt: note: empty.mot: 32 bytes written") + Said("convert done."));
  EXPECT_EQ(ReadFile(dir / "empty.mot"), Records({"S107400000000100B7", "S9030100FB"}));
}

}  // namespace
}  // namespace tobrin
