// The report list below the pane as the user sees it: enough rows in sight,
// each row's icon and tooltip, a row activated; and the boxes the window
// shows, each closed by Enter with its default answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <string>
#include <vector>

#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::WriteFile;

// Lines numbered downwards: each after the first warns that it follows a
// larger number, so the report has more rows than it shows.
std::string DescendingLines(int count) {
  std::string text;
  for (int i = count; i > 0; --i) text += std::to_string(i * 10) + " PRINT " + std::to_string(i) + "\r\n";
  return text;
}

class WindowReportTest : public testing::WindowFixture {
 protected:
  WindowReportTest() {
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // The report's rows whose every line is in sight.
  int RowsInSight() const {
    const QRect view = form.ReportList->viewport()->rect();
    int count = 0;
    for (int i = 0; i < form.ReportList->count(); ++i) {
      const QRect row = form.ReportList->visualItemRect(form.ReportList->item(i));
      if (row.top() >= view.top() && row.bottom() <= view.bottom()) ++count;
    }
    return count;
  }

  QImage IconImage(int row) const { return form.ReportList->item(row)->icon().pixmap(16).toImage(); }
  QImage StyleImage(QStyle::StandardPixmap icon) const {
    return form.style()->standardIcon(icon).pixmap(16).toImage();
  }
};

// Five rows at least show after a conversion at the least size, and five
// rows of a line each at the report's least height (a row that wraps takes
// the room of two).
TEST_F(WindowReportTest, FiveRowsShowAfterConvertingAndAtTheLeastHeight) {
  OpenFile("prog.txt", DescendingLines(12));
  Convert();
  ASSERT_GT(form.ReportList->count(), 10);
  EXPECT_EQ(form.size(), form.minimumSize());
  EXPECT_GE(RowsInSight(), 5);

  // Wide enough for every row to take a line; the bar dragged down as far
  // as it goes: the report at its least.
  form.resize(1600, form.height());
  form.PaneSplitter->setSizes({10000, 0});
  ASSERT_EQ(form.ReportList->height(), ui::design::kReportLeastHeight);
  const QListWidgetItem* last = form.ReportList->item(form.ReportList->count() - 1);
  ASSERT_EQ(form.ReportList->visualItemRect(last).height(),
            form.ReportList->visualItemRect(form.ReportList->item(0)).height())
      << "a row that wraps";
  EXPECT_GE(RowsInSight(), 5);
}

// Information, warnings and failures each show their own icon; the texts
// stay as they were.
TEST_F(WindowReportTest, EachRowShowsTheIconOfItsKind) {
  OpenFile("prog.txt", "10 A\r\n5 B\r\n");
  Convert();
  ASSERT_EQ(form.ReportList->count(), 3);
  EXPECT_TRUE(form.ReportList->item(0)->text().endsWith(" bytes written"));
  EXPECT_EQ(IconImage(0), StyleImage(QStyle::SP_MessageBoxInformation)) << "written";
  EXPECT_EQ(IconImage(1), StyleImage(QStyle::SP_MessageBoxInformation)) << "the summary";
  EXPECT_TRUE(form.ReportList->item(2)->text().startsWith("row 2, line 5: warning: ")) << form.ReportList->item(2)->text().toStdString();
  EXPECT_EQ(IconImage(2), StyleImage(QStyle::SP_MessageBoxWarning));
  EXPECT_NE(StyleImage(QStyle::SP_MessageBoxWarning), StyleImage(QStyle::SP_MessageBoxInformation));

  // Past the last address: the result is invalid, and not written.
  OpenFile("prog.txt", "10 A\r\n20 B\r\n");
  form.Edit2->setText("$FFFFF8");
  Convert();
  ASSERT_GE(form.ReportList->count(), 1);
  EXPECT_TRUE(form.ReportList->item(0)->text().contains("not written")) << form.ReportList->item(0)->text().toStdString();
  EXPECT_EQ(IconImage(0), StyleImage(QStyle::SP_MessageBoxCritical));
}

// A tooltip shown over a row goes when the rows are replaced, and each new
// row's tooltip is its own.
TEST_F(WindowReportTest, ATooltipBelongsToTheRowsShown) {
  OpenFile("first.txt", "10 A\r\n");
  QListWidgetItem* first = form.ReportList->item(0);
  QToolTip::showText(form.ReportList->mapToGlobal(form.ReportList->visualItemRect(first).center()),
                     first->toolTip(), form.ReportList->viewport());
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), Path("first.txt"));

  OpenFile("second.txt", "10 A\r\n");
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  EXPECT_EQ(form.ReportList->item(0)->toolTip(), Path("second.txt"));
}

// Activating a row puts the cursor at its start and marks it, nothing
// selected: a key typed then goes in front of the row, which stays.
TEST_F(WindowReportTest, AnActivatedRowIsMarkedNotSelected) {
  OpenFile("prog.txt", "10 A\r\n20 B\r\n5 C\r\n30 D\r\n");
  Convert();
  ASSERT_EQ(form.ReportList->count(), 3);
  form.ReportList->setFocus();
  form.ReportList->setCurrentRow(2);
  QTest::keyClick(form.ReportList, Qt::Key_Return);
  ASSERT_TRUE(form.Memo1->hasFocus());
  const QTextCursor cursor = form.Memo1->textCursor();
  EXPECT_FALSE(cursor.hasSelection());
  EXPECT_EQ(cursor.block().text(), "5 C");
  EXPECT_EQ(cursor.positionInBlock(), 0);
  EXPECT_EQ(form.Memo1->MarkedRowStart(), cursor.position());

  QTest::keyClicks(form.Memo1, "1");
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n20 B\n15 C\n30 D\n");
  EXPECT_EQ(form.Memo1->MarkedRowStart(), std::nullopt) << "an edit takes the mark away";
}

// The boxes themselves, not scripted: each closes on Enter, with its
// default answer, the box a conversion shows when the address runs past
// the last one among them.
TEST_F(WindowReportTest, EveryBoxClosesOnEnter) {
  ui::UseDialogs(nullptr);
  std::vector<QString> closed;  // the boxes Enter closed
  std::vector<QString> stuck;   // the boxes it did not
  QMessageBox* last = nullptr;
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    if (box == last) {
      // Still there after Enter: out with Escape, which Ok-only boxes take.
      stuck.push_back(box->text());
      QTest::keyClick(box, Qt::Key_Escape);
      last = nullptr;
      return;
    }
    last = box;
    closed.push_back(box->text());
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
  });
  presser.start(20);

  WriteFile(dir / "prog.txt", "10 A\r\n20 B\r\n");
  form.OpenFiles({Path("prog.txt")});
  form.Edit2->setText("$FFFFF8");
  QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
  form.OpenFiles({Path("missing.txt")});
  presser.stop();
  ui::UseDialogs(&dialogs);

  EXPECT_TRUE(stuck.empty()) << stuck.front().toStdString();
  // The confirmation, the address's box (once, though the address fails at
  // a row and at the end record), the error box.
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_EQ(closed[0], "このファイルをＭＯＴ形式に変換します");
  EXPECT_EQ(closed[1], "アドレスが不正です。変換結果は正しくありません");
  EXPECT_TRUE(closed[2].contains("missing.txt")) << closed[2].toStdString();
  EXPECT_EQ(form.Edit1->text(), "convert result is invalid.") << "the conversion ran to its end";
}

}  // namespace
}  // namespace tobrin
