#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/form_design.h"
#include "ui/form_view.h"

// The status line below the window's controls: where the cursor is (row,
// column, the BASIC line number of its row), the file and whether it holds
// edits not saved, and what the next conversion does. The window grows by
// its height: the design's controls keep their places above it.
namespace tobrin::ui {

class FormLogic;

inline constexpr int kStatusHeight = 18;  // pixels at 96 per inch

// The client area the design's layout (design::LayOut) gets: the window's
// without the status line.
inline design::Size WithoutStatus(design::Size client) { return {client.width, client.height - kStatusHeight}; }
inline design::Size WithStatus(design::Size client) { return {client.width, client.height + kStatusHeight}; }
// The status line's place in a client area of size client: its bottom.
design::Rect StatusPlace(design::Size client);

// What the status line tells.
struct StatusFacts {
  PanePlace cursor;           // the cursor's row and column (from 0)
  std::u16string_view row;    // the text of the cursor's row
  std::string fileName;       // the file the pane holds (a path; its name is shown); empty: none
  bool modified = false;      // edits not saved
  std::string outFileName;    // the .mot the next conversion writes; empty: none
  int cpuTypeIndex = 0;       // as RadioGroup1 counts
  std::string address;        // as typed
};

// The status line's text, translated, one line: "row 3, column 5 | line 100 |
// prog.bas, edited | converts to prog.mot, H8/3664 at $4000". A column is
// counted from 1, in characters of the row's UTF-16 units.
std::string StatusText(const StatusFacts& facts);

// The facts as the logic and the view hold them, the cursor's row given by
// the view (the toolkit has it at hand: no read of the whole pane).
std::string StatusText(const FormLogic& logic, FormView& view, std::u16string_view row);

}  // namespace tobrin::ui
