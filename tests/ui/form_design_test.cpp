// The window's design, which both views draw: every control's place as the
// window is sized and the split dragged, the least size, the keys, and the
// first values for each CPU type.

#include "ui/form_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/cpu_profile.h"
#include "engine/messages.h"

namespace tobrin::ui::design {

void PrintTo(const Rect& rect, std::ostream* os) {
  *os << "{" << rect.left << ", " << rect.top << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

// The design's label width: the text measured no wider than the design's.
constexpr int kLabel = 52;

struct PlacesCase {
  const char* name;
  Size client;
  Split split;
  int labelWidth;
  // What the places are then: the controls of the row below the report, a
  // rectangle each, from the left.
  Rect fileName, pane, report, cpuType, addressLabel, address, convert, open;
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }

class LayOutTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(LayOutTest, PutsEveryControlAt) {
  const PlacesCase& c = GetParam();
  const Places places = LayOut(c.client, c.split, c.labelWidth);
  EXPECT_EQ(places.fileName, c.fileName);
  EXPECT_EQ(places.pane, c.pane);
  EXPECT_EQ(places.report, c.report);
  EXPECT_EQ(places.cpuType, c.cpuType);
  EXPECT_EQ(places.addressLabel, c.addressLabel);
  EXPECT_EQ(places.address, c.address);
  EXPECT_EQ(places.convert, c.convert);
  EXPECT_EQ(places.open, c.open);
  // The options inside the group's frame, side by side, apart.
  const Rect& first = places.cpuOptions[0];
  const Rect& second = places.cpuOptions[1];
  EXPECT_EQ(first, (Rect{c.cpuType.left + 9, c.cpuType.top + 17, 80, 16}));
  EXPECT_EQ(second, (Rect{c.cpuType.left + 97, c.cpuType.top + 17, 80, 16}));
  // The splitter holds the pane, the bar and the report.
  EXPECT_EQ(places.split(), (Rect{c.pane.left, c.pane.top, c.pane.width, c.report.bottom() - c.pane.top}));
  EXPECT_EQ(places.report.top - places.pane.bottom(), kSplitGap);
}

// The design's client area is 595 by 348; the report list adds 111 (five
// rows and a scroll bar) and its gap of 7 below the pane, which makes the
// start size 595 by 466.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayOutTest,
    ::testing::Values(
        PlacesCase{"the start size", {595, 466}, {}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 249}, {16, 296, 560, 111}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {400, 430, 75, 25}, {496, 430, 75, 25}},
        // What the window gains goes to the pane, the row of controls to the
        // bottom, the buttons to the right.
        PlacesCase{"grown", {900, 700}, {}, kLabel,
                   {16, 8, 625, 20}, {16, 40, 865, 483}, {16, 530, 865, 111}, {16, 648, 185, 41},
                   {224, 672, 52, 12}, {288, 664, 73, 20}, {705, 664, 75, 25}, {801, 664, 75, 25}},
        PlacesCase{"a pixel wider", {596, 466}, {}, kLabel,
                   {16, 8, 321, 20}, {16, 40, 561, 249}, {16, 296, 561, 111}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {401, 430, 75, 25}, {497, 430, 75, 25}},
        PlacesCase{"a pixel taller", {595, 467}, {}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 250}, {16, 297, 560, 111}, {16, 415, 185, 41},
                   {224, 439, 52, 12}, {288, 431, 73, 20}, {400, 431, 75, 25}, {496, 431, 75, 25}},
        // Smaller than the least size: laid out at the least size.
        PlacesCase{"too small", {300, 200}, {}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 249}, {16, 296, 560, 111}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {400, 430, 75, 25}, {496, 430, 75, 25}},
        // A wider label moves the address to its right; the buttons keep to
        // the right edge.
        PlacesCase{"a wider label", {700, 466}, {}, 70,
                   {16, 8, 425, 20}, {16, 40, 665, 249}, {16, 296, 665, 111}, {16, 414, 185, 41},
                   {224, 438, 70, 12}, {294, 430, 73, 20}, {505, 430, 75, 25}, {601, 430, 75, 25}}));

// How the pane and the report share the height: the side with the room
// takes what the window gains; the other keeps its height, each at least 111.
INSTANTIATE_TEST_SUITE_P(
    Splits, LayOutTest,
    ::testing::Values(
        PlacesCase{"the report has the room", {595, 466}, {true, kReportLeastHeight}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 111}, {16, 158, 560, 249}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {400, 430, 75, 25}, {496, 430, 75, 25}},
        PlacesCase{"the report has the room, grown", {595, 611}, {true, 150}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 150}, {16, 197, 560, 355}, {16, 559, 185, 41},
                   {224, 583, 52, 12}, {288, 575, 73, 20}, {400, 575, 75, 25}, {496, 575, 75, 25}},
        PlacesCase{"a taller report kept as the pane grows", {595, 611}, {false, 150}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 355}, {16, 402, 560, 150}, {16, 559, 185, 41},
                   {224, 583, 52, 12}, {288, 575, 73, 20}, {400, 575, 75, 25}, {496, 575, 75, 25}},
        // A side kept taller than the window leaves room for: the other
        // keeps its least height.
        PlacesCase{"a report kept too tall", {595, 466}, {false, 1000}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 111}, {16, 158, 560, 249}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {400, 430, 75, 25}, {496, 430, 75, 25}},
        PlacesCase{"a report kept too short", {595, 466}, {false, 0}, kLabel,
                   {16, 8, 320, 20}, {16, 40, 560, 249}, {16, 296, 560, 111}, {16, 414, 185, 41},
                   {224, 438, 52, 12}, {288, 430, 73, 20}, {400, 430, 75, 25}, {496, 430, 75, 25}}));

