/*
 * Sets up a QMessageBox that the caller owns and shows: texts, icon, buttons, and what Enter and
 * Escape press. The error box is the plain OK box with its icon changed afterwards.
 */
#include "ui/message_box.h"

#include <QMessageBox>

namespace tobrin::ui {

namespace {

QMessageBox::StandardButton ButtonOf(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return QMessageBox::Ok;
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
    // Cancel leaves the switch for the return at the end, which also gives values outside the
    // enumeration a button.
    case MessageAnswer::Cancel:
      break;
  }
  return QMessageBox::Cancel;
}

}  // namespace

void SetUpMessageBox(QMessageBox& box, const QString& text, MessageButtons buttons,
                     MessageAnswer defaultAnswer) {
  box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  box.setIcon(QMessageBox::NoIcon);
  box.setText(text);
  // Without this Qt guesses the format, and a text or file name that looks like markup would be
  // rendered instead of shown as written.
  box.setTextFormat(Qt::PlainText);
  switch (buttons) {
    case MessageButtons::OkCancel:
      // The buttons come first in each case: Escape's button and the default one are looked up
      // among those the box already has.
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);  // Escape and the close button
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      break;
  }
  // A button the box has; OK and Yes, the first, otherwise.
  if (box.button(ButtonOf(defaultAnswer)) != nullptr) box.setDefaultButton(ButtonOf(defaultAnswer));
}

void SetUpErrorBox(QMessageBox& box, const QString& text) {
  SetUpMessageBox(box, text, MessageButtons::Ok);
  // This has to follow the call above, which sets the box to no icon.
  box.setIcon(QMessageBox::Critical);
}

}  // namespace tobrin::ui
