/*
 * Builds the non-modal find and replace dialog and the modal prompt for a place to go to. The find
 * dialog searches nothing itself: a press of an action button reads the fields into a FindRequest
 * and passes it, with the button's FindAction, to the callback given at construction. One set of
 * controls serves both finding and replacing, and Show fills it and hides what finding does not
 * need. The prompt blocks until it is answered and hands the text back unparsed.
 */
#include "ui/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/translate.h"
#include "ui/qt_dialogs.h"

namespace tobrin::ui {

namespace {

QString Text(const char* msgid) { return QString::fromUtf8(i18n::Translate(msgid)); }

}  // namespace

FindDialog::FindDialog(QWidget* parent, Act act) : QDialog(parent), act_(std::move(act)) {
  setObjectName(QStringLiteral("FindDialog"));
  setModal(false);
  PatternField = new QLineEdit(this);
  PatternField->setObjectName(QStringLiteral("FindPattern"));
  ReplacementField = new QLineEdit(this);
  ReplacementField->setObjectName(QStringLiteral("FindReplacement"));
  MatchCase = new QCheckBox(Text(i18n::N_("Match &case")), this);
  WholeWord = new QCheckBox(Text(i18n::N_("&Whole word")), this);
  FindNextButton = new QPushButton(Text(i18n::N_("&Find Next")), this);
  FindPreviousButton = new QPushButton(Text(i18n::N_("Find &Previous")), this);
  ReplaceButton = new QPushButton(Text(i18n::N_("&Replace")), this);
  ReplaceAllButton = new QPushButton(Text(i18n::N_("Replace &All")), this);
  auto* close = new QPushButton(Text(i18n::N_("Close")), this);
  // Enter in either field finds the next match; the other buttons are
  // pressed, not defaulted to.
  FindNextButton->setDefault(true);
  // Push buttons in a QDialog are auto-default from the start, so one that had the focus would
  // otherwise take Enter over from Find Next.
  for (QPushButton* button : {FindPreviousButton, ReplaceButton, ReplaceAllButton, close}) {
    button->setAutoDefault(false);
  }

  auto* fields = new QFormLayout;
  fields->addRow(Text(i18n::N_("Fi&nd what:")), PatternField);
  // Made by hand, not by addRow from a text, because Show has to hide the label along with its
  // field; the buddy that addRow would have set is then set here.
  replacementLabel_ = new QLabel(Text(i18n::N_("Replace wi&th:")), this);
  replacementLabel_->setBuddy(ReplacementField);
  fields->addRow(replacementLabel_, ReplacementField);
  fields->addRow(MatchCase);
  fields->addRow(WholeWord);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {FindNextButton, FindPreviousButton, ReplaceButton, ReplaceAllButton, close}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(buttons);

  const auto press = [this](QPushButton* button, FindAction action) {
    // The request is read at the click, so the callback gets the fields as they stand then; action
    // is copied because the parameter is gone by that time.
    connect(button, &QPushButton::clicked, this, [this, action] { act_(Request(), action); });
  };
  press(FindNextButton, FindAction::Next);
  press(FindPreviousButton, FindAction::Previous);
  press(ReplaceButton, FindAction::Replace);
  press(ReplaceAllButton, FindAction::ReplaceAll);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::Show(bool replace, const FindRequest& request) {
  setWindowTitle(replace ? Text(i18n::N_("Replace")) : Text(i18n::N_("Find")));
  PatternField->setText(QString::fromStdU16String(request.pattern));
  ReplacementField->setText(QString::fromStdU16String(request.replacement));
  MatchCase->setChecked(request.matchCase);
  WholeWord->setChecked(request.wholeWord);
  for (QWidget* control : {static_cast<QWidget*>(replacementLabel_), static_cast<QWidget*>(ReplacementField),
                           static_cast<QWidget*>(ReplaceButton), static_cast<QWidget*>(ReplaceAllButton)}) {
    control->setVisible(replace);
  }
  // Must follow the visibility changes, so that the size fits the controls that remain.
  adjustSize();
  show();
  raise();
  activateWindow();
  PatternField->selectAll();
  PatternField->setFocus();
}

FindRequest FindDialog::Request() const {
  // Filled by position: swapping the two check boxes would still compile and exchange their
  // meaning.
  return {PatternField->text().toStdU16String(), ReplacementField->text().toStdU16String(), MatchCase->isChecked(),
          WholeWord->isChecked()};
}

// answer goes both ways: it is the text first shown, selected for typing over, and it changes only
// on OK. Cancel returns false and leaves it as it was.
bool AskGoTo(QWidget* parent, std::string& answer) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("GoToDialog"));
  dialog.setWindowTitle(Text(i18n::N_("Go To")));
  auto* field = new QLineEdit(QString::fromStdString(answer), &dialog);
  field->setObjectName(QStringLiteral("GoToField"));
  auto* label = new QLabel(Text(i18n::N_("&Line number (300), or # and a row (#12):")), &dialog);
  label->setBuddy(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(field);
  layout->addWidget(buttons);
  field->selectAll();
  field->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  answer = field->text().toStdString();
  return true;
}

// The ui:: is needed: a bare AskGoTo would find this member first and call itself without end.
bool Dialogs::AskGoTo(QWidget* owner, std::string& answer) { return ui::AskGoTo(owner, answer); }

}  // namespace tobrin::ui
