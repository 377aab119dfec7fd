// The real boxes of the layer over Qt, shown and closed by the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCheckBox>
#include <QFileDialog>

#include <functional>

#include "temp_dir.h"
#include "ui/open_dialog.h"
#include "ui/qt_dialogs.h"

namespace tobrin::ui {
namespace {

// Runs check on the modal box once it shows, then presses key in it.
void WhenBoxShows(const std::function<void(QMessageBox&)>& check, Qt::Key key) {
  // The zero timeout fires only when an event loop runs, so this must be called before the box
  // opens: the box's own loop then delivers it. The copies of check and key are needed because
  // WhenBoxShows has returned by then.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    check(*box);
    QTest::keyClick(box, key);
  });
}

TEST(MessageBox, OkAndCancelWithOkTheDefault) {
  WhenBoxShows(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Tobrin");
        EXPECT_EQ(box.text(), "このファイルをＭＯＴ形式に変換します");
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
      },
      Qt::Key_Return);
  EXPECT_EQ(CurrentDialogs().ShowMessage(nullptr, "このファイルをＭＯＴ形式に変換します",
                                         MessageButtons::OkCancel),
            MessageAnswer::Ok);

  // Escape gives Cancel here because QMessageBox takes its Cancel button as the escape button.
  WhenBoxShows([](QMessageBox&) {}, Qt::Key_Escape);
  EXPECT_EQ(CurrentDialogs().ShowMessage(nullptr, "x", MessageButtons::OkCancel),
            MessageAnswer::Cancel);
}

// A question whose first answer would drop work has the keeping one as
// its default: Enter gives it.
TEST(MessageBox, EnterGivesTheDefaultAnswer) {
  // YesNoCancel comes three times with a different default each, so a box that ignored the
  // argument and used its first button would fail on No and Cancel.
  const struct {
    MessageButtons buttons;
    MessageAnswer defaultAnswer;
  } cases[] = {
      {MessageButtons::YesNoCancel, MessageAnswer::No},
      {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
      {MessageButtons::YesNo, MessageAnswer::No},
      {MessageButtons::OkCancel, MessageAnswer::Cancel},
      {MessageButtons::YesNoCancel, MessageAnswer::Yes},
  };
  for (const auto& c : cases) {
    WhenBoxShows([](QMessageBox&) {}, Qt::Key_Return);
    EXPECT_EQ(CurrentDialogs().ShowMessage(nullptr, "x", c.buttons, c.defaultAnswer), c.defaultAnswer);
  }
}

TEST(MessageBox, OkAlone) {
  WhenBoxShows(
      [](QMessageBox& box) {
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
      },
      Qt::Key_Escape);
  // A box with a single button takes it as its escape button too, so Escape answers Ok though
  // there is no Cancel.
  EXPECT_EQ(CurrentDialogs().ShowMessage(nullptr, "テキストが空です", MessageButtons::Ok),
            MessageAnswer::Ok);
}

TEST(ErrorBox, StopIconAndOk) {
  WhenBoxShows(
      [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), "Tobrin");
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        EXPECT_EQ(box.text(), "ﾌｧｲﾙ /x は開けません.");
      },
      Qt::Key_Return);
  // There is no answer to compare: the checks run inside the box, and the call returns once Return
  // has closed it.
  CurrentDialogs().ShowErrorBox(nullptr, "ﾌｧｲﾙ /x は開けません.");
}

TEST(OpenDialogBox, ShowsTheFiltersAndTheReadOnlyBoxAndKeepsTheChoice) {
  testing::TempDir dir;
  testing::WriteFile(dir / "prog.txt", "10 A");
  testing::WriteFile(dir / "other.bas", "10 A");
  OpenDialog dialog;
  // Labels and patterns alternate between the bars, so these four parts make the two name filters
  // counted below.
  dialog.Filter = "BASICﾃｷｽﾄ(*.txt,*.rkn)|*.txt;*.rkn|すべてのファイル(*.*)|*.*";
  dialog.FileName = dir / "prog.txt";

  // Capturing by reference is enough here: the lambda runs inside RunOpenDialog, while dir is
  // still alive.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->nameFilters().size(), 2);
    EXPECT_TRUE(box->nameFilters().first().startsWith(box->selectedNameFilter()));
    EXPECT_EQ(box->directory().absolutePath(), QString::fromStdString(dir.path().string()));
    const auto* readOnly = box->findChild<QCheckBox*>();
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(readOnly->isVisible());
    box->selectNameFilter(box->nameFilters().last());
    box->selectFile(QString::fromStdString(dir / "other.bas"));
    // accept is a protected slot of QFileDialog, so the test reaches it by name through the
    // meta-object.
    QMetaObject::invokeMethod(box, "accept");  // as the Open button does
  });
  ASSERT_TRUE(CurrentDialogs().RunOpenDialog(nullptr, dialog));
  EXPECT_EQ(dialog.FileName, dir / "other.bas");
  // FilterIndex counts from 1: the last of two filters gives 2.
  EXPECT_EQ(dialog.FilterIndex, 2);

  // Closing the dialog without accepting it counts as Cancel. dialog still holds the first run's
  // choice, and that must survive.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(CurrentDialogs().RunOpenDialog(nullptr, dialog));
  EXPECT_EQ(dialog.FileName, dir / "other.bas") << "kept after Cancel";
  EXPECT_EQ(dialog.FilterIndex, 2);
}

}  // namespace
}  // namespace tobrin::ui
