#include "ui/screen_place.h"

#include <algorithm>

namespace tobrin::ui {

namespace {

long long Overlap(const design::Rect& a, const design::Rect& b) {
  const long long width = std::max(0, std::min(a.right(), b.right()) - std::max(a.left, b.left));
  const long long height = std::max(0, std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top));
  return width * height;
}

// One side: the length kept within room, at least least, then the start
// moved in; what does not fit starts where the room starts.
void Fit(int& start, int& length, int roomStart, int roomLength, int least) {
  length = std::max(std::min(length, roomLength), least);
  start = std::clamp(start, roomStart, std::max(roomStart, roomStart + roomLength - length));
}

}  // namespace

std::size_t ScreenHolding(const design::Rect& window, std::span<const design::Rect> areas,
                          std::size_t primary) {
  std::size_t best = primary;
  long long most = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (const long long overlap = Overlap(window, areas[i]); overlap > most) {
      most = overlap;
      best = i;
    }
  }
  return best;
}

design::Rect PlaceOnScreen(const design::Rect& window, const design::Rect& area, design::Size least) {
  design::Rect placed = window;
  Fit(placed.left, placed.width, area.left, area.width, least.width);
  Fit(placed.top, placed.height, area.top, area.height, least.height);
  return placed;
}

}  // namespace tobrin::ui
