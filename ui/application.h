#pragma once

#include <QStringList>

#include "i18n/language.h"
#include "ui/form_view.h"

class QApplication;
class QCoreApplication;

namespace tobrin::ui {

// The application's name and version, as --help and --version print them.
void NameApplication();

// Start-up settings of the application object: its title, version, icon, and
// the fonts that stand in for the design's where those are missing.
void SetUpApplication(QApplication& application);

// The language of this run, as the locale chooses it: the catalogs' texts
// (the report list, the tooltips, --help) and Qt's own (the buttons of its
// boxes, its file dialogs) from the translations Qt installs. Each
// application object needs it anew, as its translator goes with it.
void UseLanguage(QCoreApplication& application);

// Qt's own texts in language, through a translator that application owns
// (in place of one installed before): false when Qt's translation for it
// is missing, and its texts then stay English.
bool UseQtTranslations(QCoreApplication& application, i18n::Language language);

// Reads the program's arguments (arguments[0] is the program): the files
// named, in order. --help and --version print to standard output, and an
// unknown option prints an error; each then ends the program.
QStringList ReadCommandLine(const QStringList& arguments);

}  // namespace tobrin::ui
