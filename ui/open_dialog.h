#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tobrin::ui {

// The file-open dialog's settings. It keeps the last chosen path and filter
// entry for the life of the program.
class OpenDialog {
 public:
  // "description|patterns|description|patterns...", patterns separated by ";".
  QString Filter;
  int FilterIndex = 1;  // counted from 1, as in the filter text
  QString FileName;

  // Shows the dialog; true when the user chose a file.
  bool Execute(QWidget* owner);

  // The filter entries as Qt's name filters: "description (pattern pattern)".
  // "*.*" means every file here, names without a dot included.
  QStringList NameFilters() const;
};

}  // namespace tobrin::ui
