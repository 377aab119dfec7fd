#include <QApplication>
#include <QCoreApplication>

#include "ui/Unit1.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  // The options are read before the window system is reached, so that
  // --help and --version work without a display.
  QStringList files;
  {
    QCoreApplication options(argc, argv);
    tobrin::ui::NameApplication();
    files = tobrin::ui::ReadCommandLine(QCoreApplication::arguments());
  }
  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);

  Form1 = new TForm1;
  Form1->show();
  // A file named on the command line opens as if chosen in the open dialog.
  Form1->OpenFiles(files);
  const int status = QApplication::exec();
  delete Form1;
  return status;
}
