// The window's menu bar: every item of the design with its text and the key
// it shows, and choosing an item runs its command.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <string>

#include "fake_form_view.h"
#include "ui/form_design.h"
#include "ui/help_texts.h"
#include "window_fixture.h"

namespace tobrin::testing {
namespace {

namespace design = ui::design;
using Command = design::Command;

// Drives menu items through the window's own actions and checks what comes out: pane text, report
// rows, scripted boxes and files on disk. The first test walks the design table beside the real
// menu bar; the others run commands by way of Choose, which announces the menu's opening and then
// triggers the action. Answers must be queued in the scripted dialogs before the command that asks
// for them. The recent-files test stands outside the fixture, since it builds its own windows over
// shared settings.
class WindowMenuTest : public WindowFixture {
 protected:
  // What choosing command's item does, the menu opened first as a user opens it.
  void Choose(Command command) {
    QAction* action = form.MenuAction(command);
    ASSERT_NE(action, nullptr);
    for (QAction* bar : form.MenuBar->actions()) {
      // trigger() opens no menu by itself, so the signal is sent by hand; whatever the window
      // refreshes on opening is then up to date.
      if (bar->menu()->actions().contains(action)) emit bar->menu()->aboutToShow();
    }
    // Triggering a disabled action does nothing in Qt, so a greyed item would otherwise pass
    // unnoticed. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(action->isEnabled()) << static_cast<int>(command);
    action->trigger();
  }
  bool Enabled(Command command) {
    QAction* action = form.MenuAction(command);
    for (QAction* bar : form.MenuBar->actions()) {
      if (bar->menu()->actions().contains(action)) emit bar->menu()->aboutToShow();
    }
    return action->isEnabled();
  }
};

TEST_F(WindowMenuTest, TheMenuBarHoldsTheDesignsItemsWithTheirKeys) {
  const QList<QAction*> menus = form.MenuBar->actions();
  // The sizes are asserted, not expected, because the loops below index both lists with the
  // design's positions.
  ASSERT_EQ(menus.size(), static_cast<qsizetype>(std::size(design::kMenus)));
  for (std::size_t m = 0; m < std::size(design::kMenus); ++m) {
    const design::MenuDesign& menu = design::kMenus[m];
    EXPECT_EQ(menus[static_cast<qsizetype>(m)]->text(), QString::fromUtf8(menu.title));
    const QList<QAction*> items = menus[static_cast<qsizetype>(m)]->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menu.items.size())) << menu.title;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
      const design::MenuItem& item = menu.items[i];
      QAction* action = items[static_cast<qsizetype>(i)];
      // A design entry with null text stands for a separator, which has no command to look up.
      if (item.text == nullptr) {
        EXPECT_TRUE(action->isSeparator());
        continue;
      }
      const std::string key = design::MenuKeyText(item.command);
      // Qt shows what follows a tab in an item's text in the shortcut column, so the key is
      // visible without being bound.
      const QString text = QString::fromUtf8(item.text) + (key.empty() ? "" : "\t" + QString::fromStdString(key));
      EXPECT_EQ(action->text(), text);
      EXPECT_EQ(action, form.MenuAction(item.command));
      // Shown, not bound: the window's keys are its shortcuts, the pane's its own.
      EXPECT_TRUE(action->shortcut().isEmpty()) << item.text;
    }
  }
  EXPECT_NE(form.RecentFilesMenu, nullptr);
}

