#pragma once

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ui/form_design.h"
#include "ui/form_logic.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"
#include "ui/radio_group.h"
#include "ui/settings_store.h"
#include "ui/pane_widget.h"
#include "ui/pane_navigation.h"

namespace tobrin::ui {
class FindDialog;
}

// The main window in Qt: open a program text, edit it, choose the CPU type
// and the address, convert. What the commands decide is the window's logic
// (ui/form_logic.h); this shows it.
class TForm1 : public QWidget, private tobrin::ui::FormView {
  Q_OBJECT

 public:
  // settings, when given, keeps the CPU type, the address, the size and the
  // split between runs; without it the window starts as designed.
  explicit TForm1(QWidget* parent = nullptr, tobrin::ui::SettingsStore* settings = nullptr);

  QPushButton* Button1;  // convert
  QPushButton* Button2;  // open
  tobrin::ui::PaneWidget* Memo1;
  tobrin::ui::OpenDialog* OpenDialog1;  // the logic's settings, which Qt's dialog shows
  QLineEdit* Edit1;  // two purposes: the opened file, and after a conversion its outcome
  QLineEdit* Edit2;  // the destination address
  QLabel* Label1;
  tobrin::ui::RadioGroup* RadioGroup1;  // the CPU type
  QListWidget* ReportList;  // what the last command has to tell, one line a row
  QSplitter* PaneSplitter;  // the pane above the report list, sharing their height
  QMenuBar* MenuBar;  // above the design's controls, whose client area starts below it
  QMenu* RecentFilesMenu;  // File > Recent Files, filled as it opens

  // The height of the menu bar: where the design's client area starts.
  int ClientTop() const;
  // The menu bar's item of command (the first; the submenu's for Recent Files).
  QAction* MenuAction(tobrin::ui::design::Command command) const;

  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);
  void RadioGroup1Click(QObject* Sender);

  // Replaces the rows of ReportList with lines.
  void ShowReport(const QStringList& lines);
  // The S-record file the next conversion writes (FormLogic::OutFileName).
  std::string OutFileName() const { return logic_.OutFileName(); }

 protected:
  // Closing with edits not saved asks first.
  void closeEvent(QCloseEvent* event) override;
  // Coming back to the window looks at the open file for changes made
  // elsewhere.
  void changeEvent(QEvent* event) override;
  // Every control at the design's place for the new size: what the window
  // gains or loses goes to the side of the splitter that has the room.
  void resizeEvent(QResizeEvent* event) override;
  // Active the first time: kept within the screen again, with the frame the
  // window system has put around it by then.
  bool event(QEvent* event) override;

 public:
  // Opens a file named from outside the window (the command line) as if it
  // had been chosen in the open dialog. Only the first of several is opened;
  // ReportList says so.
  void OpenFiles(const QStringList& paths);

 private:
  void CreateControls();
  void LayOutControls();
  void ConnectHandlers();
  void ConnectKeys();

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

  // What a key or a menu item of the design does.
  void RunCommand(tobrin::ui::design::Command command);
  // The icon of a report row of kind.
  QIcon ReportIcon(tobrin::ui::ReportKind kind) const;
  // The menu bar from the design, each item running its command.
  void CreateMenus();
  // Greys what cannot run now; the recent files listed anew.
  void UpdateMenu(QMenu* menu);
  void FillRecentFiles();
  // Help > Manual: the installed manual, or where to read it.
  void ShowManual();
  // The size and split the settings keep.
  void RestoreLook();
  void RememberLook();
  // Moves and shrinks the window, frame included, into the available area
  // of the screen that shows it (the primary when none does), down to its
  // least size.
  void KeepOnScreen();
  bool shownOnce_ = false;

  tobrin::ui::SettingsStore* settings_;
  tobrin::ui::FormLogic logic_;
  tobrin::ui::design::Split split_;  // how the pane and the report share the height

  // Find, go to, follow a reference.
  void ConnectNavigation();
  std::pair<tobrin::ui::PanePlace, tobrin::ui::PanePlace> PaneSelection() override;
  tobrin::ui::PanePlace PaneCursor() override;
  void SelectPaneRange(tobrin::ui::PanePlace start, tobrin::ui::PanePlace end) override;
  void ReplacePaneRange(tobrin::ui::PanePlace start, tobrin::ui::PanePlace end, std::u16string text) override;
  void ShowFindDialog(bool replace, const tobrin::ui::FindRequest& request) override;
  bool AskGoTo(std::string& answer) override;
  // The status line told what it tells now (ui/status_line.h).
  void UpdateStatus();

 public:
  QLabel* StatusLine = nullptr;  // below the design's controls
  tobrin::ui::FindDialog* FindDialog1 = nullptr;  // made when first asked for

 private:
  tobrin::ui::PaneNavigation navigation_{*this};
};

// The one main window; the owner of every message box.
extern TForm1* Form1;
