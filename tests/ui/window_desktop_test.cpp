// The window as a desktop expects it: a file named on the command line or
// dropped on the window opens as if chosen in the open dialog, and the keys
// press the buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tobrin/version.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "ui/application.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using ui::MessageAnswer;

const QString kConfirm = QStringLiteral("このファイルをＭＯＴ形式に変換します");

class WindowDesktopTest : public testing::WindowFixture {
 protected:
  // The state after the open dialog chose path with bytes in it.
  WindowState OpenedState(const QString& path, const std::string& pane) const {
    QString out = path;
    out.replace(out.lastIndexOf(u'.'), 4, QStringLiteral(".mot"));
    return {true, out, path, pane};
  }
  QStringList Report() const {
    QStringList rows;
    for (int i = 0; i < form.ReportList->count(); ++i) rows << form.ReportList->item(i)->text();
    return rows;
  }
  void ShowActive() {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
};

// A drag that enters target, moves and drops; true when the drop was taken.
bool Drop(QWidget* target, QMimeData* data) {
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // The files open once the drop is over.
  QApplication::processEvents();
  return drop.isAccepted();
}

std::unique_ptr<QMimeData> FilesData(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  data->setText(paths.join(u'\n'));  // as file managers add
  return data;
}

TEST_F(WindowDesktopTest, CommandLineNamesTheFiles) {
  const struct {
    QStringList arguments;
    QStringList files;
  } cases[] = {
      {{"tobrin"}, {}},
      {{"tobrin", "prog.txt"}, {"prog.txt"}},
      {{"tobrin", "--", "-prog.txt"}, {"-prog.txt"}},
      {{"tobrin", "a.txt", "b.rkn"}, {"a.txt", "b.rkn"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::ReadCommandLine(c.arguments), c.files) << c.arguments.join(' ').toStdString();
}

TEST_F(WindowDesktopTest, FileArgumentOpensAsIfChosenInTheDialog) {
  WriteFile(dir / "prog.txt", "10 print 1\r\n20 end\r\n");
  // A path relative to the current folder shows in full, as the dialog's.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
  form.OpenFiles(ui::ReadCommandLine({"tobrin", "prog.txt"}));
  QDir::setCurrent(before);

  const QString path = QDir::cleanPath(QFileInfo(Path("prog.txt")).absoluteFilePath());
  EXPECT_EQ(State(), OpenedState(path, "10 print 1\n20 end\n"));
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(Report(), (QStringList{"prog.txt: 20 bytes, 2 rows, read as Shift_JIS", "converts to prog.mot"}));
  // The dialog offers that file next time, as after a choice of its own.
  Open(std::nullopt);
  ASSERT_EQ(dialogs.openRuns.size(), 1u);
  EXPECT_EQ(dialogs.openRuns[0].prefilledName, path);
}

TEST_F(WindowDesktopTest, MissingFileArgumentShowsTheErrorBoxAndTheWindowGoesOn) {
  const WindowState start = State();
  form.OpenFiles({Path("missing.txt")});
  // Named from outside, the box says why.
  EXPECT_EQ(dialogs.errors,
            std::vector<QString>{"ﾌｧｲﾙ " + Path("missing.txt") + " は開けません: No such file or directory."});
  EXPECT_EQ(State(), start);

  // Still usable: the dialog offers the failed name, and another file opens
  // and converts.
  const QString path = OpenFile("prog.txt", "10 A\r\n");
  EXPECT_EQ(dialogs.openRuns[0].prefilledName, Path("missing.txt"));
  EXPECT_EQ(State(), OpenedState(path, "10 A\n"));
  Convert();
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  EXPECT_TRUE(std::filesystem::exists(dir / "prog.mot"));
}

TEST_F(WindowDesktopTest, DroppedFileOpensWhereverItIsDropped) {
  form.show();
  QWidget* const targets[] = {&form, form.Memo1->viewport(), form.Edit2, form.Edit1,
                              form.ReportList->viewport(), form.Button2};
  int n = 0;
  for (QWidget* target : targets) {
    const std::string name = "prog" + std::to_string(++n) + ".txt";
    const std::string text = std::to_string(n) + "0 A\r\n";
    WriteFile(dir / name, text);
    // Widgets that take no drops leave it to the window, as Qt passes it on.
    QWidget* receiver = target->acceptDrops() ? target : &form;
    auto data = FilesData({Path(name)});
    EXPECT_TRUE(Drop(receiver, data.get())) << n;
    EXPECT_EQ(State(), OpenedState(Path(name), std::to_string(n) + "0 A\n")) << n;
  }
  EXPECT_EQ(form.Edit2->text(), "$10000") << "the path was not dropped into the address";
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(dialogs.openRuns.empty()) << "no dialog is shown";
}

TEST_F(WindowDesktopTest, OfSeveralDroppedFilesTheFirstOpensAndTheReportSaysSo) {
  WriteFile(dir / "a.txt", "10 A\r\n");
  WriteFile(dir / "b.txt", "20 B\r\n");
  auto data = FilesData({Path("a.txt"), Path("b.txt"), Path("c.bas")});
  EXPECT_TRUE(Drop(form.Memo1->viewport(), data.get()));
  EXPECT_EQ(State(), OpenedState(Path("a.txt"), "10 A\n"));
  EXPECT_EQ(Report(), (QStringList{"開くのは最初のファイルだけです: " + Path("a.txt"),
                                   "開かなかったファイル: " + Path("b.txt"),
                                   "開かなかったファイル: " + Path("c.bas"),
                                   "a.txt: 6 bytes, 1 row, read as Shift_JIS", "converts to a.mot"}));

  // A failed first file: its error box, and the report names the others.
  auto failing = FilesData({Path("missing.txt"), Path("b.txt")});
  EXPECT_TRUE(Drop(&form, failing.get()));
  EXPECT_EQ(dialogs.errors,
            std::vector<QString>{"ﾌｧｲﾙ " + Path("missing.txt") + " は開けません: No such file or directory."});
  EXPECT_EQ(State(), OpenedState(Path("a.txt"), "10 A\n"));
  ASSERT_EQ(Report().size(), 3);
  EXPECT_EQ(Report()[2], "ﾌｧｲﾙ " + Path("missing.txt") + " は開けません: No such file or directory");

  // The next open starts a new report.
  OpenFile("b.txt", "20 B\r\n");
  EXPECT_EQ(Report(), (QStringList{"b.txt: 6 bytes, 1 row, read as Shift_JIS", "converts to b.mot"}));
}

TEST_F(WindowDesktopTest, DroppedOrPastedTextIsOrdinaryEditing) {
  form.show();
  // Text, and web addresses, drop into the pane as text; no file opens.
  auto text = std::make_unique<QMimeData>();
  text->setText("10 print 1");
  auto web = std::make_unique<QMimeData>();
  web->setUrls({QUrl("https://example.com/prog.txt")});
  web->setText("https://example.com/prog.txt");
  for (QMimeData* data : {text.get(), web.get()}) {
    form.Memo1->clear();
    EXPECT_TRUE(Drop(form.Memo1->viewport(), data));
    EXPECT_EQ(form.Memo1->toPlainText(), data->text());
  }

  // A file copied in a file manager pastes as its name.
  WriteFile(dir / "prog.txt", "10 A\r\n");
  QApplication::clipboard()->setMimeData(FilesData({Path("prog.txt")}).release());
  form.Memo1->clear();
  form.Memo1->paste();
  EXPECT_EQ(form.Memo1->toPlainText(), Path("prog.txt"));

  EXPECT_FALSE(form.Button1->isEnabled()) << "nothing was opened";
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowDesktopTest, EnterAndSpacePressTheFocusedButton) {
  ShowActive();
  WriteFile(dir / "prog.txt", "10 A\r\n");
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } presses[] = {{Qt::Key_Return, Qt::NoModifier},
                 {Qt::Key_Enter, Qt::KeypadModifier},
                 {Qt::Key_Space, Qt::NoModifier}};
  for (const auto& press : presses) {
    dialogs.choices.push_back(Path("prog.txt"));
    form.Button2->setFocus();
    QTest::keyClick(form.Button2, press.key, press.modifiers);
    EXPECT_TRUE(dialogs.choices.empty()) << press.key << " did not open";
    EXPECT_TRUE(form.Button1->isEnabled());

    // Convert, answered Cancel: the same confirmation as a click.
    dialogs.answers.push_back(MessageAnswer::Cancel);
    form.Button1->setFocus();
    QTest::keyClick(form.Button1, press.key, press.modifiers);
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{kConfirm}) << press.key;
    dialogs.messages.clear();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));

