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

bool AskRenumbering(QWidget* parent, std::string& start, std::string& step) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("RenumberDialog"));
  dialog.setWindowTitle(QString::fromUtf8(kApplicationTitle));
  auto* startField = new QLineEdit(QString::fromStdString(start), &dialog);
  auto* stepField = new QLineEdit(QString::fromStdString(step), &dialog);
  startField->setObjectName(QStringLiteral("RenumberStart"));
  stepField->setObjectName(QStringLiteral("RenumberStep"));
  auto* form = new QFormLayout;
  form->addRow(Text(i18n::N_("Renumber from line:")), startField);
  form->addRow(Text(i18n::N_("In steps of:")), stepField);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  startField->selectAll();
  startField->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  start = startField->text().toStdString();
  step = stepField->text().toStdString();
  return true;
}

bool Dialogs::AskRenumbering(QWidget* owner, std::string& start, std::string& step) {
  return ui::AskRenumbering(owner, start, step);
}

}  // namespace tobrin::ui
