/*
 * Checks that a text's bytes give the expected lines for the conversion and the expected text for
 * the pane. The two are tied together: the pane's text, read again, must give the same lines.
 * Longer lines and reading a whole file have tests of their own.
 */
#include "engine/text/program_text.h"

#include <gtest/gtest.h>

#include "engine_support.h"

#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/io/file_source.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using Lines = std::vector<std::string>;

struct ReadingCase {
  std::string name;
  std::string bytes;
  Lines lines;           // as the conversion reads them
  std::string paneText;  // as the pane shows them
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class ProgramTextTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ProgramTextTest, ReadsLinesAndThePaneText) {
  EXPECT_EQ(testing::LinesOf(GetParam().bytes), GetParam().lines);
  const ProgramText pane = ProgramText::FromBytes(GetParam().bytes);
  EXPECT_EQ(pane.Text(), GetParam().paneText);
  // Empty means no lines at all: a lone line break already makes one empty line, so that text is
  // not empty.
  EXPECT_EQ(pane.Empty(), GetParam().lines.empty());
  // The pane's text reads back as the same lines.
  EXPECT_EQ(testing::LinesOf(pane.Text()), GetParam().lines);
}

// Texts with a NUL give their length, as the literal would otherwise end there. The literals are
// split behind \0 because "\030" would be read as one octal character. In the ShiftJis case the
// second byte 0x5C equals a backslash and must stay part of its character.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProgramTextTest,
    ::testing::Values(
        ReadingCase{"Empty", "", {}, ""}, ReadingCase{"OneLineBreak", "\r\n", {""}, "\n"},
        ReadingCase{"NoFinalBreak", "10 A\r\n20 B", {"10 A", "20 B"}, "10 A\n20 B"},
        ReadingCase{"CrLf", "10 A\r\n20 B\r\n", {"10 A", "20 B"}, "10 A\n20 B\n"},
        ReadingCase{"LfOnly", "10 A\n20 B\n", {"10 A", "20 B"}, "10 A\n20 B\n"},
        ReadingCase{"CrOnly", "10 A\r20 B\r", {"10 A", "20 B"}, "10 A\n20 B\n"},
        ReadingCase{"LfCrIsTwoBreaks", "10 A\n\r20 B", {"10 A", "", "20 B"}, "10 A\n\n20 B"},
        ReadingCase{"EmptyLinesInside", "\n\n10 A\n\n", {"", "", "10 A", ""}, "\n\n10 A\n\n"},
        ReadingCase{"EndsAtNul", std::string("10 A\r\n20 B\0" "30 C\r\n", 18), {"10 A", "20 B"},
                    "10 A\n20 B"},
        ReadingCase{"NulFirst", std::string("\0" "10 A", 5), {}, ""},
        ReadingCase{"CrBeforeNul", std::string("10 A\r\0\n", 7), {"10 A"}, "10 A\n"},
        ReadingCase{"ShiftJis", "10 PRINT \"\x83\x65\x83\x5C\"\r\n", {"10 PRINT \"\x83\x65\x83\x5C\""},
                    "10 PRINT \"\x83\x65\x83\x5C\"\n"}),
    [](const auto& info) { return info.param.name; });

// The line has 5003 bytes; the conversion gets "10 " and 4093 x's. The 907 bytes beyond the cut
// must not come back as a line of their own, so "20 B" follows directly.
TEST(ProgramText, CutsLinesToTheirFirst4096BytesButThePaneKeepsThemWhole) {
  const std::string longLine = "10 " + std::string(5000, 'x');
  const std::string bytes = longLine + "\r\n20 B\r\n";
  EXPECT_EQ(testing::LinesOf(bytes), (Lines{longLine.substr(0, 4096), "20 B"}));
  EXPECT_EQ(ProgramText::FromBytes(bytes).Text(), longLine + "\n20 B\n");
}

TEST(ReadWholeFile, ReadsBytesOrNamesThePath) {
  testing::TempDir dir;
  // The length 5 keeps what follows the NUL; CR LF must come back untranslated.
  const std::string bytes("a\0\xff\r\n", 5);
  testing::WriteFile(dir / "p.txt", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "p.txt", 100), bytes);

  // A directory exists but has no bytes to read, so it must fail just as a missing file does.
  // ADD_FAILURE does not leave the test, so both paths are tried.
  for (const std::string& path : {dir / "missing.txt", dir.path().string()}) {
    try {
      ReadWholeFile(path, 100);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), "ﾌｧｲﾙ " + path + " は開けません");
    }
  }
}

}  // namespace
}  // namespace tobrin
