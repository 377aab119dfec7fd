#include "ui/Unit1.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFont>
#include <QShortcut>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "codec/decoded_lines.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/dest_addr.h"
#include "engine/cpu_profile.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
#include "ui/cpu_choice.h"
#include "ui/file_names.h"
#include "ui/platform.h"
#include "ui/window_input.h"

using namespace tobrin;
using namespace tobrin::ui;

TForm1* Form1 = nullptr;
QString OutFileName;
QString SourceFileName;

namespace {

constexpr char kEmptyTextMessage[] = "テキストが空です";
constexpr char kConfirmMessage[] = "このファイルをＭＯＴ形式に変換します";
constexpr char kFirstFileOnlyMessage[] = "開くのは最初のファイルだけです: %1";
constexpr char kNotOpenedMessage[] = "開かなかったファイル: %1";

// The report list sits between the pane and the row of controls, a few rows
// high, with the design's gap above and below it; the window is that much
// taller than the design, and the row of controls that much lower.
constexpr int kReportHeight = 56;
constexpr int kReportGap = 7;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Messages of a run, as modal boxes owned by the main window; they and the
// warnings are kept for the report after the run.
class WindowMessages : public MessageSink {
 public:
  struct Entry {
    SourcePlace place;
    QString text;  // "warning: ..." or the message
  };

  void ShowMessage(std::string_view text) override {
    CurrentDialogs().ShowMessage(Form1, FromUtf8(text), MessageButtons::Ok);
  }
  void ShowMessageAt(std::string_view text, const SourcePlace& place) override {
    ShowMessage(text);
    entries.push_back({place, FromUtf8(text)});
  }
  void Warn(const Warning& warning) override {
    entries.push_back({warning.place, "warning: " + FromUtf8(warning.text)});
  }

