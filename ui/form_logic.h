#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_codec.h"
#include "ui/file_watch.h"
#include "ui/form_design.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"
#include "ui/pane_text.h"
#include "ui/settings_store.h"

// The window's module-level variable, as the design names it, shared by
// whichever front end runs: the program text file last opened or saved, which
// FormLogic::OutFileName is derived from. File names are the platform's
// file-name bytes.
extern std::string SourceFileName;

namespace tobrin::ui {

// What the window's commands decide, for every toolkit: the design's three
// handlers and the file named from outside, talking to the controls through
// view. Every handler ends at a failing step with the standard error box, its
// other steps left out; none throws.
class FormLogic {
 public:
  // settings, when given, keeps what the window remembers between runs.
  explicit FormLogic(FormView& view, SettingsStore* settings = nullptr);
  FormLogic(const FormLogic&) = delete;
  FormLogic& operator=(const FormLogic&) = delete;

  // The open dialog's settings, kept for the life of the window; the view
  // shows them.
  OpenDialog OpenDialog1;

  // Open: the open dialog, then the file into the pane.
  void Button2Click();
  // Convert: checks and asks, converts the pane's lines into OutFileName,
  // then shows the outcome and empties the pane.
  void Button1Click();
  // The CPU type was changed: the address field gets its default address.
  void RadioGroup1Click();
  // Opens a file named from outside the window (the command line, a drop)
  // as if it had been chosen in the open dialog. Only the first of several
  // is opened; the report says so.
  void OpenFiles(const std::vector<std::string>& paths);

  // Save (Ctrl+S): writes the pane to the source file as it was read (its
  // encoding, byte order mark and line breaks), through the output policy;
  // a text with no file behind it, or whose file is gone, goes to Save As.
  void Save();
  // Save As (Ctrl+Shift+S): the same into a file chosen in the save dialog,
  // which the window then holds (and its .mot name follows).
  void SaveAs();
  // The window became active again: the source is looked at for changes
  // made by another program.
  void WindowActivated();
  // Restores what the settings keep: the CPU type, the address, the open
  // dialog's folder. At start, before any file is opened.
  void RestoreSettings();
  // Whether the window may close: edits not saved are saved or dropped as
  // the user answers; false when the user cancels.
  bool CanClose();
  // A report row was activated: a row it names is shown in the pane,
  // the source reopened first when the pane no longer holds it.
  void ReportRowActivated(std::size_t index);
  // Reads the source again in the other encoding, which later reopens keep
  // until another file is opened: Shift_JIS and UTF-8 each other's; a UTF-16
  // text's bytes as Shift_JIS, and from there UTF-16 again.
  void ReopenInOtherEncoding();

  // The user changed the pane's text (typing, undo, paste): the report's
  // rows, about the text as it was, get a row above them that says so.
  // The logic's own changes of the pane do not count.
  void PaneEdited();

  // Renumber (Ctrl+R): asks the start and the step, then renumbers the
  // pane's lines, every reference following its line, as one edit; the
  // report lists what was refused or left as written.
  void Renumber();

  // A key's command that needs none of the view's controls (save, save as,
  // renumber, the other encoding): run, and true; false for the others
  // (open, convert, the other side), which the view runs itself.
  bool RunKeyCommand(design::Command command);

  // The S-record file the next conversion writes: the source's name with
  // .mot, beside it, while the pane holds the source. Empty when it holds
  // none (nothing opened, or converted since): convert can be pressed
  // exactly when it is not. A place chosen after a failed write is used for
  // that conversion alone.
  std::string OutFileName() const;

  // The encoding the open file was read in.
  codec::TextEncoding Encoding() const { return read_.encoding; }
  const std::vector<ReportLine>& Report() const { return report_; }

