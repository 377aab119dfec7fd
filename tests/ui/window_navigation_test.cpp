// The Qt window's find, replace, go-to and follow keys doing what they say,
// on the pane as the user sees it.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "ui/find_dialog.h"
#include "window_fixture.h"

namespace tobrin::testing {
namespace {

// Sends real key presses and clicks to a shown, active window and compares the cursor, the
// selection and the pane's bytes with the positions worked out from one small program. Tests open
// that program, focus the pane and then press keys; find and replace go on through the dialog's
// own fields. Go-to answers are queued in the scripted dialogs and used in order. The last test
// repeats the moves behind so many blank rows that paragraphs and rows no longer match.
class WindowNavigationTest : public WindowFixture {
 protected:
  WindowNavigationTest() {
    form.show();
    form.activateWindow();  // the window's keys reach only the active window
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event goes to the widget that has the focus, so tests focus the pane first; the window
    // itself is the fallback.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, key, modifiers);
  }
  // The cursor's row (from 1) and column, as the document counts them.
  std::pair<int, int> Cursor() const {
    const QTextCursor cursor = form.Memo1->textCursor();
    // Blocks count from 0, hence the 1; the column stays counted from 0. A block equals a row only
    // while rows are not grouped, so the last test uses PlaceOf.
    return {cursor.blockNumber() + 1, cursor.positionInBlock()};
  }
  QString Selected() const { return form.Memo1->textCursor().selectedText(); }
};

// The PRINT string is Shift_JIS and the rows end in CR LF, so opening it exercises both decoding
// and line breaks.
const char kProgram[] = "10 GOSUB 100\r\n20 goto 10\r\n100 PRINT \"\x83\x65\x83\x58\x83\x67\"\r\n110 RETURN\r\n";

TEST_F(WindowNavigationTest, FindsWithTheDialogAndTheKeys) {
  OpenFile("prog.txt", kProgram);
  form.Memo1->setFocus();
  Key(Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(form.FindDialog1, nullptr);
  ASSERT_TRUE(form.FindDialog1->isVisible());
  EXPECT_FALSE(form.FindDialog1->ReplaceAllButton->isVisible());
  form.FindDialog1->PatternField->setText("go");
  QTest::keyClick(form.FindDialog1->PatternField, Qt::Key_Return);  // Enter finds the next
  EXPECT_EQ(Selected(), "GO");
  // The match starts at column 3, after "10 ", and the cursor ends behind its two letters, at 5.
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  QTest::keyClick(form.FindDialog1->PatternField, Qt::Key_Escape);
  EXPECT_FALSE(form.FindDialog1->isVisible());
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The dialog is closed, so F3 must go on with the pattern it last held. Only rows 1 and 2 hold a
  // match, which makes the next step wrap.
  Key(Qt::Key_F3);
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
  EXPECT_EQ(Selected(), "go");
  Key(Qt::Key_F3);  // round the end
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  Key(Qt::Key_F3, Qt::ShiftModifier);  // round the start
  EXPECT_EQ(Cursor(), std::make_pair(2, 5));
  form.FindDialog1->PatternField->setText("gosub");
  form.FindDialog1->MatchCase->setChecked(true);
  form.FindDialog1->FindNextButton->click();
  EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{"Cannot find \"gosub\"."}) << "GOSUB is not gosub";
}

TEST_F(WindowNavigationTest, ReplacesEveryMatchAsOneEdit) {
  OpenFile("prog.txt", kProgram);
  form.Memo1->setFocus();
  Key(Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(form.FindDialog1->ReplaceAllButton->isVisible());
  form.FindDialog1->PatternField->setText("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88");  // テスト
  form.FindDialog1->ReplacementField->setText("OK");
  form.FindDialog1->ReplaceAllButton->click();
  EXPECT_EQ(form.Memo1->Bytes(), "10 GOSUB 100\n20 goto 10\n100 PRINT \"OK\"\n110 RETURN\n");
  EXPECT_TRUE(form.Memo1->document()->isModified());
  form.FindDialog1->PatternField->setText("0");
  form.FindDialog1->ReplacementField->setText("00");
  // The replacement contains the pattern, so text already replaced must not be searched again: 100
  // becomes 10000 and no more.
  form.FindDialog1->ReplaceAllButton->click();
  EXPECT_EQ(form.Memo1->Bytes(), "100 GOSUB 10000\n200 goto 100\n10000 PRINT \"OK\"\n1100 RETURN\n");
  // One undo takes back all eight replacements; the next takes back the earlier Replace All.
  form.Memo1->undo();
  EXPECT_EQ(form.Memo1->Bytes(), "10 GOSUB 100\n20 goto 10\n100 PRINT \"OK\"\n110 RETURN\n");
  form.Memo1->undo();
  EXPECT_EQ(form.Memo1->Bytes(), testing::PaneBytesOf(kProgram));
}

TEST_F(WindowNavigationTest, GoesToALineAndARowFollowsAReferenceAndGoesBack) {
  OpenFile("prog.txt", kProgram);
  form.Memo1->setFocus();
  // A plain number names a program line, here row 4; with # it names a row.
  dialogs.goToAnswers = {"110", "#2"};
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Cursor(), std::make_pair(4, 0));
  EXPECT_EQ(form.StatusLine->text(), "row 4, column 1  |  line 110  |  prog.txt  |  converts to prog.mot, Others at $10000");
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(Cursor(), std::make_pair(2, 0));
  Key(Qt::Key_End);
  Key(Qt::Key_F12);  // goto 10
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  // The cursor stands at column 0, away from the 100, and the row's reference is still followed.
  Key(Qt::Key_F12);  // GOSUB 100
  EXPECT_EQ(Cursor(), std::make_pair(3, 0));
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  Key(Qt::Key_Left, Qt::AltModifier);
  // Going back restores the column too: 10 is where End had left the cursor before the first jump.
  EXPECT_EQ(Cursor(), std::make_pair(2, 10));
  // Ctrl+click on the reference follows it.
  const QRect row = form.Memo1->cursorRect(QTextCursor(form.Memo1->document()->findBlockByNumber(0)));
  // cursorRect gives viewport coordinates at the row's start, so the click goes to the viewport,
  // moved 60 pixels right into the text.
  QTest::mouseClick(form.Memo1->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center() + QPoint(60, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cursor(), std::make_pair(3, 0));
  EXPECT_TRUE(dialogs.MessageTexts().empty());
}

// Where rows are grouped into paragraphs, places still count rows.
TEST_F(WindowNavigationTest, PlacesCountRowsInGroupedParagraphs) {
  const std::size_t blanks = ui::PaneWidget::kMaxParagraphs + 10;
  std::string bytes(blanks * 2, '\n');
  // Each even byte becomes CR in front of its LF, so two bytes make one blank row and the program
  // starts at row blanks + 1.
  for (std::size_t i = 0; i < blanks * 2; i += 2) bytes[i] = '\r';
  bytes += kProgram;
  OpenFile("big.txt", bytes);
  form.Memo1->setFocus();
  dialogs.goToAnswers = {"20"};
  Key(Qt::Key_G, Qt::ControlModifier);
  form.Memo1->moveCursor(QTextCursor::EndOfLine);
  EXPECT_EQ(form.Memo1->PlaceOf(form.Memo1->textCursor().position()), (ui::PanePlace{blanks + 2, 10}));
  Key(Qt::Key_F12);
  EXPECT_EQ(form.Memo1->PlaceOf(form.Memo1->textCursor().position()), (ui::PanePlace{blanks + 1, 0}));
  // This also brings up the dialog whose fields the next lines use.
  Key(Qt::Key_F3);  // nothing to find yet: the dialog
  form.FindDialog1->PatternField->setText("print");
  form.FindDialog1->FindNextButton->click();
  const QTextCursor cursor = form.Memo1->textCursor();
  // The selection's start is measured, since the cursor itself may stand at its end: PRINT begins
  // at column 4, after "100 ".
  EXPECT_EQ(form.Memo1->PlaceOf(cursor.selectionStart()), (ui::PanePlace{blanks + 3, 4}));
  EXPECT_EQ(Selected(), "PRINT");
}

}  // namespace
}  // namespace tobrin::testing
