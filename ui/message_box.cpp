#include "ui/message_box.h"

#include <QMessageBox>

namespace tobrin::ui {

void SetUpMessageBox(QMessageBox& box, const QString& text, MessageButtons buttons) {
  box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  box.setIcon(QMessageBox::NoIcon);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);
  switch (buttons) {
    case MessageButtons::OkCancel:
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
}

void SetUpErrorBox(QMessageBox& box, const QString& text) {
  SetUpMessageBox(box, text, MessageButtons::Ok);
  box.setIcon(QMessageBox::Critical);
}

}  // namespace tobrin::ui