TEST(LeastSize, IsTheStartSizeUnlessTheLabelPushesTheRowWider) {
  EXPECT_EQ(kStartSize, (Size{595, 466}));
  EXPECT_EQ(kStartPosition, (Point{200, 107}));
  EXPECT_EQ(LeastSize(kLabel), kStartSize);
  EXPECT_EQ(LeastSize(64), kStartSize) << "the row of controls is 531 wide besides the label";
  EXPECT_EQ(LeastSize(65), (Size{596, 466}));
  // No control overlaps another at the least size of a wide label.
  const Places places = LayOut({0, 0}, {}, 120);
  EXPECT_LE(places.address.right(), places.convert.left);
  EXPECT_EQ(places.open.right() + (595 - 571), LeastSize(120).width);
}

TEST(AddressLabelWidth, IsTheDesignsOrTheTextsWhenWider) {
  EXPECT_EQ(AddressLabelWidth(0), 52);
  EXPECT_EQ(AddressLabelWidth(52), 52);
  EXPECT_EQ(AddressLabelWidth(61), 61);
}

// The bar dragged: the pane reaches down to the bar, the side without the
// room keeps its new height, and neither side goes below its least.
TEST(DraggedSplit, KeepsBothSidesAtLeastTheirLeastHeight) {
  const struct {
    const char* name;
    Split before;
    int clientHeight;
    int barTop;
    Split after;
  } cases[] = {
      {"up a little", {false, 111}, 466, 250, {false, 150}},
      {"to the top", {false, 111}, 466, 0, {false, 249}},
      {"to the bottom", {false, 150}, 466, 466, {false, 111}},
      {"the report has the room: the pane's height is kept", {true, 111}, 611, 200, {true, 160}},
      {"the report has the room, to the top", {true, 160}, 611, 0, {true, 111}},
      {"the report has the room, to the bottom", {true, 111}, 611, 700, {true, 394}},
      {"a window below its least size", {false, 111}, 100, 0, {false, 249}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DraggedSplit(c.before, c.clientHeight, c.barTop), c.after) << c.name;
    // The places follow: the bar's top where it was dragged, where it can go.
    const Places places = LayOut({595, c.clientHeight}, c.after, kLabel);
    EXPECT_GE(places.pane.height, kReportLeastHeight) << c.name;
    EXPECT_GE(places.report.height, kReportLeastHeight) << c.name;
  }
  const Places dragged = LayOut({595, 466}, DraggedSplit({}, 466, 250), kLabel);
  EXPECT_EQ(dragged.pane.bottom(), 250);
}

TEST(SharedHeight, IsWhatLiesBetweenTheFieldAndTheRowOfControls) {
  EXPECT_EQ(SharedHeight(466), 249 + 111);
  EXPECT_EQ(SharedHeight(467), 249 + 112);
  EXPECT_EQ(SharedHeight(0), SharedHeight(466)) << "never below the least size's";
}

TEST(Keys, EachCommandHasOneKeyAndEachKeyOneCommand) {
  const std::pair<Command, std::string> expected[] = {
      {Command::Open, "Ctrl+O"},           {Command::Convert, "Ctrl+Enter"},
      {Command::Save, "Ctrl+S"},           {Command::SaveAs, "Ctrl+Shift+S"},
      {Command::OtherEncoding, "Ctrl+Shift+O"}, {Command::OtherSide, "F6"},
      {Command::FindPrevious, "Shift+F3"}, {Command::FollowReference, "F12"},
      {Command::GoBack, "Alt+Left"},
  };
  for (const auto& [command, text] : expected) {
    const KeyDesign& key = KeyOf(command);
    EXPECT_EQ(key.command, command) << text;
    EXPECT_EQ(KeyText(key), text);
    EXPECT_EQ(FindKey(key.key, key.control, key.shift, key.alt), &key) << text;
  }
  std::set<std::tuple<int, bool, bool, bool>> keys;
  for (const KeyDesign& key : kKeys) {
    EXPECT_TRUE(keys.insert({key.key, key.control, key.shift, key.alt}).second) << KeyText(key) << " twice";
  }
  // The texts name the keys as the table has them.
  EXPECT_EQ(KeyText(KeyOf(Command::SaveAs)), kSaveAsKey);
  EXPECT_EQ(KeyText(KeyOf(Command::OtherEncoding)), kOtherEncodingKey);
  EXPECT_EQ(KeyText(KeyOf(Command::Renumber)), kRenumberKey);
}

