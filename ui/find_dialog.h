#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "ui/form_view.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tobrin::ui {

// The Qt window's find and replace dialog: modeless, over the main window.
// Enter in a field finds the next match (Find Next is the default button),
// Escape closes it. Each button hands what the dialog holds to act.
class FindDialog : public QDialog {
  Q_OBJECT

 public:
  using Act = std::function<void(const FindRequest&, FindAction)>;
  FindDialog(QWidget* parent, Act act);

  // Shown (or raised) as the find dialog, or with replace the replace
  // dialog, holding request, the text to find selected.
  void Show(bool replace, const FindRequest& request);
  FindRequest Request() const;

  QLineEdit* PatternField = nullptr;
  QLineEdit* ReplacementField = nullptr;
  QCheckBox* MatchCase = nullptr;
  QCheckBox* WholeWord = nullptr;
  QPushButton* FindNextButton = nullptr;
  QPushButton* FindPreviousButton = nullptr;
  QPushButton* ReplaceButton = nullptr;
  QPushButton* ReplaceAllButton = nullptr;

 private:
  Act act_;
  QLabel* replacementLabel_ = nullptr;
};

// The go-to dialog: a line number, or # and a row; answer shown and, on OK,
// stored.
bool AskGoTo(QWidget* parent, std::string& answer);

}  // namespace tobrin::ui
