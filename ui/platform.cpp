/*
 * Shows modal message, error and open dialogs through Qt and turns failures in event handlers into
 * an error box. Callers reach the dialogs through CurrentDialogs, which falls back to a shared Qt
 * implementation while no replacement is set. RunHandler ties the two halves together: it catches
 * an exception, has ErrorText word it and shows it through whichever dialogs are then in use.
 */
#include "ui/platform.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>

#include <exception>

#include "ui/message_box.h"
#include "ui/open_dialog.h"

namespace tobrin::ui {

namespace {

class QtDialogs : public Dialogs {
 public:
  MessageAnswer ShowMessage(QWidget* owner, const QString& text,
                            MessageButtons buttons) override {
    QMessageBox box(owner);
    SetUpMessageBox(box, text, buttons);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Ok) ? MessageAnswer::Ok
                                                              : MessageAnswer::Cancel;
  }

  void ShowErrorBox(QWidget* owner, const QString& text) override {
    QMessageBox box(owner);
    SetUpErrorBox(box, text);
    box.exec();
  }

  bool RunOpenDialog(QWidget* owner, OpenDialog& dialog) override {
    // Qt's own dialog, so that the read-only box can be shown as users expect.
    QFileDialog fileDialog(owner);
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    fileDialog.setOption(QFileDialog::HideNameFilterDetails);
    fileDialog.setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog.setFileMode(QFileDialog::AnyFile);  // a missing file fails when it is loaded
    const QStringList filters = dialog.NameFilters();
    fileDialog.setNameFilters(filters);
    // FilterIndex counts from 1: with two filters, 2 selects filters[1], while 0 or 3 leaves the
    // dialog's initial filter.
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size()) {
      fileDialog.selectNameFilter(filters[dialog.FilterIndex - 1]);
    }
    if (!dialog.FileName.isEmpty()) fileDialog.selectFile(dialog.FileName);

    // Shown, and its state ignored.
    auto* readOnly = new QCheckBox(QFileDialog::tr("Open as &read-only"), &fileDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(fileDialog.layout())) {
      grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }

    // Returning here leaves FileName and FilterIndex as the caller set them.
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) {
      return false;
    }
    dialog.FileName = fileDialog.selectedFiles().constFirst();
    // With the details hidden, the dialog names the filter by its description alone.
    const QString chosen = fileDialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i) {
      if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
        dialog.FilterIndex = static_cast<int>(i) + 1;
      }
    }
    return true;
  }
};

QtDialogs& QtOwnDialogs() {
  static QtDialogs dialogs;
  return dialogs;
}

// Not owned: an object put here must outlive its use, until UseDialogs replaces it or sets
// nullptr.
Dialogs* currentDialogs = nullptr;

}  // namespace

Dialogs& CurrentDialogs() { return currentDialogs ? *currentDialogs : QtOwnDialogs(); }

void UseDialogs(Dialogs* dialogs) { currentDialogs = dialogs; }

QString ErrorText(const std::exception& error) {
  // The cast gives null for exceptions outside the Error family, which then show their own what()
  // text, read as UTF-8.
  const auto* known = dynamic_cast<const Error*>(&error);
  if (known && known->Kind() == ErrorKind::TooLarge) {
    return QString::fromUtf8(kTextTooLargeMessage) + u'.';
  }
  return QString::fromUtf8(error.what()) + u'.';
}

// Only exceptions derived from std::exception stop here; others pass on to the caller. Work the
// handler did before throwing is not undone.
void RunHandler(QWidget* owner, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    CurrentDialogs().ShowErrorBox(owner, ErrorText(error));
  }
}

}  // namespace tobrin::ui
