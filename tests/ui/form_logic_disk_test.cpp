// The window as an editor of a file that other programs may change too:
// changes on disk looked at before each command, Save As, where a
// conversion will write, and the settings kept between runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "codec/text_codec.h"
#include "engine/io/file_stamp.h"
#include "engine/io/utf8_path.h"
#include "engine_support.h"
#include "fake_form_view.h"
#include "fault_support.h"
#include "temp_dir.h"
#include "ui/form_logic.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

const std::string kConfirm = "このファイルをＭＯＴ形式に変換します";
const std::string kChangedQuestion =
    "prog.bas was changed on disk after the window read it, and the window holds edits to it.\n"
    "Yes: read the file's newer text (Ctrl+Z brings the edits back).\n"
    "No: keep the edits (saving writes over the newer file).\n"
    "Cancel: neither, for now.?";

// Another program's save: a new file put in place (a new identity), its
// time set apart from the first, as editors write.
void WriteElsewhere(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".other";
  WriteFile(temp, bytes);
  fs::last_write_time(PathFromUtf8(temp), fs::last_write_time(PathFromUtf8(path)) + std::chrono::seconds(5));
  fs::rename(PathFromUtf8(temp), PathFromUtf8(path));
}

class FormLogicDiskTest : public ::testing::Test {
 protected:
  FormLogicDiskTest() {
    SourceFileName.clear();
  }

  std::string Open(std::string_view name, std::string_view bytes) {
    WriteFile(dir / name, bytes);
    view.choices.push_back((dir / name));
    logic.Button2Click();
    return (dir / name);
  }
  // The user types a row at the end of the pane.
  void Type(std::u16string_view row) {
    view.pane += row;
    view.modified = true;
  }

  testing::TempDir dir;
  FakeView view;
  FakeSettings settings;
  ui::FormLogic logic{view, &settings};
};

enum class Command { Activate, Save, Convert, ReportRow };

void RunCommand(ui::FormLogic& logic, FakeView& view, Command command) {
  switch (command) {
    case Command::Activate:
      logic.WindowActivated();
      break;
    case Command::Save:
      logic.Save();
      break;
    case Command::Convert:
      view.answers.push_back(MessageAnswer::Ok);  // the confirmation
      logic.Button1Click();
      break;
    case Command::ReportRow:
      for (std::size_t i = 0; i < view.reportLines.size(); ++i) {
        if (view.reportLines[i].row != 0) {
          logic.ReportRowActivated(i);
          break;
        }
      }
      break;
  }
}

// Without edits in the pane, a file changed elsewhere is read again before
// anything is done with it, and the report says so; convert converts the
// newer text.
TEST_F(FormLogicDiskTest, AnUneditedTextChangedOnDiskIsReadAgain) {
  // A line too long to store whole gives the report a row to go to.
  const std::string longLine = "10 REM " + std::string(5000, 'A') + "\r\n";
  const std::u16string longRow(longLine.begin(), longLine.end() - 2);
  for (const Command command : {Command::Activate, Command::Save, Command::Convert, Command::ReportRow}) {
    SCOPED_TRACE(static_cast<int>(command));
    const std::string path = Open("prog.bas", longLine);
    WriteElsewhere(path, longLine + "20 B\r\n");
    RunCommand(logic, view, command);
    EXPECT_EQ(ReadFile(path), longLine + "20 B\r\n");
    ASSERT_FALSE(view.report.empty());
    EXPECT_EQ(view.report.front(), "prog.bas changed on disk: read again");
    if (command == Command::Convert) {
      EXPECT_TRUE(view.report.at(2).starts_with("2 lines stored")) << view.report.at(2);
    } else {
      EXPECT_EQ(view.pane, longRow + u"\n20 B\n");
    }
    EXPECT_TRUE(view.errors.empty());
    fs::remove(dir / "prog.mot");
  }
}

