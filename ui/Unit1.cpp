#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QShortcut>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "ui/file_names.h"
#include "ui/find_dialog.h"
#include "ui/help_texts.h"
#include "ui/recent_files.h"
#include "ui/pane_text.h"
#include "ui/qt_dialogs.h"
#include "ui/renumber_dialog.h"
#include "ui/status_line.h"
#include "ui/screen_place.h"
#include "ui/window_input.h"

using namespace tobrin::ui;

TForm1* Form1 = nullptr;

namespace {

// A font of the design; the stand-ins are the application's substitutes
// (SetUpApplication).
QFont DesignFont(const design::FontDesign& design) {
  QFont font(QString::fromUtf8(design.face.data(), static_cast<qsizetype>(design.face.size())));
  font.setPixelSize(design.pixelSize);
  if (design.fixedPitch) {
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
  }
  return font;
}

// The key sequences of a key of the design: Enter is both the main
// keyboard's and the keypad's.
QList<QKeySequence> KeySequences(const design::KeyDesign& key) {
  Qt::KeyboardModifiers held;
  if (key.control) held |= Qt::ControlModifier;
  if (key.shift) held |= Qt::ShiftModifier;
  if (key.alt) held |= Qt::AltModifier;
  if (key.key == design::kEnterKey) {
    return {QKeySequence(QKeyCombination(held, Qt::Key_Return)),
            QKeySequence(QKeyCombination(held, Qt::Key_Enter))};
  }
  Qt::Key code = static_cast<Qt::Key>(Qt::Key_A + (key.key - 'A'));
  if (key.key == design::kLeftKey) {
    code = Qt::Key_Left;
  } else if (key.key >= design::kF1Key && key.key <= design::kF12Key) {
    code = static_cast<Qt::Key>(Qt::Key_F1 + (key.key - design::kF1Key));
  }
  return {QKeySequence(QKeyCombination(held, code))};
}

}  // namespace

TForm1::TForm1(QWidget* parent, SettingsStore* settings)
    : QWidget(parent), settings_(settings), logic_(*this, settings) {
  setWindowTitle(QString::fromStdString(design::WindowTitle()));
  setFont(DesignFont(design::kFormFont));
  move(design::kStartPosition.x, design::kStartPosition.y);
  CreateControls();
  CreateMenus();
  // The design's client area below the menu bar, and the status line below it.
  resize(design::kStartSize.width, design::kStartSize.height + ClientTop() + kStatusHeight);
  LayOutControls();
  ConnectHandlers();
  ConnectKeys();
  ConnectNavigation();
  RestoreLook();
  logic_.RestoreSettings();
}

void TForm1::RestoreLook() {
  if (settings_ == nullptr) return;
  if (const auto size = StoredSize(*settings_, minimumWidth(), minimumHeight())) {
    resize(size->first, size->second);
  }
  if (const std::optional<int> split = StoredSplit(*settings_, design::kReportLeastHeight)) {
    split_.fixedHeight = *split;
  }
  LayOutControls();
  KeepOnScreen();
}

void TForm1::KeepOnScreen() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return;
  std::vector<design::Rect> areas;
  std::size_t primary = 0;
  for (qsizetype i = 0; i < screens.size(); ++i) {
    const QRect area = screens[i]->availableGeometry();
    areas.push_back({area.x(), area.y(), area.width(), area.height()});
    if (screens[i] == QGuiApplication::primaryScreen()) primary = static_cast<std::size_t>(i);
  }
  // The frame the window system draws around the window, whose top left a
  // window's place is. Until it is shown, a title bar of the style's height
  // below that place stands in for it.
  QRect frame = frameGeometry();
  if (frame == geometry() && !isVisible()) {
    frame.setHeight(frame.height() + style()->pixelMetric(QStyle::PM_TitleBarHeight));
  }
  const int frameWidth = frame.width() - width();
  const int frameHeight = frame.height() - height();
  const design::Rect window{frame.x(), frame.y(), frame.width(), frame.height()};
  const design::Rect placed =
      PlaceOnScreen(window, areas[ScreenHolding(window, areas, primary)],
                    {minimumWidth() + frameWidth, minimumHeight() + frameHeight});
  if (placed == window) return;
  move(placed.left, placed.top);
  resize(placed.width - frameWidth, placed.height - frameHeight);
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate && !shownOnce_ && settings_ != nullptr) {
    shownOnce_ = true;
    KeepOnScreen();
  }
  return handled;
}

