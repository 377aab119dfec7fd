/*
 * Asks for the start, step and range of a renumbering in a modal dialog built anew on each call.
 * The four strings are input and output at once: they fill the fields, and are overwritten
 * together only after OK. The texts go back as typed, with no check that they are numbers, so the
 * caller must parse them and handle empty ones.
 */
#include "ui/renumber_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "i18n/translate.h"
#include "ui/form_view.h"
#include "ui/qt_dialogs.h"

namespace tobrin::ui {

namespace {

QString Text(const char* msgid) { return QString::fromUtf8(i18n::Translate(msgid)); }

}  // namespace

bool AskRenumbering(QWidget* parent, std::string& start, std::string& step, std::string& from, std::string& to) {
  // The dialog is on the stack and owns its fields, which are deleted with it; their texts must be
  // copied out before the return.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("RenumberDialog"));
  dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  auto* startField = new QLineEdit(QString::fromStdString(start), &dialog);
  auto* stepField = new QLineEdit(QString::fromStdString(step), &dialog);
  startField->setObjectName(QStringLiteral("RenumberStart"));
  stepField->setObjectName(QStringLiteral("RenumberStep"));
  auto* fromField = new QLineEdit(QString::fromStdString(from), &dialog);
  auto* toField = new QLineEdit(QString::fromStdString(to), &dialog);
  fromField->setObjectName(QStringLiteral("RenumberFrom"));
  toField->setObjectName(QStringLiteral("RenumberTo"));
  // Empty: from the first line, to the last.
  fromField->setPlaceholderText(Text(i18n::N_("first line")));
  toField->setPlaceholderText(Text(i18n::N_("last line")));
  auto* form = new QFormLayout;
  form->addRow(Text(i18n::N_("Renumber from line:")), startField);
  form->addRow(Text(i18n::N_("In steps of:")), stepField);
  form->addRow(Text(i18n::N_("Only the lines from:")), fromField);
  form->addRow(Text(i18n::N_("To:")), toField);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  // The form layout was made without a parent; adding it here hands it to the dialog's layout, and
  // its labels to the dialog.
  layout->addLayout(form);
  layout->addWidget(buttons);
  // With the start selected and focused, typing replaces the value offered.
  startField->selectAll();
  startField->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  start = startField->text().toStdString();
  step = stepField->text().toStdString();
  from = fromField->text().toStdString();
  to = toField->text().toStdString();
  return true;
}

bool Dialogs::AskRenumbering(QWidget* owner, std::string& start, std::string& step, std::string& from,
                             std::string& to) {
  // The ui:: is needed: inside this member the bare name would find the member itself, and the
  // call would never end.
  return ui::AskRenumbering(owner, start, step, from, to);
}

}  // namespace tobrin::ui
