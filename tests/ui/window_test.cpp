// The main window's three commands, driven offscreen with scripted dialogs.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <string>

#include "engine_support.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::WriteFile;
using ui::MessageButtons;

// Tests compare this text whole, so the full-width ＭＯＴ has to match the window's wording exactly.
const QString kConfirm = QStringLiteral("このファイルをＭＯＴ形式に変換します");

using WindowTest = testing::WindowFixture;

TEST_F(WindowTest, StartsWithNothingOpened) {
  // The four values are whether converting is possible, the output name, the text of Edit1 and the
  // text in the pane. Edit1 serves twice: it holds the source path after an open and the outcome
  // after a conversion.
  EXPECT_EQ(State(), (WindowState{false, "", "", ""}));
  EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(form.Edit2->text(), "$10000");
}

TEST_F(WindowTest, OpeningShowsTheFileAndEnablesConvert) {
  const QString path = OpenFile("prog.txt", "10 print 1\r\n20 end\r\n");
  EXPECT_EQ(State(), (WindowState{true, Path("prog.mot"), path, "10 print 1\n20 end\n"}));
  EXPECT_EQ(form.Memo1->toPlainText(), "10 print 1\n20 end\n");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowTest, OpenDialogKeepsTheLastPathAndFilter) {
  const QString path = OpenFile("prog.txt", "10 A\r\n");
  // This run chooses no file; it is there so that a second dialog gets recorded, whose prefilled
  // name can then be looked at.
  Open(std::nullopt);
  ASSERT_EQ(dialogs.openRuns.size(), 2u);
  EXPECT_EQ(dialogs.openRuns[0].prefilledName, "");
  EXPECT_EQ(dialogs.openRuns[0].filterIndex, 1);
  EXPECT_EQ(dialogs.openRuns[1].prefilledName, path);
}

TEST_F(WindowTest, LineEndsAndNulReadAsTheSameLines) {
  // The NUL case needs an explicit length, since a std::string made from the bare literal would
  // stop at the NUL. Its literal is split because "\030" would read as one octal escape. The text
  // ends at the NUL, so "20 B" has no line break after it and still counts as the second line.
  const struct {
    std::string bytes;
    std::string pane;
  } cases[] = {
      {"10 A\r\n20 B\r\n", "10 A\n20 B\n"},
      {"10 A\n20 B\n", "10 A\n20 B\n"},
      {"10 A\r20 B\r", "10 A\n20 B\n"},
      {std::string("10 A\r\n20 B\0" "30 C\r\n", 18), "10 A\n20 B"},
  };
  for (const auto& c : cases) {
    OpenFile("prog.txt", c.bytes);
    EXPECT_EQ(form.Memo1->Bytes(), c.pane);
    EXPECT_EQ(testing::PaneLinesOf(*form.Memo1).size(), 2u);
  }
}

TEST_F(WindowTest, OneLineBreakCountsOneLineAndIsConverted) {
  OpenFile("prog.txt", "\r\n");
  Convert();
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{kConfirm});
  EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::OkCancel);
  // The row writes no line of its own, so what remains is the six-byte end record 00 00 00 00 01
  // 00. Its count 0A is 3 address bytes, 6 data bytes and 1 checksum; the bytes from the count on
  // add up to 0C, and FF - 0C gives F3.
  EXPECT_EQ(ReadFile(dir / "prog.mot"), Records({"S20A010000000000000100F3", "S9030100FB"}));
}

TEST_F(WindowTest, ConversionWritesTheFileAndResetsTheWindow) {
  // Each row has its own point: the remark goes but the space before it stays, the blank row
  // writes nothing, and the tab before 20 is skipped. "Hello" keeps its case because it is inside
  // quotes.
  OpenFile("prog.txt", "10 print \"Hello\" 'greeting\r\n\r\n\t20 goto 10\r\n");
  form.RadioGroup1->Button(0)->click();  // H8/3664, $4000
  Convert();
  // At $4000 the line number takes two bytes, 00 0A, and the length byte 0F counts the 13
  // characters of PRINT "Hello", the space and the closing 00. GOTO 10 has length 09, with a
  // second 00 that makes its record 12 bytes, an even size. It starts at $4012, so the end record
  // follows at $401E.
  EXPECT_EQ(ReadFile(dir / "prog.mot"),
            Records({"S1134000000A0F5052494E54202248656C6C6F22AE", "S105401020008A",
                     "S10F4012001409474F544F2031300000C7", "S107401E0000010099", "S9030100FB"}));
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{kConfirm});
  EXPECT_EQ(State(), (WindowState{false, "", "convert done.", ""}));

  // A new text typed in does not make convert possible again.
  form.Memo1->setFocus();
  QTest::keyClicks(form.Memo1, "10 A");
  EXPECT_EQ(form.Memo1->Bytes(), "10 A");
  EXPECT_FALSE(form.Button1->isEnabled());
  // The count stays at the one confirmation from the first conversion: this attempt ends before it
  // asks anything.
  Convert();
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(WindowTest, RunMessagesAreBoxesOwnedByTheWindow) {
  // 70000 does not fit the two-byte line number used with this CPU choice, which ends at 65535.
  // The valid row behind it brings no further box.
  OpenFile("prog.txt", "10 A=1\r\n70000 END\r\n80 END\r\n");
  form.RadioGroup1->Button(0)->click();
  Convert();
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<QString>{kConfirm, "行番号が不正です。変換結果は正しくありません"}));
  EXPECT_EQ(dialogs.messages[1].owner, &form);
  EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::Ok);
  EXPECT_EQ(form.Edit1->text(), "convert result is invalid.");
}