void TForm1::RememberLook() {
  if (settings_ == nullptr) return;
  settings_->Write(kGeometrySetting, SizeSettingText(width(), height()));
  // The report's height, as the user left it beside a text.
  if (!split_.reportHasRoom) settings_->Write(kSplitSetting, std::to_string(split_.fixedHeight));
}

void TForm1::CreateControls() {
  Button1 = new QPushButton(QString::fromUtf8(design::kConvertCaption), this);
  Button1->setEnabled(false);

  Button2 = new QPushButton(QString::fromUtf8(design::kOpenCaption), this);

  Memo1 = new PaneWidget(this);
  Memo1->setMinimumHeight(design::kReportLeastHeight);
  Memo1->setFont(DesignFont(design::kPaneFont));
  QPalette palette = Memo1->palette();
  palette.setColor(QPalette::Text, Qt::black);
  Memo1->setPalette(palette);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setTabChangesFocus(true);

  OpenDialog1 = &logic_.OpenDialog1;

  Edit1 = new QLineEdit(this);
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  Edit2 = new QLineEdit(QString::fromUtf8(design::FirstAddress(design::kFirstCpuTypeIndex)), this);
  Edit2->setToolTip(QString::fromStdString(design::AddressTip()));

  Label1 = new QLabel(QString::fromUtf8(design::kAddressCaption), this);

  QStringList options;
  for (int i = 0; i < design::kCpuTypeCount; ++i) options << QString::fromUtf8(design::CpuTypeCaption(i));
  RadioGroup1 = new RadioGroup(QString::fromUtf8(design::kCpuTypeCaption), options, design::kCpuTypeCount, this);
  RadioGroup1->SetItemIndex(design::kFirstCpuTypeIndex);

  ReportList = new QListWidget(this);
  ReportList->setMinimumHeight(design::kReportLeastHeight);
  ReportList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Long lines wrap rather than hide behind a scroll bar.
  ReportList->setWordWrap(true);
  ReportList->setTextElideMode(Qt::ElideNone);
  ReportList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ReportList->setResizeMode(QListView::Adjust);
  ReportList->setFocusPolicy(Qt::ClickFocus);  // not in the tab order: F6 reaches it
  // A row that wraps stays one row to the eye.
  ReportList->setAlternatingRowColors(true);
  // Each row's kind as a small icon in front of it.
  ReportList->setIconSize(QSize(design::kReportIconSize, design::kReportIconSize));

  PaneSplitter = new QSplitter(Qt::Vertical, this);
  PaneSplitter->setChildrenCollapsible(false);
  PaneSplitter->setHandleWidth(design::kSplitGap);
  PaneSplitter->addWidget(Memo1);
  PaneSplitter->addWidget(ReportList);
  // A drag sets the height the side without the room keeps.
  connect(PaneSplitter, &QSplitter::splitterMoved, this, [this] {
    const QList<int> sizes = PaneSplitter->sizes();
    split_.fixedHeight = split_.reportHasRoom ? sizes.value(0) : sizes.value(1);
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
  // A label grows with its text, which the stand-in fonts draw wider; the
  // least size grows with it.
  const int labelWidth = design::AddressLabelWidth(Label1->sizeHint().width());
  const design::Size least = design::LeastSize(labelWidth);
  // The menu bar above the design's controls, the status line below them.
  const int top = ClientTop();
  setMinimumSize(least.width, least.height + top + kStatusHeight);
  MenuBar->setGeometry(0, 0, width(), top);
  const design::Places places = design::LayOut(WithoutStatus({width(), height() - top}), split_, labelWidth);
  const auto place = [top](QWidget* control, const design::Rect& rect) {
    control->setGeometry(rect.left, rect.top + top, rect.width, rect.height);
  };
  place(Edit1, places.fileName);
  place(PaneSplitter, places.split());
  place(RadioGroup1, places.cpuType);
  place(Label1, places.addressLabel);
  place(Edit2, places.address);
  place(Button1, places.convert);
  place(Button2, places.open);
  PaneSplitter->setSizes({places.pane.height, places.report.height});
  if (StatusLine != nullptr) {
    const design::Rect status = StatusPlace({width(), height()});
    StatusLine->setGeometry(status.left, status.top, status.width, status.height);
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutControls();
}

void TForm1::ConnectHandlers() {
  // A double click or Enter on a row.
  connect(ReportList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    logic_.ReportRowActivated(static_cast<std::size_t>(ReportList->row(item)));
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(RadioGroup1, &RadioGroup::Clicked, this, [this] { RadioGroup1Click(RadioGroup1); });
  // Typing, undo, paste: the report's rows are then about an older text.
  connect(Memo1->document(), &QTextDocument::contentsChanged, this, [this] { logic_.PaneEdited(); });
}

void TForm1::ConnectKeys() {
  auto* enter = new EnterPressesButton(this);
  enter->Watch(Button1);
  enter->Watch(Button2);

  // The design's keys; open and convert through the buttons, so that the
  // same handlers run, and only when the button could be pressed.
  for (const design::KeyDesign& key : design::kKeys) {
    if (key.paneOwn) continue;  // the focused control's own
    for (const QKeySequence& sequence : KeySequences(key)) {
      auto* shortcut = new QShortcut(sequence, this);
      connect(shortcut, &QShortcut::activated, this, [this, command = key.command] { RunCommand(command); });
    }
  }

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

void TForm1::RunCommand(design::Command command) {
  // Once the command has run, whatever it changed.
  QTimer::singleShot(0, this, [this] { UpdateStatus(); });
  if (navigation_.RunCommand(command)) return;
  if (logic_.RunKeyCommand(command) || logic_.RunMenuCommand(command)) return;
  switch (command) {
    case design::Command::Close:
      close();  // through closeEvent, as the close button
      break;
    case design::Command::Undo:
      Memo1->undo();
      break;
    case design::Command::Redo:
      Memo1->redo();
      break;
    case design::Command::Cut:
      Memo1->cut();
      break;
    case design::Command::Copy:
      Memo1->copy();
      break;
    case design::Command::Paste:
      Memo1->paste();
      break;
    case design::Command::Manual:
      ShowManual();
      break;
    case design::Command::Open:
      Button2->click();
      break;
    case design::Command::Convert:
      if (Button1->isEnabled()) Button1->click();
      break;
    case design::Command::OtherSide:
      // Between the pane and the report, whose rows Enter then opens.
      if (ReportList->hasFocus()) {
        Memo1->setFocus();
        break;
      }
      ReportList->setFocus();
      if (!ReportList->currentItem() && ReportList->count() > 0) ReportList->setCurrentRow(0);
      break;
    default:
      break;  // the logic's own, run above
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

MessageAnswer TForm1::ShowMessage(const std::string& text, MessageButtons buttons,
                                  MessageAnswer defaultAnswer) {
  return CurrentDialogs().ShowMessage(this, DisplayText(text), buttons, defaultAnswer);
}

void TForm1::ShowErrorBox(const std::string& text) {
  CurrentDialogs().ShowErrorBox(this, DisplayText(text));
}

bool TForm1::ExecuteOpenDialog(OpenDialog& dialog) {
  return CurrentDialogs().RunOpenDialog(this, dialog);
}

bool TForm1::ExecuteSaveDialog(std::string& fileName, SaveKind kind) {
  return CurrentDialogs().RunSaveDialog(this, fileName, kind);
}

void TForm1::LoadPane(std::u16string text, std::size_t lineBreaks) {
  Memo1->Load(std::move(text), lineBreaks);
}

std::unique_ptr<PanePieces> TForm1::ReadPane() { return Memo1->Read(); }

void TForm1::ClearPane() { Memo1->clear(); }

bool TForm1::AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) {
  return CurrentDialogs().AskRenumbering(this, start, step, from, to);
}

void TForm1::EditPane(std::u16string text) { Memo1->Edit(std::move(text)); }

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
  // A tooltip still shown tells a row of the rows replaced.
  if (QToolTip::isVisible()) QToolTip::hideText();
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(lines.size()));
  for (const ReportLine& line : lines) shown << DisplayText(line.text);
  ShowReport(shown);
  for (int i = 0; i < ReportList->count(); ++i) {
    const ReportLine& line = lines[static_cast<std::size_t>(i)];
    ReportList->item(i)->setToolTip(DisplayText(design::ReportRowTip(line)));
    ReportList->item(i)->setIcon(ReportIcon(line.kind));
  }
}

QIcon TForm1::ReportIcon(ReportKind kind) const {
  switch (kind) {
    case ReportKind::Warning:
      return style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case ReportKind::Error:
      return style()->standardIcon(QStyle::SP_MessageBoxCritical);
    case ReportKind::Information:
      break;
  }
  return style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

void TForm1::GiveReportRoom(bool toReport) {
  // The side that holds something to read gets all but the other's least
  // height.
  if (toReport == split_.reportHasRoom) return;
  split_ = {toReport, design::kReportLeastHeight};
  LayOutControls();
}

namespace {

// Ctrl+click in the pane follows the reference clicked on, once the click
// has put the cursor there.
class FollowOnControlClick : public QObject {
 public:
  FollowOnControlClick(QObject* parent, std::function<void()> follow) : QObject(parent), follow_(std::move(follow)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
        QMetaObject::invokeMethod(this, [this] { follow_(); }, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> follow_;
};

}  // namespace

void TForm1::ConnectNavigation() {
  Memo1->viewport()->installEventFilter(new FollowOnControlClick(this, [this] { navigation_.FollowReference(); }));

  StatusLine = new QLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  StatusLine->setTextFormat(Qt::PlainText);
  StatusLine->setContentsMargins(4, 0, 4, 0);
  LayOutControls();
  // Each a small change: the cursor's row alone is read.
  const auto update = [this] { UpdateStatus(); };
  connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, update);
  connect(Memo1, &QPlainTextEdit::textChanged, this, update);
  connect(Memo1, &QPlainTextEdit::modificationChanged, this, update);
  connect(Edit2, &QLineEdit::textChanged, this, update);
  connect(RadioGroup1, &RadioGroup::Clicked, this, update);
  connect(Button1, &QPushButton::clicked, this, update);
  connect(Button2, &QPushButton::clicked, this, update);
  UpdateStatus();
}

void TForm1::UpdateStatus() {
  if (StatusLine == nullptr) return;
  const std::u16string row = Memo1->RowAt(Memo1->textCursor().position()).toStdU16String();
  StatusLine->setText(DisplayText(StatusText(logic_, *this, row)));
}

std::pair<PanePlace, PanePlace> TForm1::PaneSelection() {
  const QTextCursor cursor = Memo1->textCursor();
  return {Memo1->PlaceOf(cursor.selectionStart()), Memo1->PlaceOf(cursor.selectionEnd())};
}

PanePlace TForm1::PaneCursor() { return Memo1->PlaceOf(Memo1->textCursor().position()); }

void TForm1::SelectPaneRange(PanePlace start, PanePlace end) {
  QTextCursor cursor(Memo1->document());
  cursor.setPosition(Memo1->PositionOf(start));
  cursor.setPosition(Memo1->PositionOf(end), QTextCursor::KeepAnchor);
  Memo1->setTextCursor(cursor);
  Memo1->ensureCursorVisible();
  Memo1->setFocus();
}

void TForm1::ReplacePaneRange(PanePlace start, PanePlace end, std::u16string text) {
  tobrin::ui::ShowSeparatorsAsStandIns(text);
  QTextCursor cursor(Memo1->document());
  cursor.setPosition(Memo1->PositionOf(start));
  cursor.setPosition(Memo1->PositionOf(end), QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  cursor.insertText(QString::fromStdU16String(text));
  cursor.endEditBlock();
  Memo1->setTextCursor(cursor);
}

void TForm1::ShowFindDialog(bool replace, const FindRequest& request) {
  if (FindDialog1 == nullptr) {
    FindDialog1 = new tobrin::ui::FindDialog(
        this, [this](const FindRequest& asked, FindAction action) { navigation_.Act(asked, action); });
  }
  FindDialog1->Show(replace, request);
}

bool TForm1::AskGoTo(std::string& answer) { return CurrentDialogs().AskGoTo(this, answer); }
// The menu bar.

int TForm1::ClientTop() const { return MenuBar->sizeHint().height(); }

void TForm1::CreateMenus() {
  MenuBar = new QMenuBar(this);
  MenuBar->setNativeMenuBar(false);  // in the window, above the design's controls
  RecentFilesMenu = nullptr;
  for (const design::MenuDesign& shown : design::kMenus) {
    QMenu* menu = MenuBar->addMenu(QString::fromStdString(MenuText(shown.title)));
    for (const design::MenuItem& item : shown.items) {
      if (item.text == nullptr) {
        menu->addSeparator();
        continue;
      }
      const QString text = QString::fromStdString(MenuText(item.text));
      if (item.command == design::Command::RecentFiles) {
        RecentFilesMenu = menu->addMenu(text);
        RecentFilesMenu->setToolTipsVisible(true);
        connect(RecentFilesMenu, &QMenu::aboutToShow, this, [this] { FillRecentFiles(); });
        continue;
      }
      // The key is shown after a tab, not bound: the window's keys are
      // bound once (ConnectKeys), and the pane keeps its own.
      const std::string key = design::MenuKeyText(item.command);
      QAction* action = menu->addAction(key.empty() ? text : text + '\t' + QString::fromStdString(key));
      action->setData(static_cast<int>(item.command));
      connect(action, &QAction::triggered, this, [this, command = item.command] { RunCommand(command); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  }
  FillRecentFiles();
}

QAction* TForm1::MenuAction(design::Command command) const {
  if (command == design::Command::RecentFiles) return RecentFilesMenu->menuAction();
  for (QAction* bar : MenuBar->actions()) {
    for (QAction* action : bar->menu()->actions()) {
      if (action->data().isValid() && action->data().toInt() == static_cast<int>(command)) return action;
    }
  }
  return nullptr;
}

void TForm1::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action == RecentFilesMenu->menuAction()) {
      action->setEnabled(logic_.CanRun(design::Command::RecentFiles));
    } else if (action->data().isValid()) {
      action->setEnabled(logic_.CanRun(static_cast<design::Command>(action->data().toInt())));
    }
  }
}

void TForm1::FillRecentFiles() {
  RecentFilesMenu->clear();
  const std::vector<std::string> files = logic_.RecentFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    QAction* action = RecentFilesMenu->addAction(QString::fromStdString(RecentFileItemText(i, files[i])));
    const QString full = DisplayText(files[i]);
    action->setToolTip(full);
    action->setStatusTip(full);
    connect(action, &QAction::triggered, this, [this, i] { logic_.OpenRecentFile(i); });
  }
  RecentFilesMenu->menuAction()->setEnabled(!files.empty());
}

void TForm1::ShowManual() {
  // The manual pages are what the package installs; a text or HTML manual
  // beside the program (a portable copy) is opened in the system's viewer.
  const QDir folder(QCoreApplication::applicationDirPath());
  for (const QString& name : {QStringLiteral("manual/tobrin.html"), QStringLiteral("manual/tobrin.txt")}) {
    const QFileInfo file(folder.filePath(name));
    if (file.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) return;
  }
  ShowMessage(ManualPagesText(), MessageButtons::Ok, MessageAnswer::Ok);
}
