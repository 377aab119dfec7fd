// The window's design: every control's place, start text, tab order and settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

#include "tobrin/version.h"
#include "ui/Unit1.h"
#include "ui/platform.h"

namespace {

class LayoutTest : public ::testing::Test {
 protected:
  LayoutTest() { Form1 = &form; }
  ~LayoutTest() override { Form1 = nullptr; }
  TForm1 form;
};

// The design's client area, which every place below is measured in: the
// controls above the report list keep their places from the top left, the
// row of controls below it its places from the bottom (and the buttons from
// the right), as the window grows.
constexpr int kDesignWidth = 595;
constexpr int kDesignHeight = 348;

TEST_F(LayoutTest, WindowCaptionPlaceAndSize) {
  // The design's form, "Tobrin ver" and the version.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Tobrin ver") + tobrin::kVersion);
  EXPECT_EQ(form.pos(), QPoint(200, 107));
  // The design's size, and the report list's room below the pane.
  EXPECT_EQ(form.width(), kDesignWidth);
  EXPECT_GT(form.height(), kDesignHeight);
  EXPECT_EQ(form.minimumSize(), form.size()) << "the start size is the least size";
  EXPECT_EQ(form.font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(form.font().pixelSize(), 12);
}

// A control's place in the window, whatever holds it (the pane and the
// report list sit in a splitter).
QRect PlaceIn(const QWidget& form, const QWidget* control) {
  return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
}

// Every control's place but the report list's at the window's size: the
// design's, with what the window has beyond the design's client area (the
// report list's room first) given to the pane.
std::vector<std::pair<QWidget*, QRect>> Places(const TForm1& form) {
  const int right = form.width() - kDesignWidth;  // what the window is wider than the design
  const int below = form.height() - kDesignHeight;
  const int pane = form.height() - form.minimumHeight();  // what the pane gained
  return {
      {form.Edit1, {16, 8, 320 + right, 20}},
      {form.Memo1, {16, 40, 560 + right, 249 + pane}},
      {form.RadioGroup1, {16, 296 + below, 185, 41}},
      {form.Label1, {224, 320 + below, form.Label1->width(), 12}},
      {form.Edit2, {288, 312 + below, 73, 20}},
      {form.Button1, {400 + right, 312 + below, 75, 25}},
      {form.Button2, {496 + right, 312 + below, 75, 25}},
  };
}

// Every control where the design puts it; the report list between the pane
// and the row of controls, as wide as the pane, a few rows high, with the
// design's gap between pane and row above and below it; nothing overlaps,
// and every control shows whole inside the window.
void ExpectTheDesignsPlaces(const TForm1& form) {
  for (const auto& [control, place] : Places(form)) {
    EXPECT_EQ(PlaceIn(form, control), place) << control->metaObject()->className() << " at "
                                          << form.width() << "x" << form.height();
  }
  const QRect report = PlaceIn(form, form.ReportList);
  const QRect pane = PlaceIn(form, form.Memo1);
  const int gap = 296 - (40 + 249);
  EXPECT_EQ(report.left(), pane.x());
  EXPECT_EQ(report.width(), pane.width());
  EXPECT_EQ(report.top() - (pane.bottom() + 1), gap);
  EXPECT_EQ(form.RadioGroup1->y() - (report.bottom() + 1), gap);
  EXPECT_GE(report.height(), 3 * form.ReportList->fontMetrics().height());

  std::vector<QWidget*> controls{form.ReportList};
  for (const auto& place : Places(form)) controls.push_back(place.first);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const char* name = controls[i]->metaObject()->className();
    EXPECT_TRUE(controls[i]->isVisible()) << name;
    EXPECT_TRUE(form.rect().contains(PlaceIn(form, controls[i]))) << name;
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(PlaceIn(form, controls[i]).intersects(PlaceIn(form, controls[j])))
          << name << " and " << controls[j]->metaObject()->className();
    }
  }
}

TEST_F(LayoutTest, ControlsSitWhereTheDesignPutsThem) {
  const QString texts[] = {"", "", "CPU type", "Dest addr:", "$10000", "convert", "open"};
  const QString shown[] = {form.Edit1->text(),   form.Memo1->toPlainText(), form.RadioGroup1->title(),
                           form.Label1->text(),  form.Edit2->text(),        form.Button1->text(),
                           form.Button2->text()};
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(shown[i], texts[i]) << i;
  EXPECT_EQ(form.ReportList->count(), 0);
  form.show();
  ExpectTheDesignsPlaces(form);
}

TEST_F(LayoutTest, TheRoomTheWindowGainsGoesToThePane) {
  form.show();
  const QSize start = form.size();
  const QRect report = form.ReportList->geometry();
  const struct {
    int dx, dy;
  } growths[] = {{305, 289}, {1, 0}, {0, 1}, {700, 0}};
  for (const auto& growth : growths) {
    form.resize(start + QSize(growth.dx, growth.dy));
    ExpectTheDesignsPlaces(form);
    EXPECT_EQ(form.Memo1->size(), QSize(560 + growth.dx, 249 + growth.dy));
    EXPECT_EQ(form.ReportList->height(), report.height()) << "the report list keeps its height";
  }
}

TEST_F(LayoutTest, TheStartSizeIsTheLeastSize) {
  form.show();
  const QSize start = form.size();
  form.resize(900, 700);
  const QSize smaller[] = {{300, 200}, {start.width() - 1, 800}, {800, start.height() - 1}, {0, 0}};
  for (const QSize& size : smaller) {
    form.resize(size);
    EXPECT_EQ(form.width(), std::max(size.width(), start.width()));
    EXPECT_EQ(form.height(), std::max(size.height(), start.height()));
    ExpectTheDesignsPlaces(form);
  }
  form.resize(start);
  ExpectTheDesignsPlaces(form);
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

  // The report list: read-only, out of the tab order, empty until there is
  // something to tell, and each report replaces the last.
  EXPECT_EQ(form.ReportList->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(form.ReportList->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_EQ(form.ReportList->count(), 0);
  form.ShowReport({"one", "two"});
  form.ShowReport({"three"});
  ASSERT_EQ(form.ReportList->count(), 1);
  EXPECT_EQ(form.ReportList->item(0)->text(), "three");

  EXPECT_EQ(tobrin::ui::NameFilters(*form.OpenDialog1),
            (QStringList{"BASICﾃｷｽﾄ(*.txt,*.rkn,*.bas) (*.txt *.rkn *.bas)", "すべてのファイル(*.*) (*)"}));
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
  form.ShowReport({QStringLiteral("開くのは最初のファイルだけです: /home/user/basic/hello.txt"),
                   QStringLiteral("開かなかったファイル: /home/user/basic/bye.txt")});
  form.show();
  const QPixmap picture = form.grab();
  EXPECT_EQ(picture.size(), form.size() * picture.devicePixelRatio());
  EXPECT_TRUE(picture.save(QStringLiteral(TOBRIN_SCREENSHOT_PATH)));
}

}  // namespace
