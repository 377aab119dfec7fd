// The file reader must hand over exactly the lines ProgramText reads from the
// same bytes, wherever its blocks happen to split them.

#include "engine/program_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/file_error.h"
#include "engine/program_text.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::RecordedMessages;
using testing::TempDir;
using testing::WriteFile;

// Copies each line as it arrives, so the result does not depend on how long a returned view stays
// valid.
std::vector<std::string> ReadAll(ProgramFileReader& reader) {
  std::vector<std::string> lines;
  while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// The lines are copied while program is still alive, as the views may point into it.
std::vector<std::string> ProgramTextLines(const std::string& bytes) {
  const ProgramText program = ProgramText::FromBytes(bytes);
  const std::vector<std::string_view> lines = program.Lines();
  return std::vector<std::string>(lines.begin(), lines.end());
}

// Numbered lines with every kind of line end, some of them long.
std::string ManyLines(std::size_t bytes) {
  constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    // Every seventh line has 5000 x's and the ends repeat every five lines, so within 35 lines
    // each kind of end follows a long line. Text stops at the first whole line that reaches the
    // size asked for, and so may exceed it.
    text += std::to_string(i * 10) + " PRINT " + std::string(i % 7 == 0 ? 5000 : i % 90, 'x');
    text += kEnds[i % std::size(kEnds)];
  }
  return text;
}

struct ReaderCase {
  std::string name;
  std::string bytes;
};

// GoogleTest finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ProgramFileReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ProgramFileReaderTest, ReadsTheLinesProgramTextReads) {
  TempDir dir;
  WriteFile(dir / "p.txt", GetParam().bytes);
  const std::vector<std::string> expected = ProgramTextLines(GetParam().bytes);
  // Blocks of one byte part every "\r\n" pair, small odd sizes shift where the splits fall, and
  // 4095 to 4097 put them just around the lengths of the long lines below. Each size gets a fresh
  // reader, since a reader is used up by one pass.
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                std::size_t{64}, std::size_t{4095}, std::size_t{4096},
                                std::size_t{4097}, ProgramFileReader::kBlockSize}) {
    ProgramFileReader reader(dir / "p.txt", blockSize);
    EXPECT_EQ(ReadAll(reader), expected) << "blocks of " << blockSize;
    EXPECT_FALSE(reader.NextLine()) << "still nothing after the last line";
  }
}

// Texts holding a NUL are given their length, because a string built from a bare literal would
// stop at that byte. Their literals are also split after "\0": written in one piece, "\030" would
// be read as a single octal escape, the byte 24, instead of a NUL followed by "30".
INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramFileReaderTest,
    ::testing::Values(
        ReaderCase{"Empty", ""}, ReaderCase{"OneLineBreak", "\r\n"},
        ReaderCase{"OnlyCr", "\r"}, ReaderCase{"CrThenCrLf", "\r\r\n"},
        ReaderCase{"NoFinalBreak", "10 A\r\n20 B"}, ReaderCase{"CrLf", "10 A\r\n20 B\r\n"},
        ReaderCase{"LfOnly", "10 A\n20 B\n"}, ReaderCase{"CrOnly", "10 A\r20 B\r"},
        ReaderCase{"LfCrIsTwoBreaks", "10 A\n\r20 B"},
        ReaderCase{"EmptyLinesInside", "\n\n10 A\n\n"},
        ReaderCase{"EndsAtNul", std::string("10 A\r\n20 B\0" "30 C\r\n", 18)},
        ReaderCase{"NulFirst", std::string("\0" "10 A", 5)},
        ReaderCase{"CrBeforeNul", std::string("10 A\r\0\n", 7)},
        ReaderCase{"NulInALaterBlock",
                   std::string(6000, 'y') + "\r\n20 B" + std::string("\0" "30 C\r\n", 7)},
        ReaderCase{"ShiftJis", "10 PRINT \"\x83\x65\x83\x5C\"\r\n"},
        ReaderCase{"LinesOf4096And4097", std::string(4096, 'a') + "\n" + std::string(4097, 'b') +
                                             "\r\n" + std::string(4095, 'c')},
        ReaderCase{"LongLinesAreCut", "10 " + std::string(5000, 'x') + "\r\n20 B\r\n" +
                                          std::string(20000, 'z') + "\r"},
        ReaderCase{"LongLastLine", "10 A\n" + std::string(9000, 'q')},
        ReaderCase{"ManyLines", ManyLines(40000)}),
    [](const auto& info) { return info.param.name; });

// Beyond the first blocks, at the size the command line reads.
TEST(ProgramFileReader, ReadsAFileOfManyBlocks) {
  TempDir dir;
  const std::string bytes = ManyLines(3 * ProgramFileReader::kBlockSize);
  WriteFile(dir / "p.txt", bytes);
  ProgramFileReader reader(dir / "p.txt");
  EXPECT_EQ(ReadAll(reader), ProgramTextLines(bytes));
}

TEST(ProgramFileReader, NamesAFileItCannotRead) {
  TempDir dir;
  // No line is asked for, so the constructor itself must throw. The second path is a folder: it
  // exists but cannot be read as a file, so a check for existence alone would not do.
  for (const std::string& path : {dir / "missing.txt", dir.path().string()}) {
    try {
      ProgramFileReader reader(path);
      ADD_FAILURE() << path << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), CannotOpenMessage(path));
    }
  }
}

// A source that fails part way, as a file can when a read goes wrong.
class FailingLines : public LineSource {
 public:
  std::optional<std::string_view> NextLine() override {
    // The count is compared before it grows: the first three calls see 0, 1 and 2 and give a line,
    // the fourth sees 3 and throws. The view stays valid because it points at a literal.
    if (given_++ < 3) return "10 PRINT 1";
    throw FileError(CannotOpenMessage("p.txt"));
  }

 private:
  int given_ = 0;
};

TEST(ProgramFileReader, AReadFailureDuringARunDeletesThePartialFile) {
  TempDir dir;
  OutputFile output = OutputFile::Create(dir / "p.mot");
  FailingLines lines;
  RecordedMessages messages;
  EXPECT_THROW(RunConversion(lines, CpuProfile::Others, "$0", output, messages), FileError);
  // The output object is still in scope here, so the file must be absent once the exception has
  // left RunConversion, without waiting for the destructor.
  EXPECT_FALSE(std::filesystem::exists(dir / "p.mot"));
}

}  // namespace
}  // namespace tobrin
