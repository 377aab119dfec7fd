#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/cpu_profile.h"
#include "i18n/translate.h"
#include "ui/form_view.h"
#include "ui/window_usage.h"

// The main window's design, without a toolkit: its title, captions, first
// values, fonts, every control's place as the window is sized and the split
// between pane and report is dragged, its keys and its tooltips. The Qt view
// (ui/Unit1.cpp) and the Win32 view (ui/windows/Unit1.cpp) both draw from it,
// so that the two windows cannot drift apart.
//
// Lengths are pixels at 96 per inch, which the Win32 view scales to the
// screen; the client area is the window without its frame.
namespace tobrin::ui::design {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  constexpr int right() const { return left + width; }   // one past the last column
  constexpr int bottom() const { return top + height; }  // one past the last row
  bool operator==(const Rect&) const = default;
};

// The window's caption: "Tobrin ver" and the version.
std::string WindowTitle();
// What --help shows (ui/window_usage.h), untranslated.
inline constexpr const char* kHelpText = kWindowUsage;

// The controls' captions. The CPU types' options are named as CpuTraits
// names them.
inline constexpr char kConvertCaption[] = "convert";
inline constexpr char kOpenCaption[] = "open";
inline constexpr char kCpuTypeCaption[] = "CPU type";
inline constexpr char kAddressCaption[] = "Dest addr:";
inline constexpr int kCpuTypeCount = 2;
const char* CpuTypeCaption(int index);

// The CPU type selected at the start ("Others"), and the address field's
// first text for a CPU type: its default address as CpuTraits writes it.
inline constexpr int kFirstCpuTypeIndex = 1;
const char* FirstAddress(int cpuTypeIndex);

// A font of the design. face is the design's; where the system lacks it,
// the first of standIns it has stands in, at the same pixel height.
struct FontDesign {
  std::string_view face;
  int pixelSize;
  bool fixedPitch;
  std::span<const std::string_view> standIns;
  // False for a face Windows has but cannot show Japanese with (a raster
  // font of the OEM code page): Windows goes to the stand-ins at once.
  bool faceOnWindows;
};
// Every control but the pane.
extern const FontDesign kFormFont;
// The pane: fixed pitch, so that the program's columns line up.
extern const FontDesign kPaneFont;

// Where the window opens on the screen, and its client area then: the
// design's 595 by 348 (an outer frame of about 603 by 375), with the report
// list's room added below the pane. The start size is the least size.
inline constexpr Point kStartPosition{200, 107};
// A report row: a line of the form's font beside a 16-pixel icon of its
// kind. The report's least height shows five rows and a horizontal scroll
// bar (17 pixels) inside the list's frame (2 on each side); the pane keeps
// as much.
inline constexpr int kReportIconSize = 16;
inline constexpr int kReportRowHeight = 18;
inline constexpr int kReportLeastRows = 5;
inline constexpr int kReportLeastHeight = kReportLeastRows * kReportRowHeight + 17 + 2 * 2;
inline constexpr int kSplitGap = 7;            // between pane and report: the bar dragged
inline constexpr Size kStartSize{595, 348 + kReportLeastHeight + kSplitGap};

// The address label's width for a text the toolkit measured as measured
// pixels wide: the design's, or more where a stand-in font draws it wider.
int AddressLabelWidth(int measured);
// The least client size, which the start size is unless the address label
// pushes the row of controls wider.
Size LeastSize(int labelWidth);

// How the pane and the report share the height between the file-name field
// and the row of controls. One side has the room (what the window gains or
// loses); the other keeps fixedHeight, each side at least
// kReportLeastHeight high. The report has the room while the pane is empty
// (after a conversion), the pane while it holds a text.
struct Split {
  bool reportHasRoom = false;
  int fixedHeight = kReportLeastHeight;
  bool operator==(const Split&) const = default;
};

