// The window's results and edits through its own keys and controls: the
// splitter between pane and report, the report's rows, saving, the questions
// before edits are dropped, the other encoding.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>

#include <string>

#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

const QString kSaveQuestion =
    QStringLiteral("The program text has changes not saved to prog.txt.\nSave them first?");

class WindowResultsTest : public testing::WindowFixture {
 protected:
  WindowResultsTest() {
    form.show();
    // Shortcuts reach only the active window.
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  void Press(QKeyCombination key) { QTest::keyClick(&form, key.key(), key.keyboardModifiers()); }
};

// The report gets the room once a conversion has emptied the pane, at any
// window size, and gives it back on the next open; long lines wrap.
TEST_F(WindowResultsTest, TheReportGetsTheRoomWhileThePaneIsEmpty) {
  form.resize(900, 700);
  OpenFile("prog.txt", "10 A\r\n5 B\r\n");
  EXPECT_GT(form.Memo1->height(), 4 * form.ReportList->height());
  Convert();
  EXPECT_GT(form.ReportList->height(), 4 * form.Memo1->height());
  form.resize(1000, 800);  // maximised, say
  EXPECT_GT(form.ReportList->height(), 4 * form.Memo1->height()) << "what the window gains goes to the report";
  EXPECT_TRUE(form.ReportList->wordWrap());
  EXPECT_EQ(form.ReportList->item(0)->toolTip(), Path("prog.mot")) << "the full name";

  OpenFile("prog.txt", "10 A\r\n");
  EXPECT_GT(form.Memo1->height(), 4 * form.ReportList->height());
  EXPECT_EQ(form.minimumSize(), QSize(595, form.minimumHeight())) << "the design's size stays the least";
}

// Ctrl+S writes the pane's edits back in the file's encoding; closing with
// edits asks, and Cancel keeps the window open.
TEST_F(WindowResultsTest, CtrlSSavesAndClosingAsksFirst) {
  OpenFile("prog.txt", "\xEF\xBB\xBF" "10 PRINT \"表\"\r\n");
  form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(form.Memo1, "20 END");
  Press(Qt::CTRL | Qt::Key_S);
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "\xEF\xBB\xBF" "10 PRINT \"表\"\r\n20 END");
  EXPECT_FALSE(form.Memo1->document()->isModified());
  EXPECT_TRUE(form.close()) << "nothing left to save: no question";
  EXPECT_TRUE(dialogs.messages.empty());

  form.show();
  form.activateWindow();
  QTest::keyClicks(form.Memo1, "X");
  dialogs.answers.push_back(ui::MessageAnswer::Cancel);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(dialogs.MessageTexts(), std::vector<QString>{kSaveQuestion});
  EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::YesNoCancel);
  dialogs.answers.push_back(ui::MessageAnswer::Yes);
  EXPECT_TRUE(form.close());
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "\xEF\xBB\xBF" "10 PRINT \"表\"\r\n20 ENDX");
}

// F6 reaches the report from the keyboard; Enter on a row that names a row
// reopens the source there, the cursor at the row's start.
TEST_F(WindowResultsTest, EnterOnAReportRowGoesToItsRow) {
  OpenFile("prog.txt", "10 A\r\n20 B\r\n5 C\r\n30 D\r\n");
  Convert();
  ASSERT_EQ(form.ReportList->count(), 3);  // written, summary, row 3
  Press(Qt::Key_F6);
  EXPECT_TRUE(form.ReportList->hasFocus());
  form.ReportList->setCurrentRow(2);
  QTest::keyClick(form.ReportList, Qt::Key_Return);
  EXPECT_EQ(testing::RowFromCursor(*form.Memo1), "5 C");
  EXPECT_EQ(form.Memo1->textCursor().positionInBlock(), 0);
  EXPECT_TRUE(form.Memo1->hasFocus());
  EXPECT_EQ(form.ReportList->count(), 3) << "the report stays";
  EXPECT_TRUE(form.Button1->isEnabled());
}

// A row in a text of grouped rows (more rows than the pane has paragraphs).
TEST_F(WindowResultsTest, ARowIsFoundInGroupedRows) {
  const std::size_t rows = ui::PaneWidget::kMaxParagraphs * 2 + 10;
  std::string text;
  for (std::size_t row = 1; row <= rows; ++row) text += std::to_string(row) + " R\n";
  OpenFile("many.txt", text);
  for (const std::size_t row : {std::size_t{1}, std::size_t{2}, std::size_t{3}, rows - 1, rows}) {
    form.Memo1->SelectRow(row);
    EXPECT_EQ(testing::RowFromCursor(*form.Memo1), QString::number(row) + " R") << row;
    EXPECT_FALSE(form.Memo1->textCursor().hasSelection()) << row;
  }
}

// Ctrl+Shift+O reads the file again in the other encoding, as the report
// after the open says.
TEST_F(WindowResultsTest, CtrlShiftOReadsTheOtherEncoding) {
  OpenFile("kana.txt", "10 PRINT \"\xC3\xBD\"\r\n");
  EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8("10 PRINT \"ﾃｽ\"\n"));
  EXPECT_TRUE(form.ReportList->item(2)->text().contains("Ctrl+Shift+O reads it as UTF-8"));
  Press(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
  EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8("10 PRINT \"ý\"\n"));
  EXPECT_TRUE(form.ReportList->item(0)->text().endsWith("read as UTF-8"));
}

}  // namespace
}  // namespace tobrin
