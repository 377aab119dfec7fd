// The reader must hand over the same lines from a file read in blocks as from
// the text in memory, wherever its blocks happen to split them, and both must
// agree with a plain reading of the rules.

#include "engine/text/program_text_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine/error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "whole_file.h"

namespace tobrin {
namespace {

using testing::RecordedMessages;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> ReadAll(ProgramTextReader& reader) {
  std::vector<std::string> lines;
  while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// The rules read one byte at a time: the text ends at its first NUL, CR LF,
// CR and LF each end a line, an empty last line is no line, and a line is
// cut to its first 4096 bytes.
std::vector<std::string> ProgramTextLines(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line.substr(0, 4096));
      line.clear();
    } else {
      line.push_back(text[i]);
    }
  }
  if (!line.empty()) lines.push_back(line.substr(0, 4096));
  return lines;
}

// Numbered lines with every kind of line end, some of them long.
std::string ManyLines(std::size_t bytes) {
  constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += std::to_string(i * 10) + " PRINT " + std::string(i % 7 == 0 ? 5000 : i % 90, 'x');
    text += kEnds[i % std::size(kEnds)];
  }
  return text;
}

struct ReaderCase {
  std::string name;
  std::string bytes;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ProgramTextReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ProgramTextReaderTest, ReadsTheSameLinesFromMemoryAndFromAFileInBlocks) {
  TempDir dir;
  WriteFile(dir / "p.txt", GetParam().bytes);
  const std::vector<std::string> expected = ProgramTextLines(GetParam().bytes);
  ProgramTextReader inMemory(GetParam().bytes);
  EXPECT_EQ(ReadAll(inMemory), expected) << "in memory";
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                std::size_t{64}, std::size_t{4095}, std::size_t{4096},
                                std::size_t{4097}, ProgramTextReader::kBlockSize}) {
    FileSource file(dir / "p.txt");
    ProgramTextReader reader(file, blockSize);
    EXPECT_EQ(ReadAll(reader), expected) << "blocks of " << blockSize;
    EXPECT_FALSE(reader.NextLine()) << "still nothing after the last line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramTextReaderTest,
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
        // Line ends sought several bytes at a time: a break just in front of
        // the text's last bytes, in a text shorter than 16 bytes and a longer one.
        ReaderCase{"BreakBeforeTheLastByte", "\n\n1\xA9? A\n\r\n\x0B"},
        ReaderCase{"BreakBeforeTheLastBytesOfALongerText", "10 A=1:B=2:C=3\r\n\x0B2"},
        ReaderCase{"LinesOf4096And4097", std::string(4096, 'a') + "\n" + std::string(4097, 'b') +
                                             "\r\n" + std::string(4095, 'c')},
        ReaderCase{"LongLinesAreCut", "10 " + std::string(5000, 'x') + "\r\n20 B\r\n" +
                                          std::string(20000, 'z') + "\r"},
        ReaderCase{"LongLastLine", "10 A\n" + std::string(9000, 'q')},
        ReaderCase{"ManyLines", ManyLines(40000)}),
    [](const auto& info) { return info.param.name; });

// Beyond the first blocks, at the size the command line reads.
TEST(ProgramTextReader, ReadsAFileOfManyBlocks) {
  TempDir dir;
  const std::string bytes = ManyLines(3 * ProgramTextReader::kBlockSize);
  WriteFile(dir / "p.txt", bytes);
  FileSource file(dir / "p.txt");
  ProgramTextReader reader(file);
  EXPECT_EQ(ReadAll(reader), ProgramTextLines(bytes));
}

TEST(ProgramTextReader, NamesAFileItCannotRead) {
  TempDir dir;
  for (const std::string& path : {dir / "missing.txt", dir.path().string()}) {
    try {
      FileSource file(path);
      ProgramTextReader reader(file);
      ADD_FAILURE() << path << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ(error.what(), CannotOpenMessage(path));
    }
  }
}

TEST(ReadWholeFile, ReadsBytesOrNamesThePath) {
  TempDir dir;
  const std::string bytes("a\0\xff\r\n", 5);
  WriteFile(dir / "p.txt", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "p.txt", 100), bytes);

  for (const std::string& path : {dir / "missing.txt", dir.path().string()}) {
    try {
      ReadWholeFile(path, 100);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " は開けません");
    }
  }
}

// A source that fails part way, as a file can when a read goes wrong.
class FailingLines : public LineSource {
 public:
  std::optional<std::string_view> NextLine() override {
    if (given_++ < 3) return "10 PRINT 1";
    throw FileError(CannotOpenMessage("p.txt"));
  }

 private:
  int given_ = 0;
};

TEST(ProgramTextReader, AReadFailureDuringARunDeletesThePartialFile) {
  TempDir dir;
  OutputFile output = OutputFile::Open(dir / "p.mot", "", NonRegularFiles::Allow);
  FailingLines lines;
  RecordedMessages messages;
  EXPECT_THROW(WriteAndClose(output,
                             [&](ByteSink& sink) {
                               RunConversion(TraitsOf(CpuProfile::Others), 0, lines, sink, messages);
                             }),
               FileError);
  EXPECT_FALSE(std::filesystem::exists(dir / "p.mot"));
}

}  // namespace
}  // namespace tobrin