// The height pane and report share (the bar between them left out) in a
// client area of height clientHeight, never below the least size's.
int SharedHeight(int clientHeight);
// The split after the bar's top was dragged to barTop (client pixels) in a
// client area of height clientHeight: the pane reaches down to the bar,
// each side keeping its least height.
Split DraggedSplit(const Split& split, int clientHeight, int barTop);

// Every control's place in the client area.
struct Places {
  Rect fileName;       // Edit1
  Rect pane;           // Memo1
  Rect report;         // the report list
  Rect cpuType;        // RadioGroup1, the group's frame
  Rect cpuOptions[kCpuTypeCount];  // its options, where the toolkit has no group that places them
  Rect addressLabel;   // Label1
  Rect address;        // Edit2
  Rect convert;        // Button1
  Rect open;           // Button2
  // The pane, the bar and the report together: where a toolkit's splitter
  // goes.
  constexpr Rect split() const { return {pane.left, pane.top, pane.width, report.bottom() - pane.top}; }
};

// The places in a client area of size client (taken as the least size
// where smaller). At the start size every control is at the design's
// place; what the window gains goes to the side of the split with the room,
// the row of controls keeps to the bottom, the buttons to the right, and
// the file-name field, the pane and the report take the added width.
Places LayOut(Size client, const Split& split, int labelWidth);

// The report list scrolls sideways this far past the end of its widest
// row; a row's tooltip is at most as wide as the pane at the start.
inline constexpr int kReportRowMargin = 8;
inline constexpr int kReportTipWidth = 560;

// The commands of the window's menu and keys.
enum class Command {
  Open,           // as open is pressed
  Convert,        // as convert is pressed, when it can be
  Save,           // the pane into its file
  SaveAs,         // the pane into a file chosen in a save dialog
  OtherEncoding,  // the file read again in the other encoding
  OtherSide,      // the focus between the pane and the report list
  Renumber,       // the pane's lines renumbered, their references following
  Close,          // the window closed, as its close button does
  Undo,           // the pane's own editing commands, on the pane
  Redo,
  Cut,
  Copy,
  Paste,
  Find,            // the find bar or dialog, for a text in the pane
  FindNext,        // the next place of the text last looked for
  FindPrevious,    // the place before
  Replace,         // find, and replace what was found
  GoTo,            // the cursor to a BASIC line number, or to a row
  FollowReference, // the cursor to the line the reference under it names
  GoBack,          // back to where the cursor was before it followed one
  ConvertTo,       // convert into a .mot file chosen in a save dialog
  Check,           // the conversion's warnings, without writing a file
  Keys,            // a box listing every key
  Manual,          // the manual, in the system's viewer
  About,           // the name, version and licence
  RecentFiles,     // the submenu of the files opened last, each opened as open does
};

// A key that is no letter; letters are their capital, 'A' to 'Z'.
inline constexpr int kEnterKey = 0x100;  // Return, and Enter on the keypad
inline constexpr int kF1Key = 0x101;     // F1 to F12 follow each other
inline constexpr int kF3Key = kF1Key + 2;
inline constexpr int kF6Key = kF1Key + 5;
inline constexpr int kF7Key = kF1Key + 6;
inline constexpr int kF12Key = kF1Key + 11;
inline constexpr int kLeftKey = 0x120;  // the arrow key

// A key of the window: the key, and the modifiers held with it. A key the
// pane has of its own (undo, cut, ...) is named in the menu and left to the
// control that has the focus: the window binds none of them.
struct KeyDesign {
  Command command;
  int key;
  bool control;
  bool shift;
  bool alt = false;
  bool paneOwn = false;
};

