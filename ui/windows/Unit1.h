#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ui/form_design.h"
#include "ui/form_logic.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"
#include "ui/pane_navigation.h"
#include "ui/settings_store.h"

// The main window over Win32's own controls: open a program text, edit it,
// choose the CPU type and the address, convert. What the commands decide is
// the window's logic (ui/form_logic.h), shared with the Qt window; this shows
// it. Every text crosses into Windows through the wide (UTF-16) calls.
class TForm1 : private tobrin::ui::FormView {
 public:
  // Creates the window and its controls, not yet shown; settings, when
  // given, keeps the CPU type, the address, the size and the split between
  // runs. Null when Windows refuses; GetLastError says why.
  static TForm1* Create(HINSTANCE instance, tobrin::ui::SettingsStore* settings = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return window_; }

  HWND Button1 = nullptr;  // convert
  HWND Button2 = nullptr;  // open
  HWND Memo1 = nullptr;
  tobrin::ui::OpenDialog* OpenDialog1 = nullptr;  // the logic's settings, which the system's dialog shows
  HWND Edit1 = nullptr;  // two purposes: the opened file, and after a conversion its outcome
  HWND Edit2 = nullptr;  // the destination address
  HWND Label1 = nullptr;
  HWND RadioGroup1 = nullptr;  // the CPU type: the group's frame; its options below
  HWND RadioButtons[tobrin::ui::design::kCpuTypeCount] = {};  // "H8/3664", "Others"
  HWND ReportList = nullptr;   // what the last command has to tell, one line a row

  void Button2Click(HWND Sender);
  void Button1Click(HWND Sender);
  void RadioGroup1Click(HWND Sender);

  // Opens a file named from outside the window (the command line, a drop)
  // as if it had been chosen in the open dialog. Only the first of several
  // is opened; ReportList says so. UTF-8.
  void OpenFiles(const std::vector<std::string>& paths);

  // The window's keys, for the message loop to try before the dialog keys
  // (Tab, arrows) and before the message is dispatched: true when msg was
  // taken here.
  bool TakeKey(const MSG& msg);

 private:
  TForm1(HWND window, tobrin::ui::SettingsStore* settings);
  // The size and split the settings keep.
  void RestoreLook();
  void RememberLook();
  // Moves and shrinks the window, frame included, into the work area of the
  // monitor that shows it (the primary when none does), down to its least
  // size.
  void KeepOnScreen();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls(HINSTANCE instance);
  // Memo1: a rich edit control holding plain text.
  void CreatePane(HINSTANCE instance);
  void LayOutControls();
  // The window's frame at the least client size.
  RECT LeastFrame() const;
  // What a key of the design does.
  void RunCommand(tobrin::ui::design::Command command);
  void Command(int id, int code);
  void FilesDropped(HDROP drop);
  // Runs a step of the view outside the logic: a failure shows the error box.
  template <typename Step>
  void Guard(const Step& step);
  // A length of the design (96 pixels per inch) on this screen.
  int Scaled(int length) const;
  void SelectRadio(int index);

