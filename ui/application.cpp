#include "ui/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "ui/platform.h"

namespace tobrin::ui {

void SetUpApplication(QApplication& application) {
  application.setApplicationName(QString::fromUtf8(kApplicationTitle));
  application.setWindowIcon(QIcon(QStringLiteral(":/tobrin.png")));
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("Terminal"), QStringLiteral("IPAGothic"));
}

}  // namespace tobrin::ui