// Every key of the window, one a row; each view maps them to its own key codes.
inline constexpr KeyDesign kKeys[] = {
    {Command::Open, 'O', true, false},
    {Command::Convert, kEnterKey, true, false},
    {Command::Save, 'S', true, false},
    {Command::SaveAs, 'S', true, true},
    {Command::OtherEncoding, 'O', true, true},
    {Command::OtherSide, kF6Key, false, false},
    {Command::Renumber, 'R', true, false},
    {Command::Undo, 'Z', true, false, false, true},
    {Command::Redo, 'Y', true, false, false, true},
    {Command::Cut, 'X', true, false, false, true},
    {Command::Copy, 'C', true, false, false, true},
    {Command::Paste, 'V', true, false, false, true},
    {Command::Find, 'F', true, false},
    {Command::FindNext, kF3Key, false, false},
    {Command::FindPrevious, kF3Key, false, true},
    {Command::Replace, 'H', true, false},
    {Command::GoTo, 'G', true, false},
    {Command::FollowReference, kF12Key, false, false},
    {Command::GoBack, kLeftKey, false, false, true},
    {Command::Check, kF7Key, false, false},
    {Command::Keys, kF1Key, false, false},
};

// The window's own key's row that key with exactly these modifiers gives;
// null when none (the pane's own keys among them).
const KeyDesign* FindKey(int key, bool control, bool shift, bool alt);
// The key as the texts name it: "Ctrl+Shift+O", "Ctrl+Enter", "F6",
// "Alt+Left".
std::string KeyText(const KeyDesign& key);
// The key of command; null for a command with none (chosen in the menu).
const KeyDesign* FindKeyOf(Command command);
// The key of a command that has one.
const KeyDesign& KeyOf(Command command);
// The key a menu item shows: its key's text, "Alt+F4" for closing (the
// system's key), empty for none.
std::string MenuKeyText(Command command);

// The menu bar, above the design's controls. An item's text is an English
// msgid (the catalogs translate it; & marks its access key). The recent
// files' item is a submenu the views fill from the settings.
struct MenuItem {
  Command command;
  const char* text;  // null: a separator
};
inline constexpr MenuItem kSeparator{Command::Close, nullptr};
inline constexpr std::size_t kRecentFileCount = 8;

struct MenuDesign {
  const char* title;
  std::span<const MenuItem> items;
};

// The texts below are translated where the views show them.
using i18n::N_;
inline constexpr MenuItem kFileMenu[] = {
    {Command::Open, N_("&Open...")},
    {Command::Save, N_("&Save")},
    {Command::SaveAs, N_("Save &As...")},
    {Command::OtherEncoding, N_("Read Again in the Other &Encoding")},
    {Command::RecentFiles, N_("&Recent Files")},
    kSeparator,
    {Command::Close, N_("&Close")},
};
inline constexpr MenuItem kEditMenu[] = {
    {Command::Undo, N_("&Undo")},
    {Command::Redo, N_("&Redo")},
    kSeparator,
    {Command::Cut, N_("Cu&t")},
    {Command::Copy, N_("&Copy")},
    {Command::Paste, N_("&Paste")},
    kSeparator,
    {Command::Find, N_("&Find...")},
    {Command::FindNext, N_("Find &Next")},
    {Command::FindPrevious, N_("Find Pre&vious")},
    {Command::Replace, N_("R&eplace...")},
    {Command::GoTo, N_("&Go To...")},
    {Command::FollowReference, N_("F&ollow Reference")},
    {Command::GoBack, N_("Go &Back")},
};
inline constexpr MenuItem kProgramMenu[] = {
    {Command::Convert, N_("&Convert")},
    {Command::ConvertTo, N_("Convert &To...")},
    {Command::Renumber, N_("&Renumber...")},
    {Command::Check, N_("C&heck")},
};
inline constexpr MenuItem kHelpMenu[] = {
    {Command::Keys, N_("&Keys")},
    {Command::Manual, N_("&Manual")},
    {Command::About, N_("&About Tobrin")},
};
inline constexpr MenuDesign kMenus[] = {
    {N_("&File"), kFileMenu},
    {N_("&Edit"), kEditMenu},
    {N_("&Program"), kProgramMenu},
    {N_("&Help"), kHelpMenu},
};

// The tooltip of a report row: the longer text the row carries, or the
// row's own text.
const std::string& ReportRowTip(const ReportLine& line);
// The address field's tooltip: the forms an address takes, translated.
std::string AddressTip();

}  // namespace tobrin::ui::design
