#include "ui/open_dialog.h"

#include "ui/platform.h"

namespace tobrin::ui {

bool OpenDialog::Execute(QWidget* owner) { return CurrentDialogs().RunOpenDialog(owner, *this); }

QStringList OpenDialog::NameFilters() const {
  const QStringList parts = Filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    patterns.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
    filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters;
}

}  // namespace tobrin::ui