TEST(Keys, OnlyTheExactModifiersGiveACommand) {
  EXPECT_EQ(FindKey('O', true, false, true), nullptr) << "Ctrl+Alt+O";
  EXPECT_EQ(FindKey('O', false, false, false), nullptr) << "O alone is typed";
  EXPECT_EQ(FindKey(kEnterKey, false, false, false), nullptr) << "Enter breaks the line";
  EXPECT_EQ(FindKey(kF6Key, false, true, false), nullptr) << "Shift+F6";
  EXPECT_EQ(FindKey('R', true, true, false), nullptr) << "Ctrl+Shift+R";
  EXPECT_EQ(FindKey(0, false, false, false), nullptr) << "a key no view maps";
  EXPECT_EQ(FindKey('Z', true, false, false), nullptr) << "Ctrl+Z is the focused control's";
  EXPECT_EQ(FindKey(kLeftKey, false, false, false), nullptr) << "Left moves the cursor";
  ASSERT_NE(FindKey('S', true, true, false), nullptr);
  EXPECT_EQ(FindKey('S', true, true, false)->command, Command::SaveAs);
}

TEST(FirstValues, TheAddressIsTheCpuTypesDefault) {
  EXPECT_EQ(kFirstCpuTypeIndex, 1);
  EXPECT_EQ(CpuTypeCaption(kFirstCpuTypeIndex), std::string("Others"));
  EXPECT_EQ(FirstAddress(kFirstCpuTypeIndex), std::string("$10000"));
  const struct {
    int index;
    const char* caption;
    const char* address;
  } types[] = {{0, "H8/3664", "$4000"}, {1, "Others", "$10000"}};
  for (const auto& type : types) {
    EXPECT_EQ(CpuTypeCaption(type.index), std::string(type.caption));
    EXPECT_EQ(FirstAddress(type.index), std::string(type.address));
  }
}

TEST(Texts, CaptionsTitleAndFonts) {
  EXPECT_EQ(WindowTitle(), std::string("Tobrin ver") + kApplicationVersion);
  EXPECT_EQ(std::string(kConvertCaption), "convert");
  EXPECT_EQ(std::string(kOpenCaption), "open");
  EXPECT_EQ(std::string(kCpuTypeCaption), "CPU type");
  EXPECT_EQ(std::string(kAddressCaption), "Dest addr:");
  EXPECT_EQ(kFormFont.face, "ＭＳ Ｐゴシック");
  EXPECT_EQ(kFormFont.pixelSize, 12);
  EXPECT_FALSE(kFormFont.fixedPitch);
  EXPECT_EQ(kPaneFont.face, "Terminal");
  EXPECT_EQ(kPaneFont.pixelSize, 13);
  EXPECT_TRUE(kPaneFont.fixedPitch);
  // The IPA fonts stand in where the design's are missing (a Linux system,
  // Wine).
  EXPECT_EQ(kFormFont.standIns.back(), "IPAPGothic");
  EXPECT_NE(std::find(kPaneFont.standIns.begin(), kPaneFont.standIns.end(), "IPAGothic"),
            kPaneFont.standIns.end());
}

TEST(Tips, ARowShowsItsLongerTextOrItself) {
  EXPECT_EQ(ReportRowTip(ReportLine("prog.mot: 12 bytes written", "/home/user/prog.mot: 12 bytes written")),
            "/home/user/prog.mot: 12 bytes written");
  EXPECT_EQ(ReportRowTip(ReportLine("row 3, line 15: warning")), "row 3, line 15: warning");
  EXPECT_EQ(AddressTip(), AddressHint());
  EXPECT_NE(AddressTip().find("$4000"), std::string::npos);
}

TEST(Menus, EveryCommandButSwitchingSidesIsInSightWithItsKey) {
  std::set<Command> listed;
  for (const MenuDesign& menu : kMenus) {
    for (const MenuItem& item : menu.items) {
      if (item.text != nullptr) {
        EXPECT_TRUE(listed.insert(item.command).second) << item.text << " twice";
      }
    }
  }
  for (int value = 0; value <= static_cast<int>(Command::RecentFiles); ++value) {
    const auto command = static_cast<Command>(value);
    EXPECT_EQ(listed.count(command), command == Command::OtherSide ? 0U : 1U) << value;
  }
  EXPECT_EQ(MenuKeyText(Command::Undo), "Ctrl+Z");
  EXPECT_EQ(MenuKeyText(Command::Close), "Alt+F4");
  EXPECT_EQ(MenuKeyText(Command::ConvertTo), "");
}

}  // namespace
}  // namespace tobrin::ui::design