TEST_F(WindowTest, EditsCountForTheConversion) {
  OpenFile("prog.txt", "10 A\r\n");
  // The text ends in a line break, so typing at the end starts a new row rather than extending "10
  // A". The file on disk keeps its single line; the second record can come only from the pane.
  form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(form.Memo1, "20 b");
  Convert();
  EXPECT_EQ(testing::ImageOf(ReadFile(dir / "prog.mot")),
            testing::Bytes("00 00 00 0A 03 41 00 00  00 00 00 14 03 42 00 00  00 00 00 00 01 00"));
}

TEST_F(WindowTest, LinesReachTheRunCutTo4096Bytes) {
  // Cut at 4096 bytes the line is "10" alone and writes nothing; whole it
  // would be line 10 with the text AB.
  OpenFile("prog.txt", std::string(4094, ' ') + "10 AB\r\n");
  Convert();
  EXPECT_EQ(ReadFile(dir / "prog.mot"), Records({"S20A010000000000000100F3", "S9030100FB"}));
}

TEST_F(WindowTest, ExtensionWithADoubleByteCharacterIsReplacedWhole) {
  // In Shift_JIS the second byte of ソ is 5C, the backslash, which a search by single bytes could
  // take for a path separator. The other two names show that just the last extension is replaced,
  // and that .mot is added where there is none.
  OpenFile("prog.ソ", "10 A\r\n");
  EXPECT_EQ(form.OutFileName(), dir / "prog.mot");
  OpenFile("prog.tar.txt", "10 A\r\n");
  EXPECT_EQ(form.OutFileName(), dir / "prog.tar.mot");
  OpenFile("noext", "10 A\r\n");
  EXPECT_EQ(form.OutFileName(), dir / "noext.mot");
}

TEST_F(WindowTest, ChoosingTheCpuTypeSetsTheAddress) {
  form.Edit2->setText("$1234");
  form.RadioGroup1->Button(1)->click();  // already selected: no change
  EXPECT_EQ(form.Edit2->text(), "$1234");
  // A real change of type overwrites whatever address was typed, here $1234. Clicking the type
  // already selected leaves the address alone, which is why $8000 survives below.
  form.RadioGroup1->Button(0)->click();
  EXPECT_EQ(form.Edit2->text(), "$4000");
  form.Edit2->setText("$8000");
  form.RadioGroup1->Button(0)->click();
  EXPECT_EQ(form.Edit2->text(), "$8000");
  form.RadioGroup1->Button(1)->click();
  EXPECT_EQ(form.Edit2->text(), "$10000");
  // It changes nothing else.
  EXPECT_EQ(State(), (WindowState{false, "", "", ""}));
}

TEST_F(WindowTest, MissingFileShowsTheErrorAndChangesNothing) {
  OpenFile("prog.txt", "10 A\r\n");
  const WindowState before = State();
  const QString missing = Path("missing.txt");
  Open(missing);
  EXPECT_EQ(dialogs.errors, std::vector<QString>{"ﾌｧｲﾙ " + missing + " は開けません."});
  EXPECT_EQ(State(), before);
  // The failed name is still remembered for the next dialog, although the window itself kept the
  // earlier file.
  Open(std::nullopt);
  EXPECT_EQ(dialogs.openRuns.back().prefilledName, missing);
}

