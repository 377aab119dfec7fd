#pragma once

#include <QString>

#include "ui/qt_dialogs.h"

class QMessageBox;

namespace tobrin::ui {

// The look of the program's boxes, kept apart so it can be checked.
// defaultAnswer's button is the one Enter presses.
void SetUpMessageBox(QMessageBox& box, const QString& text, MessageButtons buttons,
                     MessageAnswer defaultAnswer = MessageAnswer::Ok);
void SetUpErrorBox(QMessageBox& box, const QString& text);

}  // namespace tobrin::ui
