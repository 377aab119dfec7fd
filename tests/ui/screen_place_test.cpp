// The window at start: within the screen that shows it, at its least size
// at the smallest.

#include "ui/screen_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace tobrin {
namespace {

using ui::design::Rect;

// The lower bound on the placed size. It wins over the area: on a 600x400 area the expected window
// is still 611x450, so it overhangs.
constexpr ui::design::Size kLeast{611, 450};

TEST(PlaceOnScreen, KeepsTheWindowWithinTheArea) {
  // A laptop's 1366x768 with a 40-pixel taskbar at the bottom.
  const Rect laptop{0, 0, 1366, 728};
  // Rects are x, y, width, height. Moving in keeps the size: 900 + 611 passes 1366, so x becomes
  // 1366 - 611 = 755, and y becomes 728 - 450 = 278.
  const struct {
    const char* name;
    Rect window;
    // Need not start at 0,0: with the area's left edge at 60, a window at x 0 moves to 60.
    Rect area;
    Rect placed;
  } cases[] = {
      {"fits: left as it is", {200, 107, 611, 450}, laptop, {200, 107, 611, 450}},
      {"too far right and down: moved in", {900, 500, 611, 450}, laptop, {755, 278, 611, 450}},
      {"above and left of the area: moved in", {-50, -20, 611, 450}, laptop, {0, 0, 611, 450}},
      {"larger than the area: shrunk to it", {200, 107, 1108, 834}, laptop, {200, 0, 1108, 728}},
      {"wider and higher: the whole area", {200, 107, 1500, 900}, laptop, {0, 0, 1366, 728}},
      {"a screen smaller than the least size: the least, at its corner", {200, 107, 1108, 834},
       {0, 0, 600, 400}, {0, 0, 611, 450}},
      {"a second screen to the right", {1500, 107, 1108, 834}, {1366, 0, 1024, 700}, {1366, 0, 1024, 700}},
      {"a taskbar on the left", {0, 107, 611, 450}, {60, 0, 1306, 768}, {60, 107, 611, 450}},
      {"below the least in the settings: the least", {200, 107, 300, 200}, laptop, {200, 107, 611, 450}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::PlaceOnScreen(c.window, c.area, kLeast), c.placed);
  }
}

TEST(ScreenHolding, IsTheOneShowingMostOfTheWindowElseThePrimary) {
  // Side by side, so width decides: a window at x 1200 has 166 pixels on the first and 445 on the
  // second.
  const std::vector<Rect> areas = {{0, 0, 1366, 728}, {1366, 0, 1920, 1040}, {-1024, 0, 1024, 768}};
  const struct {
    const char* name;
    Rect window;
    // Index into areas.
    std::size_t screen;
  } cases[] = {
      {"within the first", {200, 107, 611, 450}, 0},
      {"mostly on the second", {1200, 100, 611, 450}, 1},
      {"mostly on the first", {1000, 100, 611, 450}, 0},
      {"on the one to the left", {-900, 100, 611, 450}, 2},
      {"on none: the primary", {5000, 5000, 611, 450}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The primary is 1 here, so falling back to it differs from merely returning the first index.
    EXPECT_EQ(ui::ScreenHolding(c.window, areas, 1), c.screen);
  }
  // The result is then no valid index into the empty list.
  EXPECT_EQ(ui::ScreenHolding({0, 0, 10, 10}, {}, 0), 0u) << "no screens known: the primary";
}

}  // namespace
}  // namespace tobrin
