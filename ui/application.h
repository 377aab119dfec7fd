#pragma once

#include <QStringList>

#include "ui/form_view.h"

class QApplication;

namespace tobrin::ui {

// The application's name and version, as --help and --version print them.
void NameApplication();

// Start-up settings of the application object: its title, version, icon, and
// the fonts that stand in for the design's where those are missing.
void SetUpApplication(QApplication& application);

// Reads the program's arguments (arguments[0] is the program): the files
// named, in order. --help and --version print to standard output, and an
// unknown option prints an error; each then ends the program.
QStringList ReadCommandLine(const QStringList& arguments);

}  // namespace tobrin::ui
