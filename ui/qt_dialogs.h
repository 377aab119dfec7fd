#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "ui/form_view.h"

class QWidget;

// The small layer between the Qt window and Qt's dialogs. The window reaches
// every box and the open dialog through Dialogs, so tests can script them.
namespace tobrin::ui {

class OpenDialog;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal box with the caption "Tobrin" and no icon; defaultAnswer's
  // button is the default. Cancel, Escape and the close button all answer
  // Cancel.
  virtual MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageButtons buttons,
                                    MessageAnswer defaultAnswer) = 0;
  // The same with OK (or Yes) the default.
  MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageButtons buttons) {
    return ShowMessage(owner, text, buttons, FirstAnswer(buttons));
  }
  // The standard error box: the text, caption "Tobrin", a stop icon, OK.
  virtual void ShowErrorBox(QWidget* owner, const QString& text) = 0;
  // Shows the open dialog pre-filled from dialog; on OK stores the chosen
  // path and filter in it and returns true.
  virtual bool RunOpenDialog(QWidget* owner, OpenDialog& dialog) = 0;
  // Asks where to save a file of kind, fileName proposed; on OK stores the
  // chosen path in it and returns true.
  virtual bool RunSaveDialog(QWidget* owner, std::string& fileName, SaveKind kind) = 0;
  // The renumber dialog (ui/renumber_dialog.h), start and step shown and,
  // on OK, stored; Qt's own unless a test scripts it.
  virtual bool AskRenumbering(QWidget* owner, std::string& start, std::string& step, std::string& from,
                              std::string& to);
  // The go-to dialog (ui/find_dialog.h), answer shown and, on OK, stored.
  virtual bool AskGoTo(QWidget* owner, std::string& answer);
};

// The dialogs in use: Qt's own unless a test put others in place.
Dialogs& CurrentDialogs();
// Puts dialogs in place (nullptr: Qt's own again).
void UseDialogs(Dialogs* dialogs);

// The dialog's filter entries as Qt's name filters: "description (pattern
// pattern)", where "*.*" is "*": every file, names without a dot included.
QStringList NameFilters(const OpenDialog& dialog);

}  // namespace tobrin::ui