// With edits, the user chooses; nothing is written over the newer file
// without that answer.
TEST_F(FormLogicDiskTest, EditsAndAChangeOnDiskAskFirst) {
  const struct {
    const char* name;
    MessageAnswer answer;
    std::string file;   // afterwards
    std::u16string pane;
  } cases[] = {
      {"the file's text", MessageAnswer::Yes, "10 A\r\n20 OTHER\r\n", u"10 A\n20 OTHER\n"},
      {"the window's edits", MessageAnswer::No, "10 A\r\n30 MINE\r\n", u"10 A\n30 MINE\n"},
      {"cancel", MessageAnswer::Cancel, "10 A\r\n20 OTHER\r\n", u"10 A\n30 MINE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.messages.clear();
    const std::string path = Open("prog.bas", "10 A\r\n");
    Type(u"30 MINE\n");
    WriteElsewhere(path, "10 A\r\n20 OTHER\r\n");
    view.answers.push_back(c.answer);
    logic.Save();
    EXPECT_EQ(view.messages, Texts{kChangedQuestion});
    EXPECT_EQ(ReadFile(path), c.file);
    EXPECT_EQ(view.pane, c.pane);
    // Activated again: a change left for now is not asked about again.
    logic.WindowActivated();
    EXPECT_EQ(view.messages.size(), 1u);
  }
  // Before a conversion: cancel converts nothing.
  const std::string path = Open("prog.bas", "10 A\r\n");
  Type(u"30 MINE\n");
  WriteElsewhere(path, "10 A\r\n20 OTHER\r\n");
  view.answers.push_back(MessageAnswer::Cancel);
  logic.Button1Click();
  EXPECT_FALSE(fs::exists(dir / "prog.mot"));
  EXPECT_EQ(ReadFile(path), "10 A\r\n20 OTHER\r\n");
}

// Every question that could drop edits keeps them on Enter; reading the
// newer file is one edit that the undo takes back, and closing with edits the
// user asked to save never ends with them lost.
TEST_F(FormLogicDiskTest, EnterKeepsTheWork) {
  view.enterAnswers = true;
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "saving");
    view.messages.clear();
    view.defaults.clear();
    const std::string path = Open("prog.bas", "10 A\r\n");
    Type(u"30 MINE\n");
    WriteElsewhere(path, "10 A\r\n20 OTHER\r\n");
    if (closing) {
      EXPECT_TRUE(logic.CanClose());
      ASSERT_EQ(view.defaults.size(), 2u) << "save first, then the change on disk";
      EXPECT_EQ(view.defaults[0], MessageAnswer::Yes);
    } else {
      logic.Save();
      ASSERT_EQ(view.defaults.size(), 1u);
    }
    EXPECT_EQ(view.defaults.back(), MessageAnswer::No) << "keep the edits";
    EXPECT_EQ(ReadFile(path), "10 A\r\n30 MINE\r\n");
  }

  // Choosing the newer text while closing: the window stays, showing it,
  // and the edits come back with the undo.
  view.enterAnswers = false;
  const std::string path = Open("prog.bas", "10 A\r\n");
  Type(u"30 MINE\n");
  WriteElsewhere(path, "10 A\r\n20 OTHER\r\n");
  view.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
  EXPECT_FALSE(logic.CanClose());
  EXPECT_EQ(view.pane, u"10 A\n20 OTHER\n");
  EXPECT_FALSE(view.modified);
  view.Undo();
  EXPECT_EQ(view.pane, u"10 A\n30 MINE\n");
}
#ifndef _WIN32
// Another program's save right after the window's own file took its place:
// the window knows its own file from the one it wrote, so the next save
// asks before writing over the other program's.
TEST_F(FormLogicDiskTest, AFileReplacedRightAfterTheSaveIsSeenAsChanged) {
  const std::string path = Open("prog.bas", "10 A\r\n");
  Type(u"20 MINE\n");
  {
    testing::AfterRename other([](const std::string& to) { WriteElsewhere(to, "10 A\r\n20 OTHER\r\n"); });
    logic.Save();
  }
  EXPECT_EQ(ReadFile(path), "10 A\r\n20 OTHER\r\n");
  EXPECT_TRUE(view.messages.empty());
  Type(u"30 MORE\n");
  view.answers.push_back(MessageAnswer::Cancel);
  logic.Save();
  EXPECT_EQ(view.messages, Texts{kChangedQuestion});
  EXPECT_EQ(ReadFile(path), "10 A\r\n20 OTHER\r\n");
}
#endif

// Gone, a folder in its place, or a link to another file: the edits stay,
// saving goes to Save As, and the other file is never written.
TEST_F(FormLogicDiskTest, ASourceGoneOrReplacedKeepsTheEdits) {
  const std::string path = Open("prog.bas", "10 A\r\n");
  Type(u"20 B\n");
  fs::remove(path);
  logic.WindowActivated();
  EXPECT_EQ(view.report.front(),
            "prog.bas is no longer on disk; the text stays in the window (Save As: Ctrl+Shift+S)");
  EXPECT_EQ(view.pane, u"10 A\n20 B\n");
  view.saveChoices.push_back((dir / "kept.bas"));
  logic.Save();
  EXPECT_EQ(view.proposedNames, Texts{path});
  EXPECT_EQ(ReadFile(dir / "kept.bas"), "10 A\r\n20 B\r\n");
  EXPECT_EQ(SourceFileName, (dir / "kept.bas"));
  EXPECT_EQ(logic.OutFileName(), (dir / "kept.mot"));

  const std::string folder = Open("folder.bas", "10 A\r\n");
  Type(u"20 B\n");
  fs::remove(folder);
  fs::create_directory(folder);
  logic.WindowActivated();
  EXPECT_EQ(view.report.front(),
            "folder.bas is no longer a file; the text stays in the window (Save As: Ctrl+Shift+S)");
  logic.Save();  // Save As, cancelled
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(view.modified);

#ifndef _WIN32
  // The file swapped for a link to an unrelated file: another file, changed.
  view.modified = false;  // the folder's edits dropped
  const std::string linked = Open("linked.bas", "10 A\r\n");
  Type(u"20 B\n");
  WriteFile(dir / "unrelated.txt", "not a program");
  fs::remove(linked);
  fs::create_symlink(dir / "unrelated.txt", linked);
  view.messages.clear();
  logic.Save();  // asked, and no answer: cancel
  EXPECT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(ReadFile(dir / "unrelated.txt"), "not a program");
#endif
}

