#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

// The small layer between the window's handlers and Qt's dialogs. Handlers
// reach every box and the open dialog through Dialogs, so tests can script them.
namespace tobrin::ui {

// The application title: the caption of every message box and error box.
inline constexpr char kApplicationTitle[] = "Tobrin";

// A failure of the platform inside a handler (a file that cannot be opened,
// a text too large for the pane). The message is UTF-8, without full stop.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

// Runs an event handler. A platform error ends it and shows the error box
// with the error's message and a full stop; the program goes on.
void RunHandler(QWidget* owner, const std::function<void()>& handler);

}  // namespace tobrin::ui
