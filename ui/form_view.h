#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tobrin/version.h"

// What the window's logic (ui/form_logic.h) needs of a toolkit: the main
// window's controls and boxes, without any toolkit's types. Each front end of
// the window (Qt, Win32) implements FormView over its own controls; the logic
// decides, the view shows.
//
// Texts are UTF-8, except that a file name in them is the platform's
// file-name bytes, which need not be UTF-8 (on Linux): a view shows a byte
// that is not UTF-8 as it shows it in a file name. The pane's text is
// UTF-16, as both toolkits hold it.
namespace tobrin::ui {

class OpenDialog;

// The application title: the caption of every message box and error box.
inline constexpr char kApplicationTitle[] = "Tobrin";
// The version that --version prints, as the window's caption names it: the
// project's (CMake's project()).
inline constexpr const char* kApplicationVersion = tobrin::kVersion;

// The key that reads the open file again in the other encoding
// (FormLogic::ReopenInOtherEncoding), as the report names it: the same in
// every view.
inline constexpr char kOtherEncodingKey[] = "Ctrl+Shift+O";
// The key of Save As (FormLogic::SaveAs), as the questions name it.
inline constexpr char kSaveAsKey[] = "Ctrl+Shift+S";
// The key of renumbering the pane (FormLogic::Renumber).
inline constexpr char kRenumberKey[] = "Ctrl+R";

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The first button of buttons: OK or Yes.
constexpr MessageAnswer FirstAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel ? MessageAnswer::Ok
                                                                              : MessageAnswer::Yes;
}

// What a save dialog saves: the program text, or a conversion's S-record
// file. Each offers its own file types.
enum class SaveKind { ProgramText, SRecord };
// The file types a save dialog of kind offers, as OpenDialog::Filter writes
// them; the first is chosen.
const char* SaveFilter(SaveKind kind);
// The program text's file types, which the open dialog offers too.
inline constexpr char kProgramTextFilter[] =
    "BASICﾃｷｽﾄ(*.txt,*.rkn,*.bas)|*.txt;*.rkn;*.bas|すべてのファイル(*.*)|*.*";
inline constexpr char kSRecordFilter[] = "S-record (*.mot)|*.mot|All files (*.*)|*.*";
// What a report row tells, which its icon shows: news, a warning, or a
// failure or refusal.
enum class ReportKind { Information, Warning, Error };

// A row of the report list: its text, the longer text its tooltip shows
// (empty: the text itself), the pane row it names (0: none), which
// activating it goes to, and its kind.
struct ReportLine {
  std::string text;
  std::string toolTip;
  std::size_t row = 0;
  ReportKind kind = ReportKind::Information;

  ReportLine(std::string text_, std::string toolTip_ = {}, std::size_t row_ = 0,
             ReportKind kind_ = ReportKind::Information)
      : text(std::move(text_)), toolTip(std::move(toolTip_)), row(row_), kind(kind_) {}
  bool operator==(const ReportLine&) const = default;
};

// The pane's text read back, a piece at a time, first to last: a block, a
// line, or the whole text, as the toolkit holds it. The end of a piece is a
// line break; a piece may hold more of them (CR LF, CR, LF).
class PanePieces {
 public:
  virtual ~PanePieces() = default;
  // The next piece, valid until the next call; nothing after the last. An
  // empty pane is one empty piece (or none).
  virtual std::optional<std::u16string_view> Next() = 0;
};

// A place in the pane: the row counted from 1, the column in UTF-16 units
// from the row's start, as ReadPane hands the row back.
struct PanePlace {
  std::size_t row = 1;
  std::size_t column = 0;
  auto operator<=>(const PanePlace&) const = default;
};

// What the find (and replace) dialog holds: the text looked for, its
// replacement, and the options.
struct FindRequest {
  std::u16string pattern;
  std::u16string replacement;
  bool matchCase = false;
  bool wholeWord = false;
  bool operator==(const FindRequest&) const = default;
};
// A button of that dialog: find the next, the previous, replace the match
// selected (then find the next), replace every match.
enum class FindAction { Next, Previous, Replace, ReplaceAll };

class FormView {
 public:
  virtual ~FormView() = default;

