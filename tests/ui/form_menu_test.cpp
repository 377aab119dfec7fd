// The menu's commands without a toolkit: the recent files kept in the
// settings, convert to, check, a renumbered range, and what the Help boxes say.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine_support.h"
#include "fake_form_view.h"
#include "temp_dir.h"
#include "ui/form_logic.h"
#include "ui/help_texts.h"
#include "ui/recent_files.h"

namespace tobrin {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using Texts = std::vector<std::string>;
using design = ui::design::Command;

// Runs ui::FormLogic against a FakeView, which hands out queued answers and records what it was
// shown, so the commands need no window. A test queues the answers first (choices, saveChoices,
// answers, renumberAnswers, rangeAnswers), then calls the command that takes them, and last reads
// messages, report, pane and the files on disk. Two pieces of state reach across objects:
// FakeSettings, through which a second FormLogic finds the recent files, and SourceFileName, which
// is no member of either and has to be cleared before each test. The free functions for the recent
// files and for command names are tested directly, without a view.
const std::string kConfirm = "このファイルをＭＯＴ形式に変換します";

TEST(RecentFiles, TheNewestFirstEachOnceAtMostEight) {
  const struct {
    const char* name;
    Texts list;
    std::string added;
    Texts expected;
  } cases[] = {
      {"IntoNone", {}, "/a", {"/a"}},
      {"InFront", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
      {"ARepeatMovesToTheFront", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
      {"TheFirstAgain", {"/a", "/b"}, "/a", {"/a", "/b"}},
      {"TheOldestDropped", {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/9",
       {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      {"NoEmptyName", {"/a"}, "", {"/a"}},
      {"NoLineBreakInAName", {"/a"}, "/b\n/c", {"/a"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::WithRecentFile(c.list, c.added), c.expected) << c.name;
  }
  // Taking off a name that is not in the list leaves the list as it was.
  EXPECT_EQ(ui::WithoutRecentFile({"/a", "/b", "/c"}, "/b"), (Texts{"/a", "/c"}));
  EXPECT_EQ(ui::WithoutRecentFile({"/a"}, "/z"), (Texts{"/a"}));
}

TEST(RecentFiles, OddSettingsAreLeftOut) {
  FakeSettings settings;
  // The explicit length 4 keeps the NUL and the c behind it; built from the bare literal, the
  // string would stop at "/b" and be an acceptable name. The good name in slot 6 shows that
  // reading goes on past the rejected slots before it.
  settings.values = {{"recentFile1", "/a"},           {"recentFile2", ""},
                     {"recentFile3", "/a"},           {"recentFile4", std::string("/b\0c", 4)},
                     {"recentFile5", std::string(40000, 'x')}, {"recentFile6", "/c"},
                     {"recentFile9", "/past the eighth"}};
  EXPECT_EQ(ui::ReadRecentFiles(settings), (Texts{"/a", "/c"}));

  ui::WriteRecentFiles(settings, {"/z", "/y"});
  EXPECT_EQ(settings.values["recentFile1"], "/z");
  EXPECT_EQ(settings.values["recentFile2"], "/y");
  // This slot held "/a" before the write. Were it left alone, the next read would bring "/a" back
  // behind the two new names.
  EXPECT_EQ(settings.values["recentFile3"], "") << "the rest emptied";
  EXPECT_EQ(settings.values["recentFile8"], "");
  EXPECT_EQ(ui::ReadRecentFiles(settings), (Texts{"/z", "/y"}));
}

TEST(RecentFiles, AnItemShowsItsNumberAndTheFilesName) {
  // The index counts from 0 and the number shown from 1; the & before the digit makes the digit
  // the access key.
  EXPECT_EQ(ui::RecentFileItemText(0, "/home/u/prog.txt"), "&1 prog.txt");
  EXPECT_EQ(ui::RecentFileItemText(7, "/home/u/R&D.bas"), "&8 R&&D.bas") << "an & is no access key";
}

class FormMenuTest : public ::testing::Test {
 protected:
  // SourceFileName outlives the fixture, so a name left by an earlier test would otherwise count
  // as an open source here.
  FormMenuTest() { SourceFileName.clear(); }

  std::string Write(std::string_view name, std::string_view bytes) {
    WriteFile(dir / name, bytes);
    return dir / name;
  }
  std::string Open(std::string_view name, std::string_view bytes) {
    const std::string path = Write(name, bytes);
    // The choice has to be queued before the click, because the open command asks the view for a
    // file while it runs.
    view.choices.push_back(path);
    logic.Button2Click();
    return path;
  }

  testing::TempDir dir;
  FakeView view;
  FakeSettings settings;
  // Declared last because members are initialized in order, and logic is given the view and the
  // address of settings.
  ui::FormLogic logic{view, &settings};
};

TEST_F(FormMenuTest, OpenedAndSavedFilesAreRememberedAndReopened) {
  const std::string a = Open("a.txt", "10 A\r\n");
  const std::string b = Write("b.txt", "10 B\r\n");
  // Files opened without the dialog enter the same list as those chosen in it.
  logic.OpenFiles({b});  // the command line, a drop
  EXPECT_EQ(logic.RecentFiles(), (Texts{b, a}));
  view.pane += u"20 C\n";
  view.modified = true;
  view.saveChoices.push_back(dir / "c.txt");
  logic.SaveAs();
  const std::string c = dir / "c.txt";
  EXPECT_EQ(logic.RecentFiles(), (Texts{c, b, a}));

  // After a restart, from the settings.
  FakeView next;
  ui::FormLogic restarted(next, &settings);
  EXPECT_EQ(restarted.RecentFiles(), (Texts{c, b, a}));
  // The list counts from 0 with the newest first, so 2 is a.txt in {c, b, a}; opening it moves it
  // to the front.
  restarted.OpenRecentFile(2);
  EXPECT_EQ(next.pane, u"10 A\n");
  EXPECT_EQ(SourceFileName, a);
  EXPECT_EQ(restarted.OutFileName(), dir / "a.mot");
  EXPECT_EQ(restarted.RecentFiles(), (Texts{a, c, b}));
  restarted.OpenRecentFile(7);  // no such item: nothing
  EXPECT_EQ(SourceFileName, a);
}

TEST_F(FormMenuTest, ARecentFileSettlesEditsFirst) {
  Open("a.txt", "10 A\r\n");
  const std::string b = Open("b.txt", "10 B\r\n");
  view.pane = u"10 EDITED\n";
  view.modified = true;
  // b.txt was opened last and is item 0, so item 1 is a.txt.
  logic.OpenRecentFile(1);  // the save question cancelled
  EXPECT_EQ(view.pane, u"10 EDITED\n");
  EXPECT_EQ(SourceFileName, b);
  // The fake view marks a question with a closing "?", which tells it from a plain message.
  EXPECT_EQ(view.messages.back().back(), '?');
}

TEST_F(FormMenuTest, ARecentFileThatCannotBeOpenedSaysWhyAndIsDropped) {
  const std::string a = Open("a.txt", "10 A\r\n");
  const std::string b = Open("b.txt", "10 B\r\n");
  // Removed only after both files are remembered, so the list still names a file that is gone.
  fs::remove(a);
  logic.OpenRecentFile(1);
  ASSERT_EQ(view.errors.size(), 1u);
  ASSERT_EQ(view.report.size(), 2u);
  EXPECT_NE(view.report[0].find("a.txt"), std::string::npos) << view.report[0];
  EXPECT_EQ(view.report[1], "a.txt is taken off the recent files");
  // The row's text has the bare name only; the tooltip carries the full path.
  EXPECT_EQ(view.reportLines[1].toolTip, a);
  EXPECT_EQ(logic.RecentFiles(), Texts{b});
  EXPECT_EQ(view.pane, u"10 B\n") << "the open file stays";
}

TEST_F(FormMenuTest, ConvertToWritesTheChosenFileAsConvertDoes) {
  Open("prog.txt", "10 A\r\n");
  EXPECT_TRUE(logic.CanRun(design::ConvertTo));

  // Cancelled in the save dialog: nothing asked, nothing written.
  logic.ConvertTo();
  EXPECT_EQ(view.proposedNames.back(), dir / "prog.mot");
  EXPECT_TRUE(view.messages.empty());
  // Cancelled at the confirmation: the next conversion goes to prog.mot again.
  view.saveChoices.push_back(dir / "other.mot");
  view.answers.push_back(MessageAnswer::Cancel);
  logic.ConvertTo();
  EXPECT_EQ(view.messages, Texts{kConfirm + "?"});
  // A chosen destination takes hold only once the conversion is confirmed; otherwise a cancelled
  // attempt would redirect the next plain convert.
  EXPECT_EQ(logic.OutFileName(), dir / "prog.mot");
  EXPECT_FALSE(fs::exists(dir / "other.mot"));
  // The source itself is refused, as convert refuses it.
  view.saveChoices.push_back(dir / "prog.txt");
  logic.ConvertTo();
  EXPECT_EQ(view.messages.back(), std::string(kSameFileMessage));
  // The bytes are compared as well, since a refusal that came after the file was opened for
  // writing would already have emptied it.
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "10 A\r\n");

  view.saveChoices.push_back(dir / "other.mot");
  logic.ConvertTo();
  EXPECT_TRUE(fs::exists(dir / "other.mot"));
  EXPECT_FALSE(fs::exists(dir / "prog.mot"));
  EXPECT_EQ(view.edit1, "convert done.");
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(view.report.front().rfind("other.mot: ", 0), 0u) << view.report.front();
  EXPECT_FALSE(logic.CanRun(design::ConvertTo)) << "converted: the pane is empty";
  EXPECT_FALSE(logic.CanRun(design::Convert));
}

TEST_F(FormMenuTest, CheckReportsWithoutWritingOrEmptyingThePane) {
  Open("prog.txt", "10 a\r\n5 c\r\n");
  const std::u16string pane = view.pane;
  logic.Check();
  EXPECT_FALSE(fs::exists(dir / "prog.mot"));
  EXPECT_EQ(view.pane, pane);
  EXPECT_TRUE(view.messages.empty()) << "no boxes";
  ASSERT_EQ(view.report.size(), 3u);
  EXPECT_EQ(view.report[0], "Checked: the conversion would succeed; no file was written");
  EXPECT_EQ(view.report[1].rfind("2 lines stored", 0), 0u) << view.report[1];
  EXPECT_EQ(view.report[2], "row 2, line 5: warning: " + OutOfOrderWarning(5, 10, 1) + "  |  5 c");
  EXPECT_EQ(view.reportLines[2].row, 2u);
  EXPECT_TRUE(logic.CanRun(design::Convert)) << "the source is still there to convert";

  // An invalid result; a message the conversion shows in a box is a row here.
  view.pane = u"10 A\n70000 B\n";
  view.radioIndex = 0;
  view.edit2 = "$4000";
  logic.Check();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.report[0], "Checked: the conversion result would be invalid; no file was written");
  EXPECT_EQ(view.report.back(), "row 2, line 70000: " + std::string(kLineNumberMessage) + "  |  70000 B");
  EXPECT_FALSE(fs::exists(dir / "prog.mot"));

  // Refused as convert refuses: an unreadable address, an empty pane.
  view.edit2 = "$4O00";
  // The third character is the letter O, no hexadecimal digit. The single message expected next
  // also shows that the earlier checks opened no box.
  logic.Check();
  EXPECT_EQ(view.messages, Texts{UnreadableAddressMessage("$4O00")});
  EXPECT_TRUE(view.edit2Focused);
  view.pane.clear();
  logic.Check();
  EXPECT_EQ(view.messages.back(), "テキストが空です");
}

TEST_F(FormMenuTest, RenumberTakesARange) {
  Open("prog.txt", "10 GOTO 30\r\n20 GOSUB 40\r\n30 GOTO 20\r\n40 RETURN\r\n50 GOTO 10\r\n");
  EXPECT_EQ(view.rangeShown.size(), 0u);
  // A range that is no range is asked again, with what was typed.
  view.renumberAnswers = {std::pair<std::string, std::string>{"21", "2"},
                          std::pair<std::string, std::string>{"21", "2"},
                          std::pair<std::string, std::string>{"21", "2"}};
  // The first range runs backwards and the second is no number; the third is accepted despite the
  // blanks around its numbers.
  view.rangeAnswers = {{"40", "20"}, {"x", ""}, {" 20", "40 "}};
  logic.Renumber();
  const Texts asked(view.messages.begin(), view.messages.end());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].rfind("From and to are line numbers from 0 to 2147483647", 0), 0u) << asked[0];
  EXPECT_EQ(view.rangeShown, (std::vector<std::pair<std::string, std::string>>{{"", ""}, {"40", "20"}, {"x", ""}}));
  EXPECT_EQ(view.pane, u"10 GOTO 23\n21 GOSUB 25\n23 GOTO 21\n25 RETURN\n50 GOTO 10\n");
  EXPECT_EQ(view.report.front(), "3 lines renumbered, 4 references followed their lines");

  // Refused, the row named, when the new numbers would pass the line after.
  view.renumberAnswers = {std::pair<std::string, std::string>{"45", "5"}};
  view.rangeAnswers = {{"21", "25"}};
  const std::u16string before = view.pane;
  logic.Renumber();
  EXPECT_EQ(view.pane, before);
  EXPECT_EQ(view.report.front(),
            "row 5, line 50: lines 25 and 50 (rows 4 and 5) would become 55 and 50, out of ascending order: "
            "nothing renumbered  |  50 GOTO 10");
  // The range box starts with the last accepted range exactly as typed, blanks included.
  EXPECT_EQ(view.rangeShown.back(), (std::pair<std::string, std::string>{" 20", "40 "})) << "kept";
}

TEST_F(FormMenuTest, WhatCanRunWithoutASource) {
  EXPECT_FALSE(logic.CanRun(design::Convert));
  EXPECT_FALSE(logic.CanRun(design::ConvertTo));
  EXPECT_FALSE(logic.CanRun(design::OtherEncoding));
  EXPECT_FALSE(logic.CanRun(design::RecentFiles)) << "none yet";
  // Check stays available without a source, unlike the conversions.
  EXPECT_TRUE(logic.CanRun(design::Check));
  EXPECT_TRUE(logic.CanRun(design::Open));
  // ConvertTo tests for a source itself and does not rely on the menu item being disabled.
  logic.ConvertTo();  // nothing to convert: no dialog
  EXPECT_TRUE(view.proposedNames.empty());
}

TEST_F(FormMenuTest, TheHelpBoxesListEveryKeyAndNameTheVersion) {
  EXPECT_TRUE(logic.RunMenuCommand(design::Keys));
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string& keys = view.messages[0];
  // Walks the design's own key table, so a key added there without a row in the box fails here.
  // The leading line break in each row keeps a match from starting in the middle of another row.
  for (const ui::design::KeyDesign& key : ui::design::kKeys) {
    const std::string row = "\n" + ui::design::KeyText(key) + "  " + ui::CommandName(key.command);
    EXPECT_NE(keys.find(row), std::string::npos) << row;
  }
  EXPECT_NE(keys.find("\nCtrl+O  Open\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\nF6  Between the Text and the Report\n"), std::string::npos) << keys;
  EXPECT_NE(keys.find("\nAlt+F4  Close"), std::string::npos) << keys;

  EXPECT_TRUE(logic.RunMenuCommand(design::About));
  EXPECT_EQ(view.messages[1].rfind(std::string("Tobrin ") + ui::kApplicationVersion + "\n", 0), 0u);
  // False tells the caller that the logic did not handle the command.
  EXPECT_FALSE(logic.RunMenuCommand(design::Open)) << "the view's";
}

// The rows of the keys box use these names, so an & left in one would show up there.
TEST(CommandName, TheMenuTextWithoutItsAccessKey) {
  EXPECT_EQ(ui::CommandName(design::SaveAs), "Save As");
  EXPECT_EQ(ui::CommandName(design::Cut), "Cut");
  EXPECT_EQ(ui::CommandName(design::Check), "Check");
}

}  // namespace
}  // namespace tobrin
