#include "ui/Unit1.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFont>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/messages.h"
#include "tobrin/version.h"
#include "ui/file_names.h"
#include "ui/pane_text.h"
#include "ui/platform.h"
#include "ui/renumber_dialog.h"
#include "ui/window_input.h"

using namespace tobrin::ui;

TForm1* Form1 = nullptr;

namespace {

// The report list sits between the pane and the row of controls, a few rows
// high, with the design's gap above and below it; the window is that much
// taller than the design, and the row of controls that much lower.
constexpr int kReportHeight = 56;
constexpr int kReportGap = 7;

}  // namespace

TForm1::TForm1(QWidget* parent, SettingsStore* settings)
    : QWidget(parent), settings_(settings), logic_(*this, settings) {
  setWindowTitle(QStringLiteral("Tobrin ver") + QString::fromUtf8(tobrin::kVersion));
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
  RestoreLook();
  logic_.RestoreSettings();
}

void TForm1::RestoreLook() {
  if (settings_ == nullptr) return;
  if (const auto size = StoredSize(*settings_, minimumWidth(), minimumHeight())) {
    resize(size->first, size->second);
  }
  if (const std::optional<int> split = StoredSplit(*settings_, kReportHeight)) {
    fixedHeight_ = *split;
    ShareTheSplitter();
  }
}

void TForm1::RememberLook() {
  if (settings_ == nullptr) return;
  settings_->Write(kGeometrySetting, SizeSettingText(width(), height()));
  // The report's height, as the user left it beside a text.
  if (!reportHasRoom_) settings_->Write(kSplitSetting, std::to_string(fixedHeight_));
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

  OpenDialog1 = &logic_.OpenDialog1;

  Edit1 = new QLineEdit(this);
  Edit1->setFixedHeight(20);
  Edit1->setMinimumWidth(320);
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  Edit2 = new QLineEdit(QStringLiteral("$10000"), this);
  Edit2->setFixedSize(73, 20);
  Edit2->setToolTip(QString::fromStdString(tobrin::AddressHint()));

  Label1 = new QLabel(QStringLiteral("Dest addr:"), this);
  // A label grows with its text, which the stand-in fonts draw wider.
  Label1->setFixedSize(std::max(52, Label1->sizeHint().width()), 12);

  RadioGroup1 = new RadioGroup(QStringLiteral("CPU type"),
                               {QStringLiteral("H8/3664"), QStringLiteral("Others")}, 2, this);
  RadioGroup1->setFixedSize(185, 41);
  RadioGroup1->SetItemIndex(1);

  ReportList = new QListWidget(this);
  ReportList->setMinimumHeight(kReportHeight);
  ReportList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Long lines wrap rather than hide behind a scroll bar.
  ReportList->setWordWrap(true);
  ReportList->setTextElideMode(Qt::ElideNone);
  ReportList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ReportList->setResizeMode(QListView::Adjust);
  ReportList->setFocusPolicy(Qt::ClickFocus);  // not in the tab order: F6 reaches it
  // A row that wraps stays one row to the eye.
  ReportList->setAlternatingRowColors(true);

  PaneSplitter = new QSplitter(Qt::Vertical, this);
  PaneSplitter->setChildrenCollapsible(false);
  PaneSplitter->setHandleWidth(kReportGap);
  PaneSplitter->addWidget(Memo1);
  PaneSplitter->addWidget(ReportList);
  // A drag sets the height the side without the room keeps.
  connect(PaneSplitter, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = PaneSplitter->sizes();
    fixedHeight_ = reportHasRoom_ ? sizes.value(0) : sizes.value(1);
  });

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
  window->addWidget(PaneSplitter, 1);
  window->addSpacing(296 - (40 + 249));
  window->addLayout(controls);
  // Places the controls now, and makes the start size the least size.
  window->activate();
  // The design's size stays the least; within it the pane may give the
  // report its room.
  window->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(size());
  Memo1->setMinimumHeight(kReportHeight);
  fixedHeight_ = kReportHeight;
  ShareTheSplitter();
}

void TForm1::ShareTheSplitter() {
  const int total = PaneSplitter->height() - PaneSplitter->handleWidth();
  const int fixed = std::clamp(fixedHeight_, kReportHeight, std::max(kReportHeight, total - kReportHeight));
  PaneSplitter->setSizes(reportHasRoom_ ? QList<int>{fixed, total - fixed} : QList<int>{total - fixed, fixed});
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShareTheSplitter();
}

