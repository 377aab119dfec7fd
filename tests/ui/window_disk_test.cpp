// The Qt window beside other programs: a file changed by one of them while
// the window was away is read again when the user comes back, and what the
// window keeps between runs is in Qt's settings file, through the store
// main() gives it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <string_view>

#include "engine_support.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui/qt_settings.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

// Another program's save: a new file put in place, its time apart from the
// first, as editors write.
void WriteElsewhere(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".other";
  WriteFile(temp, bytes);
  fs::last_write_time(temp, fs::last_write_time(path) + std::chrono::seconds(5));
  fs::rename(temp, path);
}

// Makes window the active one, as the window manager does when the user
// goes to it, and lets what the activation queued run.
void Activate(QWidget& window) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QApplication::processEvents();
}

QString FirstReportRow(const TForm1& form) {
  return form.ReportList->count() > 0 ? form.ReportList->item(0)->text() : QString();
}

class WindowActivationTest : public testing::WindowFixture {
 protected:
  WindowActivationTest() {
    form.show();
    other.resize(200, 100);
    other.show();
  }

  // The user goes to another program, which writes the file meanwhile.
  void ChangeWhileAway(const QString& path, std::string_view bytes) {
    Activate(other);
    WriteElsewhere(path.toStdString(), bytes);
    QApplication::processEvents();
  }

  QWidget other;  // another program's window
};

// Coming back looks at the open file: a change made meanwhile is in the
// pane, the report's first row says so, and the window asked nothing.
// Leaving the window looks at nothing.
TEST_F(WindowActivationTest, ComingBackReadsAFileChangedMeanwhile) {
  Activate(form);
  const QString path = OpenFile("prog.bas", "10 A\r\n");
  WriteElsewhere(path.toStdString(), "10 B\r\n20 C\r\n");
  Activate(other);
  EXPECT_EQ(form.Memo1->Bytes(), "10 A\n") << "looked on leaving";

  Activate(form);
  EXPECT_EQ(form.Memo1->Bytes(), "10 B\n20 C\n");
  EXPECT_EQ(FirstReportRow(form), "prog.bas changed on disk: read again");
  EXPECT_FALSE(form.Memo1->document()->isModified());
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.errors.empty());

  // Nothing changed since: coming back again leaves the report as it is.
  form.ReportList->clear();
  Activate(other);
  Activate(form);
  EXPECT_EQ(form.ReportList->count(), 0);
}

// With edits in the pane, coming back asks, over the window, before
// anything is dropped; Yes reads the newer text.
TEST_F(WindowActivationTest, ComingBackToEditsAsksFirst) {
  Activate(form);
  const QString path = OpenFile("prog.bas", "10 A\r\n");
  form.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(form.Memo1, "20 EDIT");
  ChangeWhileAway(path, "10 B\r\n");

  dialogs.answers.push_back(ui::MessageAnswer::Yes);
  Activate(form);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].owner, &form);
  EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::YesNoCancel);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("prog.bas was changed on disk"))
      << dialogs.messages[0].text.toStdString();
  EXPECT_EQ(form.Memo1->Bytes(), "10 B\n");
  EXPECT_EQ(FirstReportRow(form), "prog.bas changed on disk: read again");
  EXPECT_EQ(ReadFile(path.toStdString()), "10 B\r\n");
}

// The settings file in a folder of the test's own, as the user's
// configuration folder: QSettings takes the folder before a store is made.
class WindowSettingsTest : public ::testing::Test {
 protected:
  WindowSettingsTest() {
    UseConfigFolder(config.path().string());
    ui::UseDialogs(&dialogs);
    SourceFileName.clear();
  }
  ~WindowSettingsTest() override {
    Form1 = nullptr;
    ui::UseDialogs(nullptr);
    if (configHome_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", configHome_);
    }
  }

  // A start of the window, as main() makes it.
  struct Run {
    ui::QtSettingsStore store;
    TForm1 form{nullptr, &store};
  };
  std::unique_ptr<Run> Start() {
    auto run = std::make_unique<Run>();
    Form1 = &run->form;
    run->form.show();
    return run;
  }
  void Stop(std::unique_ptr<Run> run) {
    run->form.close();
    Form1 = nullptr;
  }

  // Where the stores made from now on keep the settings: FOLDER/tobrin/tobrin.ini.
  void UseConfigFolder(const std::string& folder) {
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
    settingsFile_ = folder + "/tobrin/tobrin.ini";
    EXPECT_EQ(ui::QtSettingsStore::FileName().toStdString(), settingsFile_);
  }
  const std::string& SettingsFile() const { return settingsFile_; }

