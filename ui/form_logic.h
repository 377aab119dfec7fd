#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_codec.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"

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

  // The encoding the open file was read in.
  codec::TextEncoding Encoding() const { return encoding_; }

 private:
  // The open command's steps after the dialog; returns the report. Throws.
  std::vector<std::string> OpenFile(const std::string& path);
  // The convert command's steps after the confirmation, from address on.
  // Throws.
  void Convert(std::int32_t address);
  // Runs a handler's steps; a failure ends them with the error box.
  template <typename Steps>
  void Run(const Steps& steps);
  MessageAnswer Ask(std::string_view text, MessageButtons buttons);

  FormView& view_;
  codec::TextEncoding encoding_ = codec::TextEncoding::ShiftJis;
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
