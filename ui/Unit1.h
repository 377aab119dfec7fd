#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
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
  QListWidget* ReportList;  // what the last command has to tell, one line a row

  void Button2Click(QObject* Sender);
  void Button1Click(QObject* Sender);
  void RadioGroup1Click(QObject* Sender);

  // Replaces the rows of ReportList with lines.
  void ShowReport(const QStringList& lines);
  // Opens a file named from outside the window (the command line, a drop)
  // as if it had been chosen in the open dialog. Only the first of several
  // is opened; ReportList says so.
  void OpenFiles(const QStringList& paths);

 private:
  void CreateControls();
  void LayOutControls();
  void ConnectHandlers();
  void ConnectKeys();
  // The open command's steps after the dialog; throws tobrin::Error.
  void OpenFile(const QString& path);

  tobrin::ui::OpenDialog openDialog_;
};

// The one main window; the owner of every message box.
extern TForm1* Form1;
// The S-record file the next conversion writes; empty when there is none.
extern QString OutFileName;
// The program text file that OutFileName was derived from.
extern QString SourceFileName;
