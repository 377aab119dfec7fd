// The window's design: every control's place, start text, tab order and settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tobrin/version.h"
#include "ui/Unit1.h"
#include "ui/status_line.h"
#include "ui/form_design.h"
#include "ui/qt_dialogs.h"

namespace {

namespace design = tobrin::ui::design;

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
  EXPECT_GT(form.height() - form.ClientTop(), kDesignHeight);
  // The menu bar above the design's controls, across the window.
  EXPECT_GT(form.ClientTop(), 0);
  EXPECT_EQ(form.MenuBar->geometry(), QRect(0, 0, form.width(), form.ClientTop()));
  EXPECT_EQ(form.minimumSize(), form.size()) << "the start size is the least size";
  EXPECT_EQ(form.font().family(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(form.font().pixelSize(), 12);
}

// A control's place in the design's client area, below the menu bar,
// whatever holds it (the pane and the report list sit in a splitter).
QRect PlaceIn(const TForm1& form, const QWidget* control) {
  return QRect(control->mapTo(&form, QPoint(0, -form.ClientTop())), control->size());
}

// Every control's place but the report list's at the window's size: the
// design's, with what the window has beyond the design's client area (the
// report list's room first) given to the pane.
std::vector<std::pair<QWidget*, QRect>> Places(const TForm1& form) {
  const int right = form.width() - kDesignWidth;  // what the window is wider than the design
  // The status line is below them all.
  const int below = form.height() - form.ClientTop() - tobrin::ui::kStatusHeight - kDesignHeight;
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
  EXPECT_EQ(PlaceIn(form, form.RadioGroup1).y() - (report.bottom() + 1), gap);
  EXPECT_GE(report.height(), 3 * form.ReportList->fontMetrics().height());

  std::vector<QWidget*> controls{form.ReportList};
  for (const auto& place : Places(form)) controls.push_back(place.first);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const char* name = controls[i]->metaObject()->className();
    EXPECT_TRUE(controls[i]->isVisible()) << name;
    EXPECT_TRUE(form.rect().adjusted(0, form.ClientTop(), 0, 0).contains(PlaceIn(form, controls[i]).translated(0, form.ClientTop())))
        << name;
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

// A font of the design: its face (the stand-ins are the application's
// substitutes for it), its pixel height, and fixed pitch where the design
// asks for it.
void ExpectTheDesignsFont(const QFont& font, const design::FontDesign& wanted, const char* name) {
  EXPECT_EQ(font.family().toStdString(), wanted.face) << name;
  EXPECT_EQ(font.pixelSize(), wanted.pixelSize) << name;
  EXPECT_EQ(font.fixedPitch(), wanted.fixedPitch) << name;
}

TEST_F(LayoutTest, ControlsCarryTheDesignsCaptionsFontsAndTips) {
  form.show();
  const std::pair<QString, const char*> captions[] = {
      {form.Button1->text(), design::kConvertCaption},
      {form.Button2->text(), design::kOpenCaption},
      {form.Label1->text(), design::kAddressCaption},
      {form.RadioGroup1->title(), design::kCpuTypeCaption},
      {form.RadioGroup1->Button(0)->text(), design::CpuTypeCaption(0)},
      {form.RadioGroup1->Button(1)->text(), design::CpuTypeCaption(1)},
      {form.Edit2->text(), design::FirstAddress(design::kFirstCpuTypeIndex)},
  };
  for (const auto& [shown, caption] : captions) EXPECT_EQ(shown.toStdString(), caption);
  EXPECT_EQ(form.RadioGroup1->ItemIndex(), design::kFirstCpuTypeIndex);
  EXPECT_EQ(form.windowTitle().toStdString(), design::WindowTitle());
  // The whole label shows, however wide the stand-in font draws it.
  EXPECT_EQ(form.Label1->width(), design::AddressLabelWidth(form.Label1->sizeHint().width()));

  ExpectTheDesignsFont(form.font(), design::kFormFont, "the window");
  for (QWidget* control : std::initializer_list<QWidget*>{form.Button1, form.Button2, form.Edit1, form.Edit2,
                                                          form.Label1, form.RadioGroup1, form.ReportList}) {
    ExpectTheDesignsFont(control->font(), design::kFormFont, control->metaObject()->className());
  }
  ExpectTheDesignsFont(form.Memo1->font(), design::kPaneFont, "the pane");
  EXPECT_EQ(form.Memo1->palette().color(QPalette::Text), QColor(Qt::black));

  EXPECT_EQ(form.Edit2->toolTip().toStdString(), design::AddressTip());
  // Each report replaces the last (a row's tooltip: window_results_test).
  form.ShowReport({"one", "two"});
  form.ShowReport({"three"});
  ASSERT_EQ(form.ReportList->count(), 1);
  EXPECT_EQ(form.ReportList->item(0)->text(), "three");

  // The file-name field shows, and takes no typing.
  form.Edit1->setText("/home/user/prog.txt");
  QTest::keyClicks(form.Edit1, "x");
  EXPECT_EQ(form.Edit1->text(), "/home/user/prog.txt");
  // A long row stays one row in the pane.
  form.Memo1->setPlainText(QString(2000, QLatin1Char('A')));
  EXPECT_EQ(form.Memo1->document()->firstBlock().layout()->lineCount(), 1);

  EXPECT_EQ(tobrin::ui::NameFilters(*form.OpenDialog1),
            (QStringList{"BASICﾃｷｽﾄ(*.txt,*.rkn,*.bas) (*.txt *.rkn *.bas)", "すべてのファイル(*.*) (*)"}));
}

// Where the design's fonts are missing, as on a Linux system, the first of
// their stand-ins the system has draws the text.
TEST_F(LayoutTest, StandInsDrawWhereTheDesignsFontsAreMissing) {
  const std::pair<QFont, const design::FontDesign*> fonts[] = {{form.font(), &design::kFormFont},
                                                               {form.Memo1->font(), &design::kPaneFont}};
  for (const auto& [font, wanted] : fonts) {
    const std::string drawn = QFontInfo(font).family().toStdString();
    std::vector<std::string> faces{std::string(wanted->face)};
    for (const std::string_view standIn : wanted->standIns) faces.emplace_back(standIn);
    EXPECT_NE(std::find(faces.begin(), faces.end(), drawn), faces.end()) << drawn << " for " << wanted->face;
  }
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

// The window as it is drawn: each control drawn at its place, the same
// there as drawn alone. The picture is kept for a look (the path the build
// names).
TEST_F(LayoutTest, ThePictureShowsEachControlAtItsPlace) {
  form.Edit1->setText("/home/user/basic/hello.txt");
  form.Memo1->setPlainText(QStringLiteral("10 print \"こんにちは\" 'greeting\n20 goto 10\n"));
  form.ShowReport({QStringLiteral("開くのは最初のファイルだけです: /home/user/basic/hello.txt"),
                   QStringLiteral("開かなかったファイル: /home/user/basic/bye.txt")});
  form.show();
  form.resize(form.size() + QSize(40, 30));
  const QImage picture = form.grab().toImage();
  ASSERT_EQ(picture.size(), form.size() * picture.devicePixelRatio());
  const design::Places places =
      design::LayOut(tobrin::ui::WithoutStatus({form.width(), form.height() - form.ClientTop()}), {},
                     form.Label1->width());
  const std::pair<QWidget*, design::Rect> controls[] = {
      {form.Edit1, places.fileName},     {form.Memo1, places.pane},      {form.ReportList, places.report},
      {form.RadioGroup1, places.cpuType}, {form.Label1, places.addressLabel}, {form.Edit2, places.address},
      {form.Button1, places.convert},    {form.Button2, places.open},
  };
  for (const auto& [control, place] : controls) {
    const char* name = control->metaObject()->className();
    const QRect rect(place.left, place.top, place.width, place.height);
    ASSERT_EQ(PlaceIn(form, control), rect) << name;
    const QImage alone = control->grab().toImage().convertToFormat(picture.format());
    const qreal ratio = picture.devicePixelRatio();
    const QImage there =
        picture.copy(QRect(rect.translated(0, form.ClientTop()).topLeft() * ratio, rect.size() * ratio));
    EXPECT_EQ(there, alone) << name << " is not drawn at " << place.left << "," << place.top;
  }
  EXPECT_TRUE(form.grab().save(QStringLiteral(TOBRIN_SCREENSHOT_PATH)));
}

}  // namespace