  std::vector<Entry> entries;
};

// One row of the report: where, what, and the line as the pane showed it.
QString ReportLine(const SourcePlace& place, const QString& text, const QString& lineText) {
  QString where = place.row == 0 ? QStringLiteral("end record")
                                 : QStringLiteral("row %1").arg(place.row);
  if (place.lineNumber) where += QStringLiteral(", line %1").arg(*place.lineNumber);
  QString line = where + ": " + text;
  if (!lineText.isEmpty()) line += QStringLiteral("  |  ") + lineText.left(80);
  return line;
}

MessageAnswer Ask(const char* text, MessageButtons buttons) {
  return CurrentDialogs().ShowMessage(Form1, QString::fromUtf8(text), buttons);
}

QString MotPathBeside(const QString& source) {
  // As the file system's bytes, so that a name that is not valid UTF-8
  // still names its .mot.
  return DecodeFileName(QByteArray::fromStdString(OutputPathFor(FileSystemPath(source))));
}

// A path named from outside the window in full, as the open dialog gives it.
QString FullPath(const QString& path) { return AbsoluteFileName(path); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Tobrin ver1.02a'"));
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  setFont(font);
  move(200, 107);
  // A client area for an outer frame of about 603 by 375, and the report list.
  resize(595, 348 + kReportHeight + kReportGap);
  CreateControls();
  LayOutControls();
  ConnectHandlers();
  ConnectKeys();
}

void TForm1::CreateControls() {
  Button1 = new QPushButton(QStringLiteral("convert"), this);
  Button1->setFixedSize(75, 25);
  Button1->setEnabled(false);

  Button2 = new QPushButton(QStringLiteral("open"), this);
  Button2->setFixedSize(75, 25);

  Memo1 = new TextPane(this);
  Memo1->setMinimumSize(560, 249);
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
  OpenDialog1->Filter =
      QStringLiteral("BASICﾃｷｽﾄ(*.txt,*.rkn,*.bas)|*.txt;*.rkn;*.bas|すべてのファイル(*.*)|*.*");

  Edit1 = new QLineEdit(this);
  Edit1->setFixedHeight(20);
  Edit1->setMinimumWidth(320);
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  Edit2 = new QLineEdit(QStringLiteral("$10000"), this);
  Edit2->setFixedSize(73, 20);

  Label1 = new QLabel(QStringLiteral("Dest addr:"), this);
  // A label grows with its text, which the stand-in fonts draw wider.
  Label1->setFixedSize(std::max(52, Label1->sizeHint().width()), 12);

  RadioGroup1 = new RadioGroup(QStringLiteral("CPU type"),
                               {QStringLiteral("H8/3664"), QStringLiteral("Others")}, 2, this);
  RadioGroup1->setFixedSize(185, 41);
  RadioGroup1->SetItemIndex(1);

  ReportList = new QListWidget(this);
  ReportList->setFixedHeight(kReportHeight);
  ReportList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ReportList->setUniformItemSizes(true);
  ReportList->setFocusPolicy(Qt::ClickFocus);  // not in the tab order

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

void TForm1::LayOutControls() {
  // Every control at its design place at the start size, which is also the
  // least size. What the window gains goes to the pane; the row of controls
  // keeps to the bottom, the buttons to the right, and the file-name field
  // takes the added width. The spacings are the design's gaps.
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  top->addWidget(Edit1);
  top->addSpacing(576 - (16 + 320));  // to the pane's right edge

  auto* address = new QHBoxLayout;
  address->setSpacing(0);
  address->setContentsMargins(0, 0, 0, 337 - (312 + 20));  // bottom above the buttons'
  address->addWidget(Label1, 0, Qt::AlignBottom);
  address->addSpacing(std::max(0, 288 - 224 - Label1->width()));
  address->addWidget(Edit2, 0, Qt::AlignBottom);

  auto* controls = new QHBoxLayout;
  controls->setSpacing(0);
  controls->addWidget(RadioGroup1);
  controls->addSpacing(224 - (16 + 185));
  controls->addLayout(address);
  controls->addSpacing(400 - (288 + 73));
  controls->addStretch(1);
  controls->addWidget(Button1, 0, Qt::AlignBottom);
  controls->addSpacing(496 - (400 + 75));
  controls->addWidget(Button2, 0, Qt::AlignBottom);
  controls->addSpacing(576 - (496 + 75));

  auto* window = new QVBoxLayout(this);
  window->setSpacing(0);
  window->setContentsMargins(16, 8, 595 - 576, 348 - (296 + 41));
  window->addLayout(top);
  window->addSpacing(40 - (8 + 20));
  window->addWidget(Memo1, 1);
  window->addSpacing(kReportGap);
  window->addWidget(ReportList);
  window->addSpacing(296 - (40 + 249));
  window->addLayout(controls);
  // Places the controls now, and makes the start size the least size.
  window->activate();
}

void TForm1::ConnectHandlers() {
  connect(Button1, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { Button1Click(Button1); }); });
  connect(Button2, &QPushButton::clicked, this,
          [this] { RunHandler(this, [this] { Button2Click(Button2); }); });
  connect(RadioGroup1, &RadioGroup::Clicked, this,
          [this] { RunHandler(this, [this] { RadioGroup1Click(RadioGroup1); }); });
}

void TForm1::ConnectKeys() {
  auto* enter = new EnterPressesButton(this);
  enter->Watch(Button1);
  enter->Watch(Button2);

  // Through the buttons, so that the same handlers run, and only when the
  // button could be pressed.
  auto* open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
  connect(open, &QShortcut::activated, Button2, &QPushButton::click);
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}) {
    auto* convert = new QShortcut(QKeySequence(key), this);
    connect(convert, &QShortcut::activated, this, [this] {
      if (Button1->isEnabled()) Button1->click();
    });
  }

  auto* drops = new FileDropFilter(
      [this](const QStringList& files) {
        // Opened after the drop has ended, so that the program the files
        // came from does not wait on an error box.
        QMetaObject::invokeMethod(this, [this, files] { OpenFiles(files); }, Qt::QueuedConnection);
      },
      this);
  setAcceptDrops(true);
  // The pane and the address field take dropped text; files are taken first.
  for (QObject* target : {static_cast<QObject*>(this), static_cast<QObject*>(Memo1),
                          static_cast<QObject*>(Memo1->viewport()), static_cast<QObject*>(Edit2)}) {
    drops->Watch(target);
  }
}