  // A held Enter presses once.
  form.Button2->setFocus();
  QTest::keyPress(form.Button2, Qt::Key_Return);
  QTest::simulateEvent(form.Button2, true, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QTest::keyRelease(form.Button2, Qt::Key_Return);
  EXPECT_EQ(dialogs.openRuns.size(), 4u);
}

// Ctrl+R renumbers the pane as one edit of the document: its undo takes it
// back, and the pane counts as edited until saved.
TEST_F(WindowDesktopTest, CtrlRRenumbersThePaneAsOneEdit) {
  ShowActive();
  OpenFile("prog.txt", "5 GOTO 7\r\n7 GOSUB 5\r\n");
  form.Memo1->setFocus();
  QTest::keyClick(form.Memo1, Qt::Key_R, Qt::ControlModifier);  // cancelled
  EXPECT_EQ(form.Memo1->toPlainText(), QString("5 GOTO 7\n7 GOSUB 5\n"));
  dialogs.renumberAnswers.push_back(std::pair<std::string, std::string>{"100", "10"});
  QTest::keyClick(form.Memo1, Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(form.Memo1->toPlainText(), QString("100 GOTO 110\n110 GOSUB 100\n"));
  EXPECT_TRUE(form.Memo1->document()->isModified());
  form.Memo1->undo();
  EXPECT_EQ(form.Memo1->toPlainText(), QString("5 GOTO 7\n7 GOSUB 5\n"));
  form.Memo1->redo();
  QTest::keyClick(form.Memo1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "100 GOTO 110\r\n110 GOSUB 100\r\n");
  EXPECT_TRUE(dialogs.errors.empty());
}

// The report's rows are about the text they were made for: typing or an
// undo puts one row above them that says the text changed since; the
// window's own changes (reading, renumbering, converting) do not.
TEST_F(WindowDesktopTest, ReportRowsOlderThanTheTextSaySo) {
  const QString changed = "The text changed since the rows below were made.";
  ShowActive();
  OpenFile("prog.txt", "5 GOTO 7\r\n7 GOSUB 5\r\n");
  EXPECT_NE(Report().value(0), changed);
  dialogs.renumberAnswers.push_back(std::pair<std::string, std::string>{"100", "10"});
  QTest::keyClick(form.Memo1, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(Report().value(0).startsWith("2 lines")) << Report().value(0).toStdString();
  const qsizetype rows = Report().size();
  form.Memo1->undo();
  EXPECT_EQ(Report().value(0), changed);
  QTest::keyClicks(form.Memo1, "9");
  EXPECT_EQ(Report().size(), rows + 1) << "said once";
  dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Ok};  // save first, then convert
  Convert();
  EXPECT_NE(Report().value(0), changed);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WindowDesktopTest, CtrlOOpensAndCtrlEnterConverts) {
  ShowActive();
  WriteFile(dir / "prog.txt", "10 A\r\n");

  // Convert is disabled: Ctrl+Enter does nothing.
  form.Memo1->setFocus();
  QTest::keyClick(form.Memo1, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.messages.empty());

  // From the pane, the address field and a button alike.
  QWidget* const focused[] = {form.Memo1, form.Edit2, form.Button2};
  for (QWidget* widget : focused) {
    dialogs.choices.push_back(Path("prog.txt"));
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(State(), OpenedState(Path("prog.txt"), "10 A\n")) << widget->metaObject()->className();

    dialogs.answers.push_back(MessageAnswer::Cancel);
    QTest::keyClick(widget, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<QString>{kConfirm});
    dialogs.messages.clear();
  }
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n") << "Ctrl+Enter added no line break";

  // Ctrl with the keypad's Enter converts, answered OK.
  QTest::keyClick(form.Memo1, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  EXPECT_TRUE(std::filesystem::exists(dir / "prog.mot"));
  EXPECT_TRUE(dialogs.errors.empty());
}

// The program itself, as a process without any display: --help and
// --version print to standard output and end it; an unknown option is an error.
TEST(WindowCommandLine, HelpAndVersionPrintAndExit) {
  QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) noDisplay.remove(name);
  const struct {
    QString argument;
    int status;
    QString out;  // how standard output begins, after a status of 0
  } cases[] = {
      {"--help", 0, "Usage: tobrin [FILE]\n"},
      {"--version", 0, QStringLiteral("Tobrin ") + tobrin::kVersion + "\n"},
      {"-V", 0, QStringLiteral("Tobrin ") + tobrin::kVersion + "\n"},
      {"-v", 0, QStringLiteral("Tobrin ") + tobrin::kVersion + "\n"},
      {"--no-such-option", 1, ""},
  };
  for (const auto& c : cases) {
    QProcess tobrin;
    tobrin.setProcessEnvironment(noDisplay);
    tobrin.start(QStringLiteral(TOBRIN_PATH), {c.argument});
    ASSERT_TRUE(tobrin.waitForFinished(30000)) << c.argument.toStdString();
    EXPECT_EQ(tobrin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tobrin.exitCode(), c.status) << c.argument.toStdString();
    const QString out = QString::fromUtf8(tobrin.readAllStandardOutput());
    if (c.status == 0) {
      EXPECT_TRUE(out.startsWith(c.out)) << c.argument.toStdString() << ": " << out.toStdString();
    } else {
      EXPECT_TRUE(out.isEmpty());
      EXPECT_TRUE(tobrin.readAllStandardError().contains("no-such-option"));
    }
  }
  // Help names the file argument.
  QProcess help;
  help.setProcessEnvironment(noDisplay);
  help.start(QStringLiteral(TOBRIN_PATH), {"--help"});
  ASSERT_TRUE(help.waitForFinished(30000));
  EXPECT_TRUE(help.readAllStandardOutput().contains("[FILE]"));
}

// --help from the catalogs, whole, in the locale's language: the program
// installed with them (bin/ and share/locale/, as the package places them).
TEST(WindowCommandLine, HelpInTheLocalesLanguage) {
  namespace fs = std::filesystem;
  testing::TempDir root;
  fs::create_directories(root.path() / "bin");
  fs::create_directories(root.path() / "share");
  fs::copy_file(TOBRIN_PATH, root.path() / "bin" / "tobrin");
  fs::copy(TOBRIN_CATALOG_DIR, root.path() / "share" / "locale", fs::copy_options::recursive);
  const struct {
    const char* locale;
    QString begins;
    QString says;
  } cases[] = {
      {"ja_JP.UTF-8", QStringLiteral("使い方: tobrin [FILE]\n"),
       QStringLiteral("この説明を表示します")},
      {"C.UTF-8", QStringLiteral("Usage: tobrin [FILE]\n"), QStringLiteral("show this text")},
  };
  for (const auto& c : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE",
                             "LC_MESSAGES", "LANG"}) {
      environment.remove(name);
    }
    environment.insert("LC_ALL", c.locale);
    QProcess tobrin;
    tobrin.setProcessEnvironment(environment);
    tobrin.start(QString::fromStdString((root.path() / "bin" / "tobrin").string()), {"--help"});
    ASSERT_TRUE(tobrin.waitForFinished(30000)) << c.locale;
    EXPECT_EQ(tobrin.exitCode(), 0) << c.locale;
    const QString out = QString::fromUtf8(tobrin.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(c.begins)) << c.locale << ": " << out.toStdString();
    EXPECT_TRUE(out.contains(c.says)) << c.locale << ": " << out.toStdString();
  }
}

}  // namespace
}  // namespace tobrin
