#pragma once

#include <QString>

#include <functional>
#include <exception>
#include <string>

#include "engine/error.h"

class QWidget;

// The small layer between the window's handlers and Qt's dialogs. Handlers
// reach every box and the open dialog through Dialogs, so tests can script them.
namespace tobrin::ui {

// The application title: the caption of every message box and error box.
inline constexpr char kApplicationTitle[] = "Tobrin";

// A failure of the window's own inside a handler (a text too large for the
// pane). The message is UTF-8, without full stop.
class PlatformError : public Error {
 public:
  explicit PlatformError(const std::string& message) : Error(ErrorKind::Platform, message) {}
};

// "文字列の大きさが ﾒﾓ の制限を越えました": a text larger than the pane takes.
inline constexpr char kTextTooLargeMessage[] = "文字列の大きさが ﾒﾓ の制限を越えました";

enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

class OpenDialog;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal box with the caption "Tobrin" and no icon; OK is the default.
  // Cancel, Escape and the close button all answer Cancel.
  virtual MessageAnswer ShowMessage(QWidget* owner, const QString& text,
                                    MessageButtons buttons) = 0;
  // The standard error box: the text, caption "Tobrin", a stop icon, OK.
  virtual void ShowErrorBox(QWidget* owner, const QString& text) = 0;
  // Shows the open dialog pre-filled from dialog; on OK stores the chosen
  // path and filter in it and returns true.
  virtual bool RunOpenDialog(QWidget* owner, OpenDialog& dialog) = 0;
};

// The dialogs in use: Qt's own unless a test put others in place.
Dialogs& CurrentDialogs();
// Puts dialogs in place (nullptr: Qt's own again).
void UseDialogs(Dialogs* dialogs);

// The error box's text for a failure: its message and a full stop. A file
// too large to read is one too large for the pane, the only file the window
// reads with a limit.
QString ErrorText(const std::exception& error);

// Runs an event handler. A failure ends it and shows the error box with
// ErrorText; the program goes on.
void RunHandler(QWidget* owner, const std::function<void()>& handler);

}  // namespace tobrin::ui
