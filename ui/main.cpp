#include <QApplication>
#include <QCoreApplication>

#include "engine/io/standard_descriptors.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/file_names.h"
#include "ui/qt_settings.h"

int main(int argc, char** argv) {
  // Before any file is opened: a closed standard descriptor would be taken
  // by the next file, and Qt's messages written into it.
  if (!tobrin::OpenClosedStandardDescriptors()) return 2;
  // The options are read before the window system is reached, so that
  // --help and --version work without a display.
  QStringList files;
  {
    QCoreApplication options(argc, argv);
    tobrin::ui::NameApplication();
    // --help in the locale's language, and Qt's errors about options too.
    tobrin::ui::UseLanguage(options);
    // From argv's bytes: QCoreApplication::arguments() turns a name that is
    // not UTF-8 into one that names no file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << tobrin::ui::DecodeFileName(QByteArray(argv[i]));
    files = tobrin::ui::ReadCommandLine(arguments);
  }
  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);
  // The report list, the tooltips and Qt's buttons and dialogs in the
  // locale's language; the captions and the design's message boxes keep
  // their texts.
  tobrin::ui::UseLanguage(application);

  // What the window remembers, in the user's configuration folder.
  tobrin::ui::QtSettingsStore settings;
  Form1 = new TForm1(nullptr, &settings);
  Form1->show();
  // A file named on the command line opens as if chosen in the open dialog.
  Form1->OpenFiles(files);
  const int status = QApplication::exec();
  delete Form1;
  return status;
}
