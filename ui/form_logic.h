#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_codec.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"
#include "ui/pane_text.h"

// The window's module-level variables, as the design names them, shared by
// whichever front end runs. File names are the platform's file-name bytes.
//
// The S-record file the next conversion writes. Empty when there is none: it
// also tells whether a file is open, and convert can be pressed exactly then.
extern std::string OutFileName;
// The program text file that OutFileName was derived from.
extern std::string SourceFileName;

namespace tobrin::ui {

// What the window's commands decide, for every toolkit: the design's three
// handlers and the file named from outside, talking to the controls through
// view. Every handler ends at a failing step with the standard error box, its
// other steps left out; none throws.
class FormLogic {
 public:
  explicit FormLogic(FormView& view);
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
  // encoding, byte order mark and line breaks), through the output policy.
  void Save();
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

  // The encoding the open file was read in.
  codec::TextEncoding Encoding() const { return read_.encoding; }
  const std::vector<ReportLine>& Report() const { return report_; }

 private:
  // The open command's steps after the dialog; returns the report. Throws.
  std::vector<ReportLine> OpenFile(const std::string& path);
  // The report for a file that could not be opened: why, where it helps.
  // With sayWhy, any failure's reason; else only what helps (a file too
  // large for the pane).
  std::vector<ReportLine> OpenFailure(const std::string& path, const std::exception& error,
                                      bool sayWhy);
  // Opens path and returns its report; on failure shows the error box and
  // returns what the report adds about it (often nothing).
  std::vector<ReportLine> OpenOrExplain(const std::string& path, bool& opened, bool sayWhy = false);
  // Opens path as the open command does, and shows what it reports.
  // sayWhy: a failure's reason replaces the report, whose rows were about the
  // file as it was.
  void Reopen(const std::string& path, bool sayWhy = false);
  // The convert command's steps after the confirmation, from address on:
  // into OutFileName, or, when that cannot be written, where the user
  // chooses instead. Throws.
  void Convert(std::int32_t address);
  // Converts the pane into destination; the bytes written.
  std::size_t ConvertInto(const std::string& destination, std::int32_t address,
                          std::vector<ReportLine>& report);
  // Saves the pane; false (after the error box) when it could not be.
  bool SaveSource();
  // Before a command that drops the pane's text: false when the user
  // cancels, or when saving was chosen and failed.
  bool SettleEdits();
  // Whether the pane holds the source file's text.
  bool PaneHoldsSource() const { return !OutFileName.empty(); }
  void ShowReport(std::vector<ReportLine> lines);
  // Runs a handler's steps; a failure ends them with the error box.
  template <typename Steps>
  void Run(const Steps& steps);
  MessageAnswer Ask(std::string_view text, MessageButtons buttons);

  FormView& view_;
  PaneText read_;  // how the open file was read; its text is in the pane
  std::optional<codec::TextEncoding> encoding_;  // the encoding chosen by the user
  codec::TextEncoding ruled_ = codec::TextEncoding::ShiftJis;  // the one the rule read the file in
  std::vector<ReportLine> report_;
};

// The error box's text for a failure: its message and a full stop; the one
// place where the window turns failures into text.
std::string ErrorText(const std::exception& error);

// path in full, as the open dialog gives one: a relative path from the
// current folder, and "." and ".." parts resolved by name. Unknown, the
// folder stays implied: the relative name still opens. Empty stays empty.
std::string FullFileName(const std::string& path);
// The file name a path ends with.
std::string_view FileNamePart(std::string_view path);

}  // namespace tobrin::ui
