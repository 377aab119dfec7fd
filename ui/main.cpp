#include <QApplication>

#include "ui/Unit1.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tobrin::ui::SetUpApplication(application);

  Form1 = new TForm1;
  Form1->show();
  const int status = QApplication::exec();
  delete Form1;
  return status;
}