 private:
  // The open command's steps after the dialog; returns the report. Throws.
  // asEdit: the text replaces the pane's as one edit, which its undo takes
  // back (a file read again).
  std::vector<ReportLine> OpenFile(const std::string& path, bool asEdit = false);
  // The report for a file that could not be opened: why, where it helps.
  // With sayWhy, any failure's reason; else only what helps (a file too
  // large for the pane).
  std::vector<ReportLine> OpenFailure(const std::string& path, const std::exception& error,
                                      bool sayWhy);
  // Opens path and returns its report; on failure shows the error box and
  // returns what the report adds about it (often nothing).
  std::vector<ReportLine> OpenOrExplain(const std::string& path, bool& opened, bool sayWhy = false,
                                       bool asEdit = false);
  // Opens path as the open command does, and shows what it reports.
  // sayWhy: a failure's reason replaces the report, whose rows were about the
  // file as it was.
  void Reopen(const std::string& path, bool sayWhy = false);
  // The convert command's steps after the confirmation, from address on:
  // into OutFileName, or, when that cannot be written, where the user
  // chooses instead. Throws.
  void Convert(std::int32_t address, std::vector<ReportLine> report);
  // Converts the pane into destination; the bytes written.
  std::size_t ConvertInto(const std::string& destination, std::int32_t address,
                          std::vector<ReportLine>& report);
  // Saves the pane; false (after the error box) when it could not be.
  bool SaveSource();
  // Why the pane cannot be saved anywhere without loss; nothing when it can.
  std::optional<std::string> SaveRefusal() const;
  // Writes the pane into path in form's encoding and line breaks; the bytes
  // written, and written_ the file it wrote. Throws.
  std::size_t WritePaneTo(const std::string& path, const PaneFile& form);
  // The save command's steps: the source looked at, then saved, or saved
  // elsewhere when it is gone or the save failed.
  bool SaveChecked();
  // Save As's steps; false when the user cancelled or it failed.
  bool SaveSourceAs();
  // The save, then Save As offered when it failed.
  bool SaveOrSaveAs();
  // Looks at the source file as it is now against what the window read
  // (before save, convert, a report row, and on activation). A changed file
  // is read again when the pane holds no edits; with edits, the user
  // chooses. False when the command is to stop.
  enum class Looked { Same, ReadAgain, Stop };
  Looked LookAtSource(bool forCommand);
  // Whether the pane holds text with no file behind it: edits that only
  // the window holds.
  bool PaneHoldsUnfiledText();
  void RememberSetting(const char* key, const std::string& value);
  // Before a command that drops the pane's text: false when the user
  // cancels, or when saving was chosen and failed.
  bool SettleEdits();
  // Whether the pane holds the source file's text.
  bool PaneHoldsSource() const { return sourceInPane_; }
  void ShowReport(std::vector<ReportLine> lines);
  // Runs a handler's steps; a failure ends them with the error box.
  template <typename Steps>
  void Run(const Steps& steps);
  MessageAnswer Ask(std::string_view text, MessageButtons buttons);

  FormView& view_;
  PaneFile read_;  // how the open file was read; its text is in the pane
  std::optional<codec::TextEncoding> encoding_;  // the encoding chosen by the user
  codec::TextEncoding ruled_ = codec::TextEncoding::ShiftJis;  // the one the rule read the file in
  std::vector<ReportLine> report_;
  SettingsStore* settings_;
  bool sourceInPane_ = false;  // the pane holds SourceFileName's text (edited or not)
  SourceWatch watch_;         // the source as it was read or saved
  // The file WritePaneTo wrote last, as it wrote it: its name may lead to
  // another program's file by the time the window looks.
  FileStamp written_;
  bool looking_ = false;      // a look at the source is under way (its boxes activate the window)
  bool saveTooLarge_ = false;  // the last save failed for the pane's size, which no file takes
  bool changingPane_ = false;         // the logic itself is changing the pane's text
  bool reportOlderThanText_ = false;  // the text changed since the report was made
  // Marks the logic's own change of the pane, which PaneEdited ignores.
  struct ChangingPane {
    explicit ChangingPane(FormLogic& logic) : flag(logic.changingPane_) { flag = true; }
    ~ChangingPane() { flag = false; }
    ChangingPane(const ChangingPane&) = delete;
    ChangingPane& operator=(const ChangingPane&) = delete;
    bool& flag;
  };
  std::string renumberStart_ = "10";  // the renumber dialog's last answers
  std::string renumberStep_ = "10";

 public:
  // The menu's commands beyond the keys' (convert to, check, the Help
  // boxes of keys and about): run, and true; false for the others.
  bool RunMenuCommand(design::Command command);
  // Whether a menu's command can run now; the menu greys it when not.
  bool CanRun(design::Command command) const;
  // Convert To: the conversion into a .mot file chosen in a save dialog,
  // with convert's checks, confirmation and outcome.
  void ConvertTo();
  // Check (F7): what converting the pane would tell, in the report; no
  // file is written and the pane keeps its text.
  void Check();
  // The files opened last, most recent first; none without settings.
  std::vector<std::string> RecentFiles() const;
  // Opens the recent file at index as open does; one that cannot be opened
  // is said why and taken off the list.
  void OpenRecentFile(std::size_t index);

 private:
  void NoteRecentFile(const std::string& path);
  std::optional<std::string> destinationOnce_;  // convert to's file, for its conversion alone
  std::string renumberFrom_;  // the renumber dialog's range: empty for the whole program
  std::string renumberTo_;
};

// The renumber dialog's range as typed: each end empty (the program's first
// or last line) or a line number (ReadRenumberBound), from not above to.
// False for anything else.
bool ReadRenumberRange(const std::string& fromText, const std::string& toText, std::optional<std::uint32_t>& from,
                       std::optional<std::uint32_t>& to);

// The error box's text for a failure: its message and a full stop; the one
// place where the window turns failures into text.
std::string ErrorText(const std::exception& error);
// The same with the system's reason, where the failure has one.
std::string ErrorTextWithReason(const std::exception& error);

}  // namespace tobrin::ui