void TForm1::ShowReport(const QStringList& lines) {
  ReportList->clear();
  ReportList->addItems(lines);
}

void TForm1::OpenFiles(const QStringList& paths) {
  if (paths.isEmpty()) return;
  // As a path chosen in the dialog: in full, and offered there next time.
  const QString path = FullPath(paths.constFirst());
  OpenDialog1->FileName = path;
  if (paths.size() > 1) ReportList->clear();  // it tells of these files alone
  RunHandler(this, [this, &path] { OpenFile(path); });
  if (paths.size() > 1) {
    // In front of what the open itself reported.
    QStringList lines{QString::fromUtf8(kFirstFileOnlyMessage).arg(path)};
    for (qsizetype i = 1; i < paths.size(); ++i) {
      lines << QString::fromUtf8(kNotOpenedMessage).arg(FullPath(paths[i]));
    }
    ReportList->insertItems(0, lines);
  }
}

void TForm1::Button2Click(QObject* /*Sender*/) {
  if (!OpenDialog1->Execute(this)) return;
  OpenFile(OpenDialog1->FileName);
}

void TForm1::OpenFile(const QString& path) {
  Memo1->LoadFromFile(path);
  Edit1->setText(path);
  Button1->setEnabled(true);
  OutFileName = MotPathBeside(path);
  SourceFileName = path;

  // What reading told: the size, the encoding, and lines the conversion will
  // not take whole.
  const ReadingNotes& notes = Memo1->LoadNotes();
  QStringList report{QStringLiteral("%1: %2 bytes, %3 %4, read as %5")
                         .arg(QFileInfo(path).fileName())
                         .arg(notes.bytes)
                         .arg(notes.rows)
                         .arg(notes.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                         .arg(FromUtf8(codec::EncodingName(Memo1->Encoding())))};
  for (const Warning& warning : notes.warnings) {
    report << ReportLine(warning.place, "warning: " + FromUtf8(warning.text), {});
  }
  ShowReport(report);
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
  const std::string addressText = Edit2->text().toStdString();
  const std::optional<std::int32_t> address = ReadDestAddr(addressText);
  if (!address) {
    Ask(UnreadableAddressMessage(addressText).c_str(), MessageButtons::Ok);
    Edit2->setFocus();
    return;
  }
  if (Ask(kConfirmMessage, MessageButtons::OkCancel) != MessageAnswer::Ok) return;

  // Characters the code page lacks were written as "?": the run tells their
  // rows as it converts them.
  codec::DecodedLines lines(program.Text(), Memo1->MissingCharacters());
  WindowMessages messages;
  OutputFile output = OutputFile::Open(FileSystemPath(OutFileName), FileSystemPath(SourceFileName),
                                       NonRegularFiles::Refuse);
  const CpuTraits& cpu = TraitsOf(ProfileFromIndex(RadioGroup1->ItemIndex()));
  RunResult result;
  WriteAndClose(output, [&](ByteSink& sink) {
    result = RunConversion(cpu, *address, lines, sink, messages);
  });

  // The report keeps what the pane, emptied below, showed of each line, in
  // the order of the rows the run told them in (the end record last).
  QStringList report{FromUtf8(SummaryText(result, cpu))};
  std::vector<std::size_t> rows;
  for (const WindowMessages::Entry& entry : messages.entries) rows.push_back(entry.place.row);
  const std::vector<QString> lineTexts = Memo1->RowTexts(rows);
  for (std::size_t i = 0; i < messages.entries.size(); ++i) {
    report << ReportLine(messages.entries[i].place, messages.entries[i].text, lineTexts[i]);
  }
  ShowReport(report);

  Edit1->setText(FromUtf8(OutcomeText(result.outcome)));
  OutFileName.clear();
  Memo1->clear();
  Button1->setEnabled(false);
}

void TForm1::RadioGroup1Click(QObject* /*Sender*/) {
  Edit2->setText(QString::fromUtf8(TraitsOf(ProfileFromIndex(RadioGroup1->ItemIndex())).defaultAddressText));
}
