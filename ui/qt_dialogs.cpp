/*
 * Puts message, error, open and save dialogs on screen with Qt and translates between Qt's strings
 * and the byte strings the window's logic keeps. Paths go through DisplayText on the way in and
 * EncodeFileName on the way out, and both file dialogs take their filter lists from NameFilters.
 * One process-wide pointer decides which implementation CurrentDialogs hands out; the Qt one
 * serves while it is null.
 */
#include "ui/qt_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include "ui/file_names.h"
#include "ui/message_box.h"
#include "ui/open_dialog.h"

namespace tobrin::ui {

namespace {

class QtDialogs : public Dialogs {
 public:
  MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageButtons buttons,
                            MessageAnswer defaultAnswer) override {
    QMessageBox box(owner);
    SetUpMessageBox(box, text, buttons, defaultAnswer);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // button() returns null for a button the box does not have, so without the null check a box
    // with no clicked button could match an absent OK, Yes or No. Whatever matches none of the
    // three counts as Cancel.
    if (clicked && clicked == box.button(QMessageBox::Ok)) return MessageAnswer::Ok;
    if (clicked && clicked == box.button(QMessageBox::Yes)) return MessageAnswer::Yes;
    if (clicked && clicked == box.button(QMessageBox::No)) return MessageAnswer::No;
    return MessageAnswer::Cancel;
  }

  void ShowErrorBox(QWidget* owner, const QString& text) override {
    QMessageBox box(owner);
    SetUpErrorBox(box, text);
    box.exec();
  }

  bool RunOpenDialog(QWidget* owner, OpenDialog& dialog) override {
    // Qt's own dialog, so that the read-only box can be shown as users expect.
    QFileDialog fileDialog(owner);
    // Set before layout() is asked for below: the checkbox needs the layout of Qt's own widgets,
    // which a native dialog does not offer.
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    fileDialog.setOption(QFileDialog::HideNameFilterDetails);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(QFileDialog::AnyFile);  // a missing file fails when it is loaded
    const QStringList filters = NameFilters(dialog);
    fileDialog.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) {
      fileDialog.selectNameFilter(filters[dialog.FilterIndex - 1]);
    }
    if (!dialog.FileName.empty()) fileDialog.selectFile(DisplayText(dialog.FileName));

    // Shown, and its state ignored.
    auto* readOnly = new QCheckBox(QFileDialog::tr("Open as &read-only"), &fileDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(fileDialog.layout())) {
      // rowCount() is the index one past the last row, so the box gets a new row below the others,
      // across all columns. The dialog is its parent and deletes it.
      grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }

    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) {
      return false;
    }
    dialog.FileName = EncodeFileName(fileDialog.selectedFiles().constFirst()).toStdString();
    // With the details hidden, the dialog names the filter by its description alone.
    const QString chosen = fileDialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i) {
      // The bracket keeps a description from matching a longer one: "Text" matches "Text (*.txt)"
      // but not "Text files (*.txt)". A match at i = 1 stores 2; with no match the old index
      // stays.
      if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
        dialog.FilterIndex = static_cast<int>(i) + 1;
      }
    }
    return true;
  }

  bool RunSaveDialog(QWidget* owner, std::string& fileName, SaveKind kind) override {
    // A temporary that only carries the filter for this kind to NameFilters; nothing is read back
    // from it.
    OpenDialog types;
    types.Filter = SaveFilter(kind);
    const QStringList filters = NameFilters(types);
    // Qt expects the filters in one string, separated by ";;". The null argument means the type
    // picked is not reported back. Qt itself asks before an existing file is chosen.
    const QString chosen =
        QFileDialog::getSaveFileName(owner, QString(), DisplayText(fileName), filters.join(QStringLiteral(";;")),
                                     nullptr, QFileDialog::DontUseNativeDialog);
    // Cancelling gives an empty string, and fileName then keeps the proposed name.
    if (chosen.isEmpty()) return false;
    fileName = EncodeFileName(chosen).toStdString();
    return true;
  }
};

QtDialogs& QtOwnDialogs() {
  // Built on the first call that needs it and kept until the program ends, so references to it
  // stay valid across UseDialogs calls.
  static QtDialogs dialogs;
  return dialogs;
}

Dialogs* currentDialogs = nullptr;

}  // namespace

Dialogs& CurrentDialogs() { return currentDialogs ? *currentDialogs : QtOwnDialogs(); }

void UseDialogs(Dialogs* dialogs) { currentDialogs = dialogs; }

QStringList NameFilters(const OpenDialog& dialog) {
  QStringList filters;
  // One filter for each entry, in the same order, which RunOpenDialog relies on to turn list
  // positions into FilterIndex. An entry "Text" with the patterns "*.txt" and "*.*" becomes "Text
  // (*.txt *)".
  for (const OpenDialog::Entry& entry : dialog.Entries()) {
    QStringList patterns;
    for (const std::string& pattern : entry.patterns) {
      patterns << (pattern == "*.*" ? QStringLiteral("*") : QString::fromStdString(pattern));
    }
    filters << QString::fromStdString(entry.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

}  // namespace tobrin::ui
