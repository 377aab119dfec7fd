#pragma once

#include <cstddef>
#include <span>

#include "ui/form_design.h"

// Where the window goes on the screen at start: its kept size at the
// design's place, moved and shrunk into the screen that shows it, so that
// every control can be reached. Rectangles are the window's outer frame in
// the screen's pixels.
namespace tobrin::ui {

// The available area (taskbars and panels left out) of the screen that
// holds most of window, among areas; the primary's when it is on none.
std::size_t ScreenHolding(const design::Rect& window, std::span<const design::Rect> areas,
                          std::size_t primary);

// window within area: as large as it was, but no larger than the area and
// no smaller than least; moved in as little as it takes. A window larger
// than the area (the least size on a small screen) keeps its top left
// corner at the area's, so that its title bar and first controls show.
design::Rect PlaceOnScreen(const design::Rect& window, const design::Rect& area, design::Size least);

}  // namespace tobrin::ui