  // A modal box owned by the main window: caption "Tobrin", no icon, the
  // buttons given, defaultAnswer's button the default (Enter presses it).
  // Cancel, Escape and the close button all answer Cancel; with Yes and No
  // alone, Escape answers No.
  virtual MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                                    MessageAnswer defaultAnswer) = 0;
  // The same with OK (or Yes) the default.
  MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons) {
    return ShowMessage(text, buttons, FirstAnswer(buttons));
  }
  // The standard error box: the text (its full stop included), caption
  // "Tobrin", a stop icon, OK.
  virtual void ShowErrorBox(const std::string& text) = 0;
  // OpenDialog1: shows the file-open dialog with dialog's filter entries,
  // the entry FilterIndex chosen and FileName pre-filled (its folder
  // opened). On OK stores the chosen file and filter entry in dialog and
  // returns true; Cancel changes nothing.
  virtual bool ExecuteOpenDialog(OpenDialog& dialog) = 0;
  // A save dialog asking where to write a file of kind (its file types
  // offered), fileName proposed (its folder opened). On OK stores the chosen
  // name and returns true.
  virtual bool ExecuteSaveDialog(std::string& fileName, SaveKind kind) = 0;

  // Memo1: replaces the pane's text with text, whose rows are separated by
  // u'\n' (lineBreaks of them), and shows its start.
  virtual void LoadPane(std::u16string text, std::size_t lineBreaks) = 0;
  // Memo1: the pane's text as it stands, the user's edits included. The pane
  // must not change while the reader is in use.
  virtual std::unique_ptr<PanePieces> ReadPane() = 0;
  virtual void ClearPane() = 0;
  // Whether the user edited the pane since it was loaded, cleared or
  // marked unmodified.
  virtual bool PaneModified() = 0;
  virtual void SetPaneModified(bool modified) = 0;
  // Puts the cursor at the start of the pane's row (counted from 1), the row
  // marked (not selected: the next key typed does not replace it) and
  // scrolled into view, and the focus in the pane.
  virtual void SelectPaneRow(std::size_t row) = 0;

  // Edit1: the opened file's name, later the outcome.
  virtual void SetEdit1Text(const std::string& text) = 0;
  // Edit2: the destination address.
  virtual std::string Edit2Text() = 0;
  virtual void SetEdit2Text(const std::string& text) = 0;
  virtual void FocusEdit2() = 0;
  // RadioGroup1: the selected CPU type, 0 for "H8/3664", 1 for "Others".
  virtual int RadioGroup1Index() = 0;
  // Selects a CPU type without the handler of a click (the address stays).
  virtual void SetRadioGroup1Index(int index) = 0;
  // Button1, convert.
  virtual void SetButton1Enabled(bool enabled) = 0;
  // The report list below the pane: replaces its rows with lines.
  virtual void SetReportLines(const std::vector<ReportLine>& lines) = 0;
  // The renumber dialog: asks the first new line number and the step, and
  // the range of old line numbers renumbered (from, to: empty for the
  // program's ends), the fields holding them as given; OK stores the texts
  // typed and returns true, Cancel (Escape, the close button) returns false.
  virtual bool AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) = 0;
  // Memo1: replaces the pane's text with text (rows separated by u'\n') as
  // one edit, which the pane's undo takes back; the pane is then modified.
  virtual void EditPane(std::u16string text) = 0;
  // How the pane and the report share the window's height: the report gets
  // the room while the pane is empty (true), the pane while it holds a text.
  virtual void GiveReportRoom(bool toReport) = 0;

  // Find, go to and follow a reference (ui/pane_navigation.h).
  // The pane's selection, start before end (equal where none); and the
  // cursor's place, one of them.
  virtual std::pair<PanePlace, PanePlace> PaneSelection() = 0;
  virtual PanePlace PaneCursor() = 0;
  // Selects the pane's text from start to end (the cursor at end), scrolled
  // into view, the focus in the pane. A place beyond a row's end or the
  // text's is taken as that end.
  virtual void SelectPaneRange(PanePlace start, PanePlace end) = 0;
  // Replaces the pane's text from start to end with text (rows separated by
  // u'\n') as one edit, which the pane's undo takes back; the pane is then
  // modified, the cursor behind the new text.
  virtual void ReplacePaneRange(PanePlace start, PanePlace end, std::u16string text) = 0;
  // The find dialog, or with replace the replace dialog, showing request;
  // modeless: its buttons call PaneNavigation::Act. Enter in its find field
  // finds the next, Escape closes it.
  virtual void ShowFindDialog(bool replace, const FindRequest& request) = 0;
  // The go-to dialog, its field holding answer; OK stores the text typed
  // and returns true, Cancel (Escape, the close button) returns false.
  virtual bool AskGoTo(std::string& answer) = 0;
};

}  // namespace tobrin::ui
