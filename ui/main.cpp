#include <QApplication>

#include "ui/Unit1.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);
  const QStringList files = tobrin::ui::ReadCommandLine(QApplication::arguments());

  Form1 = new TForm1;
  Form1->show();
  // A file named on the command line opens as if chosen in the open dialog.
  Form1->OpenFiles(files);
  const int status = QApplication::exec();
  delete Form1;
  return status;
}
