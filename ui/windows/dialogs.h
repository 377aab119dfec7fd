#pragma once

#include <windows.h>

#include <string>

#include "ui/form_view.h"

// The system's boxes and file dialogs, owned by the main window, as the
// window's logic asks for them (ui/form_view.h): every text crosses into
// Windows through the wide (UTF-16) calls.
namespace tobrin::ui {

class OpenDialog;

namespace win32 {

// A modal box: caption "Tobrin", no icon, the buttons given, the first the
// default. Cancel, Escape and the close button answer Cancel.
// defaultAnswer's button is the default.
MessageAnswer ShowMessage(HWND owner, const std::string& text, MessageButtons buttons,
                          MessageAnswer defaultAnswer);
// The standard error box: the text, caption "Tobrin", a stop icon, OK.
void ShowErrorBox(HWND owner, const std::string& text);
// The open dialog pre-filled from dialog; on OK stores the chosen file and
// filter entry in it and returns true.
bool RunOpenDialog(HWND owner, OpenDialog& dialog);
// A save dialog for a file of kind (its types offered), fileName proposed;
// on OK stores the chosen name in it and returns true.
bool RunSaveDialog(HWND owner, std::string& fileName, SaveKind kind);

}  // namespace win32
}  // namespace tobrin::ui