// Save As writes the text as the file was written (encoding, byte order
// mark, line breaks); the window then holds the new file.
TEST_F(FormLogicDiskTest, SaveAsKeepsTheFileForm) {
  const std::string forms[] = {
      "10 PRINT \"\x83\x65\x83\x58\x83\x67\"\r\n20 END\r\n",  // Shift_JIS, CR LF
      "\xEF\xBB\xBF" "10 PRINT \"テスト\"\n20 END\n",          // UTF-8 with its mark, LF
      std::string(codec::ByteOrderMark(codec::TextEncoding::Utf16Le)) +
          codec::EncodeUtf16(u"10 PRINT \"テスト\"\r20 END\r", codec::TextEncoding::Utf16Le),
  };
  for (const std::string& bytes : forms) {
    Open("prog.bas", bytes);
    view.saveChoices.push_back((dir / "copy.bas"));
    logic.SaveAs();
    EXPECT_EQ(ReadFile(dir / "copy.bas"), bytes);
    EXPECT_EQ(view.edit1, (dir / "copy.bas"));
    EXPECT_EQ(logic.OutFileName(), (dir / "copy.mot"));
    EXPECT_EQ(view.report.at(1), "converts to copy.mot");
    // Saved again: into the new file, the first one left alone.
    Type(u"30 STOP\n");
    logic.Save();
    EXPECT_EQ(ReadFile(dir / "prog.bas"), bytes);
    EXPECT_NE(ReadFile(dir / "copy.bas"), bytes);
    fs::remove(dir / "copy.bas");
  }
}

// Save As offers the program text's types; a name typed bare gets the
// source's extension (a new text .txt), and a .mot name, which the
// conversion would write over, is refused and asked again.
TEST_F(FormLogicDiskTest, SaveAsNamesAProgramText) {
  const struct {
    const char* source;  // nothing: a text with no file
    std::string typed;
    std::string saved;
  } cases[] = {
      {"prog.rkn", "テスト保存", "テスト保存.rkn"},
      {"prog.bas", "other.txt", "other.txt"},
      {"prog", "bare", "bare.txt"},
      {nullptr, "new", "new.txt"},
      {"prog.bas", "v1.2/prog", "v1.2/prog.bas"},
  };
  fs::create_directory(PathFromUtf8(dir / "v1.2"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.source != nullptr) {
      Open(c.source, "10 A\r\n");
    } else {
      logic.OpenFiles({dir / "none.txt"});  // nothing open: the pane's text is in no file
      view.errors.clear();
      view.pane = u"10 NEW\n";
      view.modified = true;
    }
    view.saveKinds.clear();
    view.saveChoices = {dir / "shown.mot", dir / c.typed};
    view.messages.clear();
    logic.SaveAs();
    EXPECT_EQ(view.saveKinds, (std::vector<ui::SaveKind>{ui::SaveKind::ProgramText, ui::SaveKind::ProgramText}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.messages[0].starts_with("shown.mot is a name for the S-record file")) << view.messages[0];
    EXPECT_FALSE(fs::exists(PathFromUtf8(dir / "shown.mot")));
    EXPECT_TRUE(fs::exists(PathFromUtf8(dir / c.saved)));
    EXPECT_TRUE(fs::equivalent(PathFromUtf8(SourceFileName), PathFromUtf8(dir / c.saved))) << SourceFileName;
  }
}

// A save that fails offers Save As; the edits stay until they are saved.
TEST_F(FormLogicDiskTest, AFailedSaveOffersSaveAs) {
  const std::string path = Open("prog.bas", "10 A\r\n");
  Type(u"20 B\n");
  view.answers.push_back(MessageAnswer::No);  // to Save As, for now
#ifdef _WIN32
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);  // read-only
  logic.Save();
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
#else
  // No file may grow past a byte, whoever runs the test (root writes
  // read-only files).
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  tiny.rlim_cur = 1;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  logic.Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
#endif
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.messages.back(), "prog.bas could not be saved. Save the text in another file??");
  EXPECT_EQ(ReadFile(path), "10 A\r\n");
  EXPECT_TRUE(view.modified);
  view.saveChoices.push_back((dir / "elsewhere.bas"));
  logic.SaveAs();
  EXPECT_EQ(ReadFile(dir / "elsewhere.bas"), "10 A\r\n20 B\r\n");
  EXPECT_FALSE(view.modified);
}

