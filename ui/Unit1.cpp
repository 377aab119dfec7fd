#include "ui/Unit1.h"

#include <QFile>
#include <QFont>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine/cpu_profile.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
#include "engine/text/program_text_reader.h"
#include "ui/platform.h"

using namespace tobrin;
using namespace tobrin::ui;

TForm1* Form1 = nullptr;
QString OutFileName;
QString SourceFileName;

namespace {

constexpr char kEmptyTextMessage[] = "テキストが空です";
constexpr char kConfirmMessage[] = "このファイルをＭＯＴ形式に変換します";

// Messages of a run, as modal boxes owned by the main window.
class WindowMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override {
    CurrentDialogs().ShowMessage(Form1, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                 MessageButtons::Ok);
  }
};

MessageAnswer Ask(const char* text, MessageButtons buttons) {
  return CurrentDialogs().ShowMessage(Form1, QString::fromUtf8(text), buttons);
}

// Paths go to the engine as the file system's bytes, so that a name that is
// not valid UTF-8 still opens and names its .mot.
std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString MotPathBeside(const QString& source) {
  return QFile::decodeName(QByteArray::fromStdString(OutputPathFor(FileSystemPath(source))));
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Tobrin ver1.02a'"));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);
  move(200, 107);
  resize(595, 348);  // a client area for an outer frame of about 603 by 375
  CreateControls();
  ConnectHandlers();
}

void TForm1::CreateControls() {
  Button1 = new QPushButton(QStringLiteral("convert"), this);
  Button1->setGeometry(400, 312, 75, 25);
  Button1->setEnabled(false);

  Button2 = new QPushButton(QStringLiteral("open"), this);
  Button2->setGeometry(496, 312, 75, 25);

  Memo1 = new TextPane(this);
  Memo1->setGeometry(16, 40, 560, 249);
  QFont paneFont(QStringLiteral("Terminal"));
  paneFont.setPixelSize(13);
  paneFont.setFixedPitch(true);
  paneFont.setStyleHint(QFont::TypeWriter);
  Memo1->setFont(paneFont);
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(palette);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);

  OpenDialog1 = &openDialog_;
  OpenDialog1->Filter = QStringLiteral("BASICﾃｷｽﾄ(*.txt,*.rkn)|*.txt;*.rkn|すべてのファイル(*.*)|*.*");

  Edit1 = new QLineEdit(this);
  Edit1->setGeometry(16, 8, 320, 20);
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  Edit2 = new QLineEdit(QStringLiteral("$10000"), this);
  Edit2->setGeometry(288, 312, 73, 20);

  Label1 = new QLabel(QStringLiteral("Dest addr:"), this);
  Label1->setGeometry(224, 320, 52, 12);
  // A label grows with its text, which the stand-in fonts draw wider.
  Label1->resize(std::max(52, Label1->sizeHint().width()), 12);

  RadioGroup1 = new RadioGroup(QStringLiteral("CPU type"),
                               {QStringLiteral("H8/3664"), QStringLiteral("Others")}, 2, this);
  RadioGroup1->setGeometry(16, 296, 185, 41);
  RadioGroup1->SetItemIndex(1);

  // Tab order: Button1, Button2, Memo1, Edit1 (skipped), Edit2, RadioGroup1.
  QWidget::setTabOrder(Button1, Button2);
  QWidget::setTabOrder(Button2, Memo1);
  QWidget::setTabOrder(Memo1, Edit1);
  QWidget::setTabOrder(Edit1, Edit2);
  QWidget::setTabOrder(Edit2, RadioGroup1->Button(0));
  QWidget::setTabOrder(RadioGroup1->Button(0), RadioGroup1->Button(1));

  // Enter and Escape start no command.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  Button2->setFocus();
}

void TForm1::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { Button1Click(Button1); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { Button2Click(Button2); }); });
  connect(RadioGroup1, &RadioGroup::Clicked, this,
          [this] { RunHandler(this, [this] { RadioGroup1Click(RadioGroup1); }); });
}

void TForm1::Button2Click(QObject* /*Sender*/) {
  if (!OpenDialog1->Execute(this)) return;
  const QString path = OpenDialog1->FileName;
  Memo1->LoadFromFile(path);
  Edit1->setText(path);
  Button1->setEnabled(true);
  OutFileName = MotPathBeside(path);
  SourceFileName = path;
}

void TForm1::Button1Click(QObject* /*Sender*/) {
  const ProgramText program = Memo1->Program();
  if (program.Empty()) {
    Ask(kEmptyTextMessage, MessageButtons::Ok);
    return;
  }
  // Converting would empty the source before it is read.
  if (NamesSameFile(FileSystemPath(OutFileName), FileSystemPath(SourceFileName))) {
    Ask(kSameFileMessage.data(), MessageButtons::Ok);
    return;
  }
  if (Ask(kConfirmMessage, MessageButtons::OkCancel) != MessageAnswer::Ok) return;

  ProgramTextReader lines(program.Text());
  WindowMessages messages;
  OutputFile output = OutputFile::Open(FileSystemPath(OutFileName), FileSystemPath(SourceFileName),
                                       SpecialFiles::Refuse);
  Outcome outcome = Outcome::Done;
  WriteAndClose(output, [&](ByteSink& sink) {
    outcome = RunConversion(lines, ProfileFromIndex(RadioGroup1->ItemIndex()),
                            Edit2->text().toStdString(), sink, messages)
                  .outcome;
  });

  const std::string_view outcomeText = OutcomeText(outcome);
  Edit1->setText(QString::fromUtf8(outcomeText.data(), static_cast<qsizetype>(outcomeText.size())));
  OutFileName.clear();
  Memo1->clear();
  Button1->setEnabled(false);
}

void TForm1::RadioGroup1Click(QObject* /*Sender*/) {
  Edit2->setText(QString::fromUtf8(DefaultAddressText(ProfileFromIndex(RadioGroup1->ItemIndex()))));
}