void TForm1::ConnectHandlers() {
  // A double click or Enter on a row.
  connect(ReportList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    logic_.ReportRowActivated(static_cast<std::size_t>(ReportList->row(item)));
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(RadioGroup1, &RadioGroup::Clicked, this, [this] { RadioGroup1Click(RadioGroup1); });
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

  // F6 goes between the pane and the report, whose rows Enter then opens.
  auto* other = new QShortcut(QKeySequence(Qt::Key_F6), this);
  connect(other, &QShortcut::activated, this, [this] {
    if (ReportList->hasFocus()) {
      Memo1->setFocus();
      return;
    }
    ReportList->setFocus();
    if (!ReportList->currentItem() && ReportList->count() > 0) ReportList->setCurrentRow(0);
  });

  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, [this] { logic_.Save(); });
  auto* saveAs = new QShortcut(QKeySequence(QString::fromLatin1(kSaveAsKey)), this);
  connect(saveAs, &QShortcut::activated, this, [this] { logic_.SaveAs(); });
  auto* renumber = new QShortcut(QKeySequence(QString::fromLatin1(kRenumberKey)), this);
  connect(renumber, &QShortcut::activated, this, [this] { logic_.Renumber(); });
  // The key the report names for it.
  auto* reread = new QShortcut(QKeySequence(QString::fromLatin1(kOtherEncodingKey)), this);
  connect(reread, &QShortcut::activated, this, [this] { logic_.ReopenInOtherEncoding(); });

  auto* drops = new FileDropFilter(
      [this](const std::vector<std::string>& files) {
        // Opened after the drop has ended, so that the program the files
        // came from does not wait on an error box.
        QMetaObject::invokeMethod(
            this, [this, files] { logic_.OpenFiles(files); }, Qt::QueuedConnection);
      },
      this);
  setAcceptDrops(true);
  // The pane and the address field take dropped text; files are taken first.
  for (QObject* target : {static_cast<QObject*>(this), static_cast<QObject*>(Memo1),
                          static_cast<QObject*>(Memo1->viewport()), static_cast<QObject*>(Edit2)}) {
    drops->Watch(target);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (logic_.CanClose()) {
    RememberLook();
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // After the activation has ended, so that a question it asks is not
  // shown in the middle of it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QMetaObject::invokeMethod(this, [this] { logic_.WindowActivated(); }, Qt::QueuedConnection);
  }
}

void TForm1::ShowReport(const QStringList& lines) {
  ReportList->clear();
  ReportList->addItems(lines);
}

void TForm1::OpenFiles(const QStringList& paths) {
  std::vector<std::string> files;
  for (const QString& path : paths) files.push_back(EncodeFileName(path).toStdString());
  logic_.OpenFiles(files);
}

void TForm1::Button2Click(QObject* /*Sender*/) { logic_.Button2Click(); }

void TForm1::Button1Click(QObject* /*Sender*/) { logic_.Button1Click(); }

void TForm1::RadioGroup1Click(QObject* /*Sender*/) { logic_.RadioGroup1Click(); }

MessageAnswer TForm1::ShowMessage(const std::string& text, MessageButtons buttons) {
  return CurrentDialogs().ShowMessage(this, DisplayText(text), buttons);
}

void TForm1::ShowErrorBox(const std::string& text) {
  CurrentDialogs().ShowErrorBox(this, DisplayText(text));
}

bool TForm1::ExecuteOpenDialog(OpenDialog& dialog) {
  return CurrentDialogs().RunOpenDialog(this, dialog);
}

bool TForm1::ExecuteSaveDialog(std::string& fileName) {
  return CurrentDialogs().RunSaveDialog(this, fileName);
}

void TForm1::LoadPane(std::u16string text, std::size_t lineBreaks) {
  Memo1->Load(std::move(text), lineBreaks);
}

std::unique_ptr<PaneReader> TForm1::ReadPane() { return Memo1->Read(); }

void TForm1::ClearPane() { Memo1->clear(); }

bool TForm1::AskRenumbering(std::string& start, std::string& step) {
  return CurrentDialogs().AskRenumbering(this, start, step);
}

void TForm1::EditPane(std::u16string text) {
  // One edit of the document, which its undo takes back whole; the text's
  // own separators shown as the pane shows them.
  tobrin::ui::ShowSeparatorsAsStandIns(text);
  QTextCursor cursor(Memo1->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(QString::fromStdU16String(text));
  cursor.endEditBlock();
}

bool TForm1::PaneModified() { return Memo1->document()->isModified(); }

void TForm1::SetPaneModified(bool modified) { Memo1->document()->setModified(modified); }

void TForm1::SelectPaneRow(std::size_t row) { Memo1->SelectRow(row); }

void TForm1::SetEdit1Text(const std::string& text) { Edit1->setText(DisplayText(text)); }

std::string TForm1::Edit2Text() { return Edit2->text().toStdString(); }

void TForm1::SetEdit2Text(const std::string& text) { Edit2->setText(QString::fromStdString(text)); }

void TForm1::FocusEdit2() { Edit2->setFocus(); }

int TForm1::RadioGroup1Index() { return RadioGroup1->ItemIndex(); }

void TForm1::SetRadioGroup1Index(int index) { RadioGroup1->SetItemIndex(index); }

void TForm1::SetButton1Enabled(bool enabled) { Button1->setEnabled(enabled); }

void TForm1::SetReportLines(const std::vector<ReportLine>& lines) {
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(lines.size()));
  for (const ReportLine& line : lines) shown << DisplayText(line.text);
  ShowReport(shown);
  for (int i = 0; i < ReportList->count(); ++i) {
    const ReportLine& line = lines[static_cast<std::size_t>(i)];
    ReportList->item(i)->setToolTip(DisplayText(line.toolTip.empty() ? line.text : line.toolTip));
  }
}

void TForm1::GiveReportRoom(bool toReport) {
  // The side that holds something to read gets all but the other's least
  // height.
  if (toReport == reportHasRoom_) return;
  reportHasRoom_ = toReport;
  fixedHeight_ = kReportHeight;
  ShareTheSplitter();
}