  // Opens a program, chooses H8/3664 and address, and converts.
  void ConvertForBoard(TForm1& form, const QString& address) {
    WriteFile(files / "prog.bas", "10 A\r\n");
    form.OpenFiles({QString::fromStdString(files / "prog.bas")});
    form.RadioGroup1->Button(0)->click();
    form.Edit2->setText(address);
    form.Button1->click();  // the confirmation: OK
    EXPECT_EQ(form.Edit1->text(), "convert done.");
  }

  testing::TempDir config;
  testing::TempDir files;
  testing::ScriptedDialogs dialogs;

 private:
  QByteArray configHome_ = qgetenv("XDG_CONFIG_HOME");  // as the test found it
  std::string settingsFile_;
};

// The board converted for, and the window's size, are there at the next
// start, from the file in the user's configuration folder.
TEST_F(WindowSettingsTest, ARestartShowsTheBoardLastConvertedFor) {
  auto first = Start();
  EXPECT_EQ(first->form.RadioGroup1->ItemIndex(), 1) << "a first start shows the design's defaults";
  EXPECT_EQ(first->form.Edit2->text(), "$10000");
  first->form.resize(first->form.width() + 100, first->form.height() + 50);
  const QSize size = first->form.size();
  ConvertForBoard(first->form, "0x8000");
  Stop(std::move(first));
  ASSERT_TRUE(fs::exists(SettingsFile()));

  auto second = Start();
  EXPECT_EQ(second->form.RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(second->form.Edit2->text(), "0x8000");
  EXPECT_EQ(second->form.size(), size);
  EXPECT_TRUE(dialogs.errors.empty());
}

// A settings file that the window did not write, or that holds values no
// window would write, starts the window as the first start does; what the
// window keeps then is there at the next start.
TEST_F(WindowSettingsTest, ASettingsFileWithGarbageIsIgnored) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"binary", std::string("\x00\xff\xfe\x01[\x80=\x81\n\x00\x00\x1a", 13)},
      {"values out of range",
       "[General]\ncpuType=z80\naddress=$4O00\ngeometry=10x10\nsplit=-5\nopenFolder=/no/such/folder\n"},
      {"too large", "[General]\naddress=" + std::string(40, '1') + "\ngeometry=99999x99999\nsplit=99999\n"},
      {"other types", "[General]\ncpuType=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\naddress=@Rect(1 2 3 4)\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    dialogs.messages.clear();
    // A folder for each, so that no file is read from Qt's cache of them.
    UseConfigFolder(config / test.name);
    fs::create_directories(config / (std::string(test.name) + "/tobrin"));
    WriteFile(SettingsFile(), test.bytes);
    auto run = Start();
    EXPECT_EQ(run->form.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(run->form.Edit2->text(), "$10000");
    EXPECT_EQ(run->form.size(), run->form.minimumSize());
    EXPECT_EQ(run->form.OpenDialog1->FileName, "");
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    ConvertForBoard(run->form, "$9000");
    Stop(std::move(run));

    auto next = Start();
    EXPECT_EQ(next->form.RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(next->form.Edit2->text(), "$9000");
    Stop(std::move(next));
  }
}

// Only a regular file is taken for the settings file: a FIFO in its place
// (whose open would wait for a writer) or a folder starts the window as a
// first start does, and nothing is written into their place.
TEST_F(WindowSettingsTest, AnythingButARegularFileIsLeftAlone) {
  const struct {
    const char* name;
    void (*make)(const std::string& path);
    bool (*still)(const fs::file_status&);
  } cases[] = {
      {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       [](const fs::file_status& status) { return fs::is_fifo(status); }},
      {"folder", [](const std::string& path) { fs::create_directory(path); },
       [](const fs::file_status& status) { return fs::is_directory(status); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    UseConfigFolder(config / test.name);
    fs::create_directories(config / (std::string(test.name) + "/tobrin"));
    test.make(SettingsFile());
    // In a thread of its own, so that a store that waits on the FIFO fails
    // the test in bounded time instead of hanging it.
    auto started = std::async(std::launch::async, [] {
      ui::QtSettingsStore store;
      const std::optional<std::string> read = store.Read("cpuType");
      store.Write("cpuType", "h8-3664");
      return read;
    });
    if (started.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      // A writer that comes and goes lets the waiting open return.
      const int writer = ::open(SettingsFile().c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
      ADD_FAILURE() << "the settings store waited on " << SettingsFile();
    }
    EXPECT_EQ(started.get(), std::nullopt);
    EXPECT_TRUE(test.still(fs::symlink_status(SettingsFile())));
    EXPECT_EQ(testing::NamesIn(config.path() / test.name / "tobrin"), std::set<std::string>{"tobrin.ini"});
  }
  // The window starts as a first start does.
  auto run = Start();
  EXPECT_EQ(run->form.RadioGroup1->ItemIndex(), 1);
  EXPECT_TRUE(dialogs.errors.empty());
  Stop(std::move(run));
  EXPECT_TRUE(fs::is_directory(SettingsFile()));
}

}  // namespace
}  // namespace tobrin
