#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "ui/open_dialog.h"
#include "ui/radio_group.h"
#include "ui/text_pane.h"

// The main window: open a program text, edit it, choose the CPU type and the
// address, convert.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  QPushButton* Button1;  // convert
  QPushButton* Button2;  // open
  tobrin::ui::TextPane* Memo1;
  tobrin::ui::OpenDialog* OpenDialog1;
  QLineEdit* Edit1;  // the opened file, later the outcome
  QLineEdit* Edit2;  // the destination address
  QLabel* Label1;
  tobrin::ui::RadioGroup* RadioGroup1;  // the CPU type

  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);
  void RadioGroup1Click(QObject* Sender);

 private:
  void CreateControls();
  void ConnectHandlers();

  tobrin::ui::OpenDialog openDialog_;
};

// The one main window; the owner of every message box.
extern TForm1* Form1;
// The S-record file the next conversion writes; empty when there is none.
extern QString OutFileName;
// The program text file that OutFileName was derived from.
extern QString SourceFileName;
