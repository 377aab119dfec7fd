#include "ui/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#include "i18n/translate.h"
#include "tobrin/version.h"
#include "ui/form_design.h"
#include "ui/qt_dialogs.h"

namespace tobrin::ui {

void NameApplication() {
  QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(tobrin::kVersion));
}

void SetUpApplication(QApplication& application) {
  NameApplication();
  application.setWindowIcon(QIcon(QStringLiteral(":/tobrin.png")));
  // The design's fonts, and what stands in for them where they are missing.
  for (const design::FontDesign* font : {&design::kFormFont, &design::kPaneFont}) {
    QStringList standIns;
    for (const std::string_view face : font->standIns) {
      standIns << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    }
    QFont::insertSubstitutions(QString::fromUtf8(font->face.data(), static_cast<qsizetype>(font->face.size())),
                               standIns);
  }
}

bool UseQtTranslations(QCoreApplication& application, i18n::Language language) {
  // One translator at a time, owned by the application: a second call
  // replaces the first.
  const auto installed =
      application.findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly);
  for (QTranslator* old : installed) {
    QCoreApplication::removeTranslator(old);
    delete old;
  }
  // Qt's texts are English in its source: English needs no file.
  if (language == i18n::Language::English) return true;
  auto* translator = new QTranslator(&application);
  const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(i18n::CatalogName(language));
  if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

void UseLanguage(QCoreApplication& application) {
  const i18n::Language language = i18n::ChosenLanguage();
  // The captions and the design's message boxes keep their texts.
  i18n::UseCatalogs(language, i18n::CatalogFolder(), false);
  // Without Qt's translations its buttons stay English: the window still works.
  UseQtTranslations(application, language);
}

QStringList ReadCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // The usage comes whole from the catalogs, as tobrin-cli's does, not
  // pieced together by Qt.
  const QCommandLineOption help(
      QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")});
  parser.addOption(help);
  // -V and --version as tobrin-cli takes them, and Qt's -v as before.
  const QCommandLineOption version(
      QStringList{QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(version);
  parser.process(arguments);
  if (parser.isSet(help)) {
    const std::string text = i18n::Translate(design::kHelpText);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    std::exit(std::fflush(stdout) == 0 && written ? EXIT_SUCCESS : EXIT_FAILURE);
  }
  if (parser.isSet(version)) parser.showVersion();  // ends the program
  return parser.positionalArguments();
}

}  // namespace tobrin::ui