TEST_F(WindowTest, TooLargeTextIsRefused) {
  OpenFile("prog.txt", "10 A\r\n");
  const WindowState before = State();
  // One byte over the limit is enough to be refused, and the program opened before stays in place
  // with its output name.
  OpenFile("large.txt", std::string(ui::kMaxPaneTextBytes + 1, 'A'));
  EXPECT_EQ(dialogs.errors,
            std::vector<QString>{QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました.")});
  EXPECT_EQ(State(), before);
}

TEST_F(WindowTest, JapaneseTextKeepsItsBytes) {
  // The second row holds codes that are easily lost: single-byte katakana, a character whose
  // second byte is a backslash, and codes that share a character in code page 932, such as 87 90
  // and 81 E0. Going to Unicode and back by the table alone would merge such a pair, so the pane
  // has to give back the code that was read.
  const std::string bytes =
      "10 print \"\x83\x65\x83\x58\x83\x67\"\r\n20 \xB1\xB2\xB3 \x83\x5C\x87\x90\x81\xE0\xED\x40\xFA\x5C\r\n";
  OpenFile("jp.txt", bytes);
  EXPECT_EQ(testing::PaneLinesOf(*form.Memo1), (std::vector<std::string>{
                                 "10 print \"\x83\x65\x83\x58\x83\x67\"",
                                 "20 \xB1\xB2\xB3 \x83\x5C\x87\x90\x81\xE0\xED\x40\xFA\x5C"}));
  EXPECT_TRUE(form.Memo1->toPlainText().startsWith(QStringLiteral("10 print \"テスト\"")));
}

// REM テスト reaches the .mot as テスト, not raised to ウスエ.
TEST_F(WindowTest, JapaneseRemIsConvertedAsWritten) {
  OpenFile("jp.txt", "10 rem \x83\x65\x83\x58\x83\x67\r\n");
  Convert();
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  // The second bytes 65 and 67 are also the ASCII letters e and g. Raising case byte by byte would
  // make them 45 and 47 and so change the characters, while rem itself must still become REM.
  EXPECT_NE(testing::ImageOf(ReadFile(dir / "jp.mot")).find("REM \x83\x65\x83\x58\x83\x67"),
            std::string::npos);
}

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// Returns the rows in list order, so a test can compare the report as a whole and print it joined
// when it differs.
QStringList ReportOf(const TForm1& form) {
  QStringList rows;
  for (int i = 0; i < form.ReportList->count(); ++i) rows << form.ReportList->item(i)->text();
  return rows;
}

// After an open the list tells what reading found: the size, the lines the
// conversion cuts, the bytes behind a NUL. After the conversion: the summary,
// then each warning with its row, line number and the line as the pane had it.
TEST_F(WindowTest, TheReportSaysWhatReadingAndConvertingDid) {
  // Up to the NUL this is 6 + 5005 + 5 + 4 = 5020 bytes, the size the report gives; the NUL and
  // the 4 bytes of "junk" are not in it. Row 2 is 5003 bytes without its line break, so reading
  // cuts 907.
  const std::string bytes = "10 a\r\n20 " + std::string(5000, 'b') + "\r\n5 c\r\n" +
                            std::string("30 d\0junk", 9);
  OpenFile("prog.txt", bytes);
  EXPECT_EQ(ReportOf(form).join('\n').toStdString(),
            (QStringList{"prog.txt: 5020 bytes, 4 rows, read as Shift_JIS", "converts to prog.mot",
                         "row 2: warning: " + QString::fromStdString(ReadCutWarning(5003 - 4096)),
                         "row 4: warning: " + QString::fromStdString(EndsAtNulWarning(4))})
                .join('\n')
                .toStdString());

  Convert();
  const QStringList report = ReportOf(form);
  // The pane holds the text up to the NUL: the run has nothing to say of it.
  ASSERT_EQ(report.size(), 5) << report.join('\n').toStdString();
  EXPECT_EQ(report[0], "prog.mot: " + QString::number(ReadFile(dir / "prog.mot").size()) + " bytes written");
  EXPECT_EQ(report[1], "4 lines stored, 288 bytes at $10000-$1011F");
  // Row 2 is cut twice and warned about twice, first at 4096 bytes as a line of the pane and then
  // at 255. Warnings come in row order.
  EXPECT_TRUE(report[2].startsWith("row 2, line 20: warning: line cut at 4096 bytes")) << report[2].toStdString();
  EXPECT_TRUE(report[3].startsWith("row 2, line 20: warning: line cut at 255 bytes"));
  // The arguments are the line's own number, the larger number before it and the row where that
  // one stands.
  EXPECT_EQ(report[4], "row 3, line 5: warning: " +
                           QString::fromStdString(OutOfOrderWarning(5, 20, 2)) + "  |  5 c");
}

// A message keeps its box, and the report names the row and line that brought it.
TEST_F(WindowTest, TheReportLocatesTheRunsMessages) {
  // The blank row counts as a row though it stores nothing, so 70000 is reported on row 3, its
  // place in the pane.
  OpenFile("prog.txt", "10 a\r\n\r\n70000 b\r\n");
  form.RadioGroup1->Button(0)->click();  // H8/3664, $4000
  Convert();
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<QString>{"このファイルをＭＯＴ形式に変換します",
                                  "行番号が不正です。変換結果は正しくありません"}));
  const QStringList report = ReportOf(form);
  ASSERT_EQ(report.size(), 3) << report.join('\n').toStdString();
  // The same message serves the box and the report; the report adds the place in front and the
  // row's text behind.
  EXPECT_EQ(report[2], "row 3, line 70000: 行番号が不正です。変換結果は正しくありません  |  70000 b");
}

}  // namespace
}  // namespace tobrin
