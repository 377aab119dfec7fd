// The window's design: every control's place, start text, tab order and settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "ui/Unit1.h"

namespace {

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() { Form1 = &form; }
  ~LayoutTest() override { Form1 = nullptr; }
  TForm1 form;
};

TEST_F(LayoutTest, WindowCaptionPlaceAndSize) {
  EXPECT_EQ(form.windowTitle(), "Tobrin ver1.02a'");
  EXPECT_EQ(form.pos(), QPoint(200, 107));
  EXPECT_EQ(form.size(), QSize(595, 348));
  EXPECT_EQ(form.font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(form.font().pixelSize(), 12);
}

TEST_F(LayoutTest, ControlsSitWhereTheDesignPutsThem) {
  const struct {
    QWidget* control;
    QRect geometry;
    QString text;
  } controls[] = {
      {form.Edit1, {16, 8, 320, 20}, form.Edit1->text()},
      {form.Memo1, {16, 40, 560, 249}, form.Memo1->toPlainText()},
      {form.RadioGroup1, {16, 296, 185, 41}, form.RadioGroup1->title()},
      {form.Label1, {224, 320, form.Label1->width(), 12}, form.Label1->text()},
      {form.Edit2, {288, 312, 73, 20}, form.Edit2->text()},
      {form.Button1, {400, 312, 75, 25}, form.Button1->text()},
      {form.Button2, {496, 312, 75, 25}, form.Button2->text()},
  };
  const QString texts[] = {"", "", "CPU type", "Dest addr:", "$10000", "convert", "open"};
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    EXPECT_EQ(controls[i].control->geometry(), controls[i].geometry) << i;
    EXPECT_EQ(controls[i].text, texts[i]) << i;
  }
  // No layouts: the controls keep their places when the window is resized.
  form.resize(900, 700);
  for (const auto& c : controls) EXPECT_EQ(c.control->geometry(), c.geometry);
}

TEST_F(LayoutTest, ControlSettings) {
  form.show();
  EXPECT_GE(form.Label1->width(), 52);
  EXPECT_GE(form.Label1->width(), form.Label1->sizeHint().width()) << "the whole text shows";
  EXPECT_TRUE(form.Edit1->isReadOnly());
  EXPECT_EQ(form.Edit1->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_FALSE(form.Edit2->isReadOnly());
  EXPECT_EQ(form.Edit2->maxLength(), 32767);  // Qt's largest: no limit of our own
  EXPECT_FALSE(form.Button1->isEnabled());
  EXPECT_TRUE(form.Button2->isEnabled());
  for (QPushButton* button : {form.Button1, form.Button2}) {
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }

  EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(form.Memo1->tabChangesFocus());
  EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_FALSE(form.Memo1->isReadOnly());
  EXPECT_EQ(form.Memo1->font().family(), "Terminal");
  EXPECT_EQ(form.Memo1->font().pixelSize(), 13);
  EXPECT_TRUE(form.Memo1->font().fixedPitch());
  EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), QColor(Qt::black));

  EXPECT_EQ(form.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(form.RadioGroup1->Button(0)->text(), "H8/3664");
  EXPECT_EQ(form.RadioGroup1->Button(1)->text(), "Others");
  // Side by side.
  EXPECT_EQ(form.RadioGroup1->Button(0)->y(), form.RadioGroup1->Button(1)->y());
  EXPECT_LT(form.RadioGroup1->Button(0)->geometry().right(),
            form.RadioGroup1->Button(1)->x());

  EXPECT_EQ(form.OpenDialog1->NameFilters(),
            (QStringList{"BASICﾃｷｽﾄ(*.txt,*.rkn) (*.txt *.rkn)", "すべてのファイル(*.*) (*)"}));
}

TEST_F(LayoutTest, TheIPAFontsStandIn) {
  EXPECT_EQ(QFontInfo(form.font()).family(), "IPAPGothic");
  EXPECT_EQ(QFontInfo(form.Memo1->font()).family(), "IPAGothic");
}

TEST_F(LayoutTest, TabOrderAndStartFocus) {
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(QApplication::focusWidget(), form.Button2);

  // Tab from the open button: the pane, the address (the read-only field is
  // skipped), the CPU type, and round to the open button (convert is disabled).
  const std::vector<QWidget*> expected = {form.Memo1, form.Edit2, form.RadioGroup1->Button(1),
                                          form.Button2};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
  }
  form.Button1->setEnabled(true);
  QTest::keyClick(form.Button2, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), form.Button1);

  // Within the CPU type, the arrow keys move the selection; Tab reaches the
  // selected option only.
  form.RadioGroup1->Button(1)->setFocus();
  QTest::keyClick(form.RadioGroup1->Button(1), Qt::Key_Left);
  EXPECT_EQ(form.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(form.Edit2->text(), "$4000");
  form.Edit2->setFocus();
  QTest::keyClick(form.Edit2, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.RadioGroup1->Button(0));
}

TEST_F(LayoutTest, EnterAndEscapeStartNoCommand) {
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Edit2->setFocus();
  int clicks = 0;
  QObject::connect(form.Button2, &QPushButton::clicked, [&] { ++clicks; });
  QTest::keyClick(form.Edit2, Qt::Key_Return);
  QTest::keyClick(form.Edit2, Qt::Key_Escape);
  EXPECT_EQ(clicks, 0);
}

TEST_F(LayoutTest, RendersToAPicture) {
  form.Edit1->setText("/home/user/basic/hello.txt");
  form.Memo1->setPlainText(QStringLiteral("10 print \"こんにちは\" 'greeting\n20 goto 10\n"));
  form.show();
  const QPixmap picture = form.grab();
  EXPECT_EQ(picture.size(), form.size() * picture.devicePixelRatio());
  EXPECT_TRUE(picture.save(QStringLiteral(TOBRIN_SCREENSHOT_PATH)));
}

}  // namespace
