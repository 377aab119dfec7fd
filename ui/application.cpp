#include "ui/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QIcon>

#include "tobrin/version.h"
#include "ui/platform.h"

namespace tobrin::ui {

void NameApplication() {
  QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(tobrin::kVersion));
}

void SetUpApplication(QApplication& application) {
  NameApplication();
  application.setWindowIcon(QIcon(QStringLiteral(":/tobrin.png")));
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  QFont::insertSubstitution(QStringLiteral("Terminal"), QStringLiteral("IPAGothic"));
}

QStringList ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Converts the text of a line-numbered BASIC program into a Motorola S-record file."));
  parser.addHelpOption();
  // -V and --version as tobrin-cli takes them, and Qt's -v as before.
  const QCommandLineOption version(
      {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
      QStringLiteral("Displays version information."));
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A program text to open at start (.txt, .rkn, .bas)."),
                               QStringLiteral("[file]"));
  parser.process(arguments);
  if (parser.isSet(version)) parser.showVersion();  // ends the program
  return parser.positionalArguments();
}

}  // namespace tobrin::ui