  // The view the logic talks to.
  tobrin::ui::MessageAnswer ShowMessage(const std::string& text, tobrin::ui::MessageButtons buttons,
                                        tobrin::ui::MessageAnswer defaultAnswer) override;
  void ShowErrorBox(const std::string& text) override;
  bool ExecuteOpenDialog(tobrin::ui::OpenDialog& dialog) override;
  bool ExecuteSaveDialog(std::string& fileName, tobrin::ui::SaveKind kind) override;
  void LoadPane(std::u16string text, std::size_t lineBreaks) override;
  std::unique_ptr<tobrin::ui::PanePieces> ReadPane() override;
  void ClearPane() override;
  bool PaneModified() override;
  void SetPaneModified(bool modified) override;
  void SelectPaneRow(std::size_t row) override;
  void SetEdit1Text(const std::string& text) override;
  std::string Edit2Text() override;
  void SetEdit2Text(const std::string& text) override;
  void FocusEdit2() override;
  int RadioGroup1Index() override;
  void SetRadioGroup1Index(int index) override;
  void SetButton1Enabled(bool enabled) override;
  void SetReportLines(const std::vector<tobrin::ui::ReportLine>& lines) override;
  void GiveReportRoom(bool toReport) override;
  bool AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) override;
  void EditPane(std::u16string text) override;
  // The bar between the pane and the report list, in client pixels.
  RECT SplitterBar() const;
  // Follows a drag of the bar to the client position y.
  void DragSplitterTo(int y);
  // Goes to the row the report's selected row names.
  void ActivateReportRow();
  // The report list's rows, each drawn with the icon of its kind.
  void MeasureReportRow(MEASUREITEMSTRUCT& item) const;
  void DrawReportRow(const DRAWITEMSTRUCT& item) const;
  // The tooltip's text: the whole of the report row under the mouse, if any.
  void ShowTipOfRowUnderMouse();
  // The pane's row marked by SelectPaneRow (its first character), drawn
  // over the pane's own painting; -1 for none.
  void DrawPaneMark() const;
  void Unmark();
  static LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR form);
  // The mouse moved over the report list, at a point of its client area:
  // the tooltip shows the whole of the row under it.
  void ReportHover(LPARAM point);
  static LRESULT CALLBACK ReportListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR form);

  HWND window_;
  int dpi_ = 96;
  HFONT font_ = nullptr;      // every control but the pane
  HFONT paneFont_ = nullptr;  // the pane: fixed pitch
  int labelWidth_ = tobrin::ui::design::AddressLabelWidth(0);
  int radioIndex_ = tobrin::ui::design::kFirstCpuTypeIndex;  // the selection the group last told
  HWND focus_ = nullptr;      // the control to focus again when the window is activated
  std::vector<std::string> dropped_;  // opened once the drop has ended
  tobrin::ui::design::Split split_;  // how the pane and the report share the height
  HWND reportTip_ = nullptr;               // the report rows' tooltip
  std::vector<std::wstring> reportTips_;  // each row's whole text, or its longer one
  std::vector<std::wstring> reportRows_;  // each row's text, as drawn
  std::vector<tobrin::ui::ReportKind> reportKinds_;  // each row's kind, which its icon shows
  HICON reportIcons_[3] = {};             // information, warning, error
  bool ownIcons_[3] = {};                 // loaded for this window, destroyed with it
  LONG paneMark_ = -1;                    // where the marked row starts in the pane
  int paneLineHeight_ = 16;               // a line of the pane, in pixels
  std::wstring shownTip_;                 // what the tooltip shows now
  LRESULT hoveredRow_ = -1;
  bool dragging_ = false;  // the splitter bar is being dragged
  int dragOffset_ = 0;     // where in the bar the drag took it
  tobrin::ui::SettingsStore* settings_;
  tobrin::ui::FormLogic logic_;

  // Find, go to, follow a reference: the system's find and replace
  // dialogs, modeless, telling the window through FINDMSGSTRING.
 public:
  // A message for the open find dialog, for the message loop to try before
  // the window's own: true when it took msg.
  bool TakeFindDialogMessage(MSG& msg);

 private:
  std::pair<tobrin::ui::PanePlace, tobrin::ui::PanePlace> PaneSelection() override;
  tobrin::ui::PanePlace PaneCursor() override;
  void SelectPaneRange(tobrin::ui::PanePlace start, tobrin::ui::PanePlace end) override;
  void ReplacePaneRange(tobrin::ui::PanePlace start, tobrin::ui::PanePlace end, std::u16string text) override;
  void ShowFindDialog(bool replace, const tobrin::ui::FindRequest& request) override;
  bool AskGoTo(std::string& answer) override;
  // The edit control's offset of a place, and the place of an offset.
  LRESULT PaneOffset(tobrin::ui::PanePlace place) const;
  tobrin::ui::PanePlace PanePlaceAt(LRESULT offset) const;
  // What the find dialog told the window (FINDMSGSTRING).
  void FindDialogTold(const FINDREPLACEW& told);
  // The status line below the design's controls (ui/status_line.h), told
  // anew a few times a second: the edit control tells no cursor moves.
  void CreateStatusLine(HINSTANCE instance);
  void UpdateStatus();

  tobrin::ui::PaneNavigation navigation_{*this};
  HWND findDialog_ = nullptr;  // open: the find or the replace dialog
  bool findReplaces_ = false;  // it is the replace dialog
  FINDREPLACEW find_{};        // the dialog's, for as long as it is open
  wchar_t findWhat_[256] = {};
  wchar_t replaceWith_[256] = {};
  HWND statusLine_ = nullptr;
  std::wstring statusShown_;
  // The menu bar from the design; recentFiles gets File > Recent Files.
  static HMENU CreateMenuBar(HMENU& recentFiles);
  // A menu about to open: what cannot run now greyed, the recent files
  // listed anew.
  void UpdateMenu(HMENU menu);
  // A menu item was chosen.
  void MenuChosen(int id);
  // Help > Manual: the manual beside the program, in the system's viewer.
  void ShowManual();
  HMENU recentFiles_ = nullptr;
  bool altGaveCommand_ = false;  // Alt is down, and gave a command with a key
};

// The one main window; the owner of every message box.
extern TForm1* Form1;
