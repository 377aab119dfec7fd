#include "engine/program_text.h"

#include <gtest/gtest.h>

#include "engine_support.h"

#include <string>
#include <vector>

#include "engine/file_error.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using Lines = std::vector<std::string_view>;

struct ReadingCase {
  std::string name;
  std::string bytes;
  Lines lines;
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }


class ProgramTextTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ProgramTextTest, CountsAndReadsLines) {
  const ProgramText program = ProgramText::FromBytes(GetParam().bytes);
  EXPECT_EQ(program.LineCount(), GetParam().lines.size());
  EXPECT_EQ(program.Lines(), GetParam().lines);
  for (std::size_t i = 0; i < GetParam().lines.size(); ++i) {
    EXPECT_EQ(program.Line(i), GetParam().lines[i]);
  }
  EXPECT_EQ(program.Line(program.LineCount()), "");
  EXPECT_EQ(program.Line(program.LineCount() + 5), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramTextTest,
    ::testing::Values(
        ReadingCase{"Empty", "", {}}, ReadingCase{"OneLineBreak", "\r\n", {""}},
        ReadingCase{"NoFinalBreak", "10 A\r\n20 B", {"10 A", "20 B"}},
        ReadingCase{"CrLf", "10 A\r\n20 B\r\n", {"10 A", "20 B"}},
        ReadingCase{"LfOnly", "10 A\n20 B\n", {"10 A", "20 B"}},
        ReadingCase{"CrOnly", "10 A\r20 B\r", {"10 A", "20 B"}},
        ReadingCase{"LfCrIsTwoBreaks", "10 A\n\r20 B", {"10 A", "", "20 B"}},
        ReadingCase{"EmptyLinesInside", "\n\n10 A\n\n", {"", "", "10 A", ""}},
        ReadingCase{"EndsAtNul", std::string("10 A\r\n20 B\0" "30 C\r\n", 18), {"10 A", "20 B"}},
        ReadingCase{"NulFirst", std::string("\0" "10 A", 5), {}},
        ReadingCase{"CrBeforeNul", std::string("10 A\r\0\n", 7), {"10 A"}},
        ReadingCase{"ShiftJis", "10 PRINT \"\x83\x65\x83\x5C\"\r\n", {"10 PRINT \"\x83\x65\x83\x5C\""}}),
    [](const auto& info) { return info.param.name; });

TEST(ProgramText, CutsLinesToTheirFirst4096Bytes) {
  const std::string longLine = "10 " + std::string(5000, 'x');
  const ProgramText program = ProgramText::FromBytes(longLine + "\r\n20 B\r\n");
  ASSERT_EQ(program.LineCount(), 2u);
  EXPECT_EQ(program.Line(0), longLine.substr(0, 4096));
  EXPECT_EQ(program.Line(1), "20 B");
  EXPECT_EQ(program.Text().size(), longLine.size() + 6) << "the text itself is kept whole";
}

TEST(ReadWholeFile, ReadsBytesOrNamesThePath) {
  testing::TempDir dir;
  const std::string bytes("a\0\xff\r\n", 5);
  testing::WriteFile(dir / "p.txt", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "p.txt"), bytes);

  for (const std::string& path : {dir / "missing.txt", dir.path().string()}) {
    try {
      ReadWholeFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " は開けません");
    }
  }
}

}  // namespace
}  // namespace tobrin
