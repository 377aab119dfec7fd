// A whole session as main() runs one: the window made and shown, a file
// opened, edited and converted, another opened, the window closed and
// deleted. No widget may outlive it: Qt keeps every widget in a list of its
// own, where LeakSanitizer would not see it as lost. In the sanitizer build
// LeakSanitizer checks, as this test's process ends, that nothing else was
// left behind.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "engine_support.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"
#include "ui/Unit1.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

TEST(WindowSession, OpenEditConvertOpenAgainClose) {
  testing::TempDir dir;
  testing::ScriptedDialogs dialogs;
  ui::UseDialogs(&dialogs);
  WriteFile(dir / "first.txt", "10 print \"\x83\x65\x83\x58\x83\x67\"\r\n");
  WriteFile(dir / "second.txt", "30 goto 10\r\n");
  const qsizetype widgetsBefore = QApplication::allWidgets().size();

  Form1 = new TForm1;
  Form1->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));

  dialogs.choices.push_back(QString::fromStdString(dir / "first.txt"));
  QTest::mouseClick(Form1->Button2, Qt::LeftButton);
  Form1->Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(Form1->Memo1, "20 end");
  QTest::mouseClick(Form1->Button1, Qt::LeftButton);
  EXPECT_EQ(Form1->Edit1->text(), "convert done.");
  EXPECT_EQ(testing::ImageOf(ReadFile(dir / "first.mot")),
            testing::Bytes("00 00 00 0A 0F 50 52 49 4E 54 20 22 83 65 83 58 83 67 22 00 "
                           "00 00 00 14 05 45 4E 44 00 00  00 00 00 00 01 00"));

  dialogs.choices.push_back(QString::fromStdString(dir / "second.txt"));
  QTest::mouseClick(Form1->Button2, Qt::LeftButton);
  EXPECT_EQ(Form1->Memo1->Bytes(), "30 goto 10\n");
  EXPECT_TRUE(Form1->Button1->isEnabled());

  Form1->close();
  QApplication::processEvents();
  delete Form1;
  Form1 = nullptr;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ui::UseDialogs(nullptr);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore) << "widgets left behind";
}

}  // namespace
}  // namespace tobrin