TEST_F(WindowMenuTest, ChoosingAnItemRunsItsCommand) {
  // Open, as open is pressed.
  dialogs.choices.push_back(std::nullopt);
  // The queued nullopt cancels the dialog: the run is counted but no source is opened, which the
  // greyed checks below depend on.
  Choose(Command::Open);
  EXPECT_EQ(dialogs.openRuns.size(), 1u);

  // Convert and convert to are greyed without a source.
  EXPECT_FALSE(Enabled(Command::Convert));
  EXPECT_FALSE(Enabled(Command::ConvertTo));
  OpenFile("prog.txt", "10 A\r\n20 B\r\n");
  EXPECT_TRUE(Enabled(Command::Convert));

  // The pane's commands act on the pane.
  form.Memo1->selectAll();
  // The order matters: Cut fills the clipboard that Paste uses, and Redo empties the pane again so
  // that Paste alone brings the rows back.
  Choose(Command::Cut);
  EXPECT_EQ(form.Memo1->toPlainText(), "");
  Choose(Command::Undo);
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n20 B\n");
  Choose(Command::Redo);
  EXPECT_EQ(form.Memo1->toPlainText(), "");
  Choose(Command::Paste);
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n20 B\n");

  // Check: the report, the pane kept, no file.
  Choose(Command::Check);
  ASSERT_GT(form.ReportList->count(), 0);
  EXPECT_EQ(form.ReportList->item(0)->text(), "Checked: the conversion would succeed; no file was written");
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));

  // Renumber, with a range.
  dialogs.renumberAnswers.push_back(std::pair<std::string, std::string>{"15", "1"});
  dialogs.rangeAnswers.push_back({"20", ""});
  Choose(Command::Renumber);
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n15 B\n");

  // Keys and about: boxes.
  Choose(Command::Keys);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, QString::fromStdString(ui::KeysText()));
  Choose(Command::About);
  EXPECT_TRUE(dialogs.messages.back().text.startsWith("Tobrin "));

  // Convert to: the chosen file.
  // The edits are not saved (No), the confirmation is answered OK.
  dialogs.saveChoices.push_back(Path("chosen.mot"));
  Choose(Command::ConvertTo);
  EXPECT_TRUE(std::filesystem::exists(dir / "chosen.mot"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
  EXPECT_EQ(form.Edit1->text(), "convert done.");
}

TEST_F(WindowMenuTest, CloseAsksAsTheCloseButtonDoes) {
  OpenFile("prog.txt", "10 A\r\n");
  form.show();
  // This edit leaves the pane unsaved, which gives Close something to ask about.
  form.Memo1->appendPlainText("20 B");
  dialogs.answers.push_back(ui::MessageAnswer::Cancel);
  Choose(Command::Close);
  EXPECT_TRUE(form.isVisible()) << "cancelled";
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::YesNoCancel);
  dialogs.answers.push_back(ui::MessageAnswer::No);
  Choose(Command::Close);
  EXPECT_FALSE(form.isVisible());
}

TEST(WindowRecentFiles, TheSubmenuListsTheFilesAndOpensOne) {
  TempDir dir;
  ScriptedDialogs dialogs;
  ui::UseDialogs(&dialogs);
  SourceFileName.clear();
  FakeSettings settings;
  const std::string a = dir / "a.txt";
  const std::string b = dir / "b.txt";
  WriteFile(a, "10 A\r\n");
  WriteFile(b, "10 B\r\n");
  {
    // The inner scope ends the first window while the settings live on, so the second window can
    // know the files only through them.
    TForm1 form(nullptr, &settings);
    Form1 = &form;
    emit form.RecentFilesMenu->aboutToShow();
    EXPECT_TRUE(form.RecentFilesMenu->actions().isEmpty());
    EXPECT_FALSE(form.RecentFilesMenu->menuAction()->isEnabled());
    form.OpenFiles({QString::fromStdString(a)});
    form.OpenFiles({QString::fromStdString(b)});
    // Form1 is cleared before the window it points to is destroyed.
    Form1 = nullptr;
  }
  // After a restart.
  TForm1 form(nullptr, &settings);
  Form1 = &form;
  emit form.RecentFilesMenu->aboutToShow();
  const QList<QAction*> items = form.RecentFilesMenu->actions();
  ASSERT_EQ(items.size(), 2);
  // The newest file comes first: b was opened last, so it gets 1. The ampersand makes the digit
  // the item's key, and the full path is left to the tooltip.
  EXPECT_EQ(items[0]->text(), "&1 b.txt");
  EXPECT_EQ(items[0]->toolTip(), QString::fromStdString(b));
  EXPECT_EQ(items[1]->text(), "&2 a.txt");
  items[1]->trigger();
  EXPECT_EQ(form.Memo1->toPlainText(), "10 A\n");
  EXPECT_EQ(form.Edit1->text(), QString::fromStdString(a));
  Form1 = nullptr;
  ui::UseDialogs(nullptr);
}

}  // namespace
}  // namespace tobrin::testing
