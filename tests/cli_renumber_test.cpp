// tobrin-cli renumber run as a process: the text written byte for byte but
// its digits, in each encoding and line break, the exit statuses, and
// nothing written when it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "codec/text_codec.h"
#include "engine_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::CliResult;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Runs with folder as both paths, so a bare name such as "new.txt" in args is the file the tests
// then look for at dir / "new.txt".
CliResult RunCli(const std::vector<std::string>& args, const TempDir& folder) {
  return testing::RunCliProcess(args, folder.path(), folder.path());
}

// A program with Japanese in a string and a comment, small letters, blanks,
// a row without a number, each row ended by lineBreak.
std::u16string Program(std::u16string_view lineBreak, bool renumbered) {
  // Rows are numbered from 10 in steps of 10, so 5, 7 and 1000 become 10, 20 and 30. Numbers grow
  // as well as shrink in length, which shifts the text behind them on each row.
  const std::u16string a = renumbered ? u"10" : u"5", b = renumbered ? u"20" : u"7",
                       c = renumbered ? u"30" : u"1000";
  return a + u" print \"\u8868\u793A\":goto " + b + std::u16string(lineBreak) +  //
         u"  " + b + u"\tON X GOSUB " + a + u", " + c + u" ' \u30B3\u30E1\u30F3\u30C8 goto 7" +
         std::u16string(lineBreak) + u"rem no number" + std::u16string(lineBreak) + c + u" end" +
         std::u16string(lineBreak);
}

TEST(CliRenumber, EveryEncodingAndLineBreakRoundTripsButTheDigits) {
  TempDir dir;
  const struct {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    std::string (*bytes)(std::u16string_view);
  } encodings[] = {
      {"Shift_JIS", [](std::u16string_view text) { return codec::EncodeShiftJis(text); }},
      {"UTF-8", [](std::u16string_view text) { return codec::EncodeUtf8(text); }},
      {"UTF-8 with its mark", [](std::u16string_view text) { return "\xEF\xBB\xBF" + codec::EncodeUtf8(text); }},
      {"UTF-16LE", [](std::u16string_view text) {
         // The byte order mark is part of both the input and the expected output, so a run that
         // dropped it, or added one to plain UTF-8, would fail.
         return "\xFF\xFE" + codec::EncodeUtf16(text, codec::TextEncoding::Utf16Le);
       }},
      {"UTF-16BE", [](std::u16string_view text) {
         return "\xFE\xFF" + codec::EncodeUtf16(text, codec::TextEncoding::Utf16Be);
       }},
  };
  for (const auto& encoding : encodings) {
    for (const std::u16string_view lineBreak : {u"\n", u"\r\n", u"\r"}) {
      SCOPED_TRACE(std::string(encoding.name) + (lineBreak == u"\n" ? " LF" : lineBreak == u"\r" ? " CR" : " CR LF"));
      // Both file names are reused in all 15 passes, so from the second pass on the run must also
      // replace an existing new.txt.
      WriteFile(dir / "prog.txt", encoding.bytes(Program(lineBreak, false)));
      const CliResult result = RunCli({"renumber", "-o", "new.txt", "prog.txt"}, dir);
      EXPECT_EQ(result.status, 0) << result.err;
      // The expected bytes come from encoding the renumbered text, not from decoding the output,
      // so a changed blank, letter case or line break shows too.
      EXPECT_EQ(ReadFile(dir / "new.txt"), encoding.bytes(Program(lineBreak, true)));
    }
  }
}

TEST(CliRenumber, WritesToStandardOutputAndTellsOnStandardError) {
  TempDir dir;
  WriteFile(dir / "prog.txt", "100 GOTO 200\r\n200 GOTO 100\r\n");
  const CliResult result = RunCli({"renumber", "--start", "1", "--step", "1", "prog.txt"}, dir);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1 GOTO 2\r\n2 GOTO 1\r\n");
  // Each output row is 8 characters and CR LF, which makes the 20 bytes of the second note.
  EXPECT_EQ(result.err,
            "tobrin-cli: prog.txt: note: read as Shift_JIS; 2 lines renumbered, 2 references followed their lines\n"
            "tobrin-cli: prog.txt: note: 20 bytes written to standard output\n"
            "tobrin-cli: renumber done.\n");
}

TEST(CliRenumber, WarningsExit1UnderStrictAndRefusalsWriteNothing) {
  TempDir dir;
  WriteFile(dir / "prog.txt", "1 GOTO 5\r\n2 GOTO A\r\n");
  const CliResult warned = RunCli({"renumber", "-o", "out.txt", "prog.txt"}, dir);
  EXPECT_EQ(warned.status, 0);
  // Searched for, not compared whole, because notes follow the warnings when --quiet is absent.
  EXPECT_NE(warned.err.find("tobrin-cli: prog.txt:1: warning: GOTO 5: there is no line 5, so it is left as written\n"
                            "tobrin-cli: prog.txt:2: warning: GOTO A: the target is an expression, so it is left as written\n"),
            std::string::npos)
      << warned.err;
  EXPECT_EQ(ReadFile(dir / "out.txt"), "10 GOTO 5\r\n20 GOTO A\r\n");

  const CliResult strict = RunCli({"renumber", "--strict", "--quiet", "-o", "out.txt", "prog.txt"}, dir);
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "tobrin-cli: renumber failed: 2 warnings with --strict\n");

  // Numbering by row would turn 20 into 10 and 10 into 20, swapping the two numbers.
  WriteFile(dir / "bad.txt", "20 A\r\n10 B\r\n");
  const CliResult refused = RunCli({"renumber", "-o", "bad.out", "bad.txt"}, dir);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "tobrin-cli: bad.txt:2: line 10 follows line 20 (row 1): renumbering would change which line a "
            "reference means; nothing renumbered\n"
            "tobrin-cli: renumber refused: nothing written.\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.out"));

  // With the default step of 10 the second row would get 65544, past the 65535 that a two-byte
  // line number holds.
  const CliResult h8 = RunCli({"renumber", "--cpu", "h8", "--start", "65534", "-o", "bad.out", "prog.txt"}, dir);
  EXPECT_EQ(h8.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.out"));

  // Never over its input.
  const CliResult same = RunCli({"renumber", "-o", "prog.txt", "prog.txt"}, dir);
  EXPECT_EQ(same.status, 2);
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "1 GOTO 5\r\n2 GOTO A\r\n");

  // A step of 0 would give both rows the same number.
  EXPECT_EQ(RunCli({"renumber", "--step", "0", "prog.txt"}, dir).status, 2);
}

#if !defined(_WIN32)
TEST(CliRenumber, AnInputThatNeverEndsIsRefused) {
  // Read whole, as list reads its records: up to 256 MiB, not until memory runs out.
  TempDir dir;
  // /dev/zero yields zero bytes without ever reporting an end, so only a size limit can stop the
  // read.
  const CliResult endless = RunCli({"renumber", "-o", "out.txt", "/dev/zero"}, dir);
  EXPECT_EQ(endless.status, 2);
  // 256 * 1024 * 1024; only the figure is checked, leaving the wording free.
  EXPECT_NE(endless.err.find("268435456"), std::string::npos) << endless.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}
#endif

}  // namespace
}  // namespace tobrin