// A text typed with no file behind it counts as edits: closing asks, and
// Ctrl+S is Save As.
TEST_F(FormLogicDiskTest, TextWithNoFileIsSavedAsANewFile) {
  Type(u"10 PRINT \"ｱｲｳ\"\n");
  EXPECT_FALSE(logic.CanClose()) << "asked, and no answer: cancel";
  EXPECT_EQ(view.messages, Texts{"The text in the window is in no file.\nSave it first??"});
  view.saveChoices.push_back((dir / "new.bas"));
  logic.Save();
  // The board's code page, the platform's line breaks.
#ifdef _WIN32
  EXPECT_EQ(ReadFile(dir / "new.bas"), "10 PRINT \"\xB1\xB2\xB3\"\r\n");
#else
  EXPECT_EQ(ReadFile(dir / "new.bas"), "10 PRINT \"\xB1\xB2\xB3\"\n");
#endif
  EXPECT_TRUE(view.button1) << "it converts now";
  EXPECT_TRUE(logic.CanClose());

  // After a conversion the pane is empty; a text typed there is asked about
  // before another file is opened.
  view.answers.push_back(MessageAnswer::Ok);
  logic.Button1Click();
  ASSERT_TRUE(fs::exists(dir / "new.mot"));
  Type(u"10 REM €\n");  // no code page 932 form: saved as UTF-8
  view.answers.push_back(MessageAnswer::Yes);
  view.saveChoices.push_back((dir / "euro.bas"));
  view.choices.push_back(dir / "new.bas");
  logic.Button2Click();  // asks, saves, then opens
  EXPECT_EQ(view.pane, u"10 PRINT \"ｱｲｳ\"\n");
  EXPECT_TRUE(ReadFile(dir / "euro.bas").starts_with("10 REM \xE2\x82\xAC")) << ReadFile(dir / "euro.bas");
}

// After an open, the report says where a conversion writes, and whether it
// replaces a file there.
TEST_F(FormLogicDiskTest, TheReportSaysWhereTheConversionGoes) {
  Open("prog.bas", "10 A\r\n");
  EXPECT_EQ(view.report.at(1), "converts to prog.mot");
  WriteFile(dir / "prog.mot", "S9030000FC\r\n");
  Open("prog.bas", "10 A\r\n");
  const std::string time = LocalMinuteText(StampOf((dir / "prog.mot")).modified);
  ASSERT_EQ(time.size(), 16u) << time;
  EXPECT_EQ(view.report.at(1), "converts to prog.mot (replaces the one of " + time + ")");
  EXPECT_EQ(view.reportLines.at(1).toolTip, (dir / "prog.mot"));
}

// The CPU type and the address converted with, and the open dialog's
// folder, are there at the next start; a store that holds nonsense is
// ignored.
TEST_F(FormLogicDiskTest, SettingsAreKeptBetweenRuns) {
  view.choices.push_back((dir / "prog.bas"));
  WriteFile(dir / "prog.bas", "10 A\r\n");
  logic.Button2Click();
  view.radioIndex = 0;
  view.edit2 = "0x8000";
  view.answers.push_back(MessageAnswer::Ok);
  logic.Button1Click();
  ASSERT_TRUE(fs::exists(dir / "prog.mot"));

  FakeView next;
  ui::FormLogic restarted(next, &settings);
  restarted.RestoreSettings();
  EXPECT_EQ(next.radioIndex, 0);
  EXPECT_EQ(next.edit2, "0x8000");
  EXPECT_EQ(restarted.OpenDialog1.FileName, (dir / ""));

  FakeSettings broken;
  broken.values = {{ui::kCpuTypeSetting, "z80"},
                   {ui::kAddressSetting, "$4O00"},
                   {ui::kOpenFolderSetting, (dir / "prog.bas")}};
  FakeView fresh;
  ui::FormLogic first(fresh, &broken);
  first.RestoreSettings();
  EXPECT_EQ(fresh.radioIndex, 1);
  EXPECT_EQ(fresh.edit2, "$10000");
  EXPECT_EQ(first.OpenDialog1.FileName, "");
  EXPECT_TRUE(fresh.errors.empty());
}

}  // namespace
}  // namespace tobrin
