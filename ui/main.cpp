#include <QApplication>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/file_names.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);
  // From argv's bytes: QApplication::arguments() turns a name that is not
  // UTF-8 into one that names no file.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << tobrin::ui::DecodeFileName(QByteArray(argv[i]));
  const QStringList files = tobrin::ui::ReadCommandLine(arguments);

  Form1 = new TForm1;
  Form1->show();
  // A file named on the command line opens as if chosen in the open dialog.
  Form1->OpenFiles(files);
  const int status = QApplication::exec();
  delete Form1;
  return status;
}
