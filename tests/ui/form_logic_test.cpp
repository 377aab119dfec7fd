// What the window's handlers decide, with a view of plain fields in place of a
// toolkit: the boxes asked, the refusals, the conversion and what it leaves.

#include "ui/form_logic.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/text_codec.h"
#include "engine/messages.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "ui/pane_text.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::Records;
using testing::WriteFile;
using ui::MessageAnswer;
using ui::MessageButtons;
using Texts = std::vector<std::string>;

const std::string kEmptyText = "テキストが空です";
const std::string kConfirm = "このファイルをＭＯＴ形式に変換します";

// The controls as fields; the pane a text whose rows are separated by
// u'\n', handed back a row a piece, as a line-based control hands them.
class FakeView : public ui::FormView {
 public:
  Texts messages;  // "text" for OK, "text?" for OK and Cancel
  std::deque<MessageAnswer> answers;  // OK when none is left
  Texts errors;
  std::deque<std::optional<std::string>> choices;  // the open dialog's; nothing for Cancel
  std::u16string pane;
  std::string edit1;
  std::string edit2 = "$10000";
  bool edit2Focused = false;
  int radioIndex = 1;
  bool button1 = false;
  Texts report;

  MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons) override {
    messages.push_back(buttons == MessageButtons::Ok ? text : text + "?");
    if (buttons == MessageButtons::Ok || answers.empty()) return MessageAnswer::Ok;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
  bool ExecuteOpenDialog(ui::OpenDialog& dialog) override {
    std::optional<std::string> choice;
    if (!choices.empty()) {
      choice = choices.front();
      choices.pop_front();
    }
    if (!choice) return false;
    dialog.FileName = *choice;
    return true;
  }
  void LoadPane(std::u16string text, std::size_t) override { pane = std::move(text); }
  std::unique_ptr<ui::PaneReader> ReadPane() override {
    class Rows : public ui::PaneReader {
     public:
      explicit Rows(std::u16string_view text) : text_(text) {}
      std::optional<std::u16string_view> Next() override {
        if (ended_) return std::nullopt;
        const std::size_t end = std::min(text_.find(u'\n', pos_), text_.size());
        const std::u16string_view row = text_.substr(pos_, end - pos_);
        ended_ = end == text_.size();
        pos_ = end + 1;
        return row;
      }

     private:
      std::u16string_view text_;
      std::size_t pos_ = 0;
      bool ended_ = false;
    };
    return std::make_unique<Rows>(pane);
  }
  void ClearPane() override { pane.clear(); }
  void SetEdit1Text(const std::string& text) override { edit1 = text; }
  std::string Edit2Text() override { return edit2; }
  void SetEdit2Text(const std::string& text) override { edit2 = text; }
  void FocusEdit2() override { edit2Focused = true; }
  int RadioGroup1Index() override { return radioIndex; }
  void SetButton1Enabled(bool enabled) override { button1 = enabled; }
  void SetReportLines(const std::vector<std::string>& lines) override { report = lines; }
};

class FormLogicTest : public ::testing::Test {
 protected:
  FormLogicTest() {
    OutFileName.clear();
    SourceFileName.clear();
  }

  // The user chooses name in the open dialog.
  std::string Open(std::string_view name, std::string_view bytes) {
    WriteFile(dir / name, bytes);
    view.choices.push_back(dir / name);
    logic.Button2Click();
    return dir / name;
  }

  // Everything a refused command must leave as it was.
  struct State {
    std::u16string pane;
    std::string edit1;
    bool button1;
    std::string outFileName;
    Texts report;
    bool operator==(const State&) const = default;
  };
  State Now() const { return {view.pane, view.edit1, view.button1, OutFileName, view.report}; }

  testing::TempDir dir;
  FakeView view;
  ui::FormLogic logic{view};
};

TEST_F(FormLogicTest, OpenFillsThePaneAndMakesConvertPossible) {
  const std::string path = Open("prog.txt", "10 print 1\r\n20 end\r\n");
  EXPECT_EQ(Now(), (State{u"10 print 1\n20 end\n", path, true, dir / "prog.mot",
                          {"prog.txt: 20 bytes, 2 rows, read as Shift_JIS"}}));
  EXPECT_EQ(SourceFileName, path);
  EXPECT_EQ(logic.OpenDialog1.FileName, path) << "offered next time";
  EXPECT_TRUE(view.errors.empty());
}

TEST_F(FormLogicTest, CancelledOrFailedOpenChangesNothing) {
  Open("prog.txt", "10 A\r\n");
  const State before = Now();
  logic.Button2Click();  // Cancel
  EXPECT_EQ(Now(), before);

  view.choices.push_back(dir / "missing.txt");
  logic.Button2Click();
  std::filesystem::resize_file(dir / "prog.txt", 2 * ui::kMaxPaneTextBytes + 1);
  view.choices.push_back(dir / "prog.txt");
  logic.Button2Click();
  // The message with a full stop, as the standard error box shows it.
  EXPECT_EQ(view.errors, (Texts{CannotOpenMessage(dir / "missing.txt") + ".",
                                "文字列の大きさが ﾒﾓ の制限を越えました."}));
  EXPECT_EQ(Now(), before);
  EXPECT_TRUE(view.messages.empty());
}

// Each refusal before the confirmation: its box, and nothing changed or written.
TEST_F(FormLogicTest, ConvertRefusesWhatCannotBeConverted) {
  const struct {
    const char* name;
    std::string file;
    std::string bytes;
    std::string address;
    Texts boxes;
    bool addressFocused;
  } cases[] = {
      {"empty text", "empty.txt", "", "$10000", {kEmptyText}, false},
      // Not "nul.txt": on Windows that names the NUL device.
      {"text ending at once at a NUL", "nul-first.txt", std::string("\0" "10 A", 5), "$10000", {kEmptyText},
       false},
      {"its own output", "self.mot", "10 A\r\n", "$10000", {std::string(kSameFileMessage)}, false},
      {"an address that is no number", "prog.txt", "10 A\r\n", "$4O00",
       {UnreadableAddressMessage("$4O00")}, true},
      {"an empty address", "prog.txt", "10 A\r\n", "", {UnreadableAddressMessage("")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.messages.clear();
    view.edit2Focused = false;
    Open(c.file, c.bytes);
    view.edit2 = c.address;
    const State before = Now();
    logic.Button1Click();
    EXPECT_EQ(view.messages, c.boxes);
    EXPECT_EQ(view.edit2Focused, c.addressFocused);
    EXPECT_EQ(Now(), before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.mot"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
  EXPECT_EQ(ReadFile(dir / "self.mot"), "10 A\r\n");
  EXPECT_TRUE(view.errors.empty());
}

TEST_F(FormLogicTest, CancelToTheConfirmationChangesNothing) {
  Open("prog.txt", "10 A\r\n");
  const State before = Now();
  view.answers.push_back(MessageAnswer::Cancel);
  logic.Button1Click();
  EXPECT_EQ(view.messages, Texts{kConfirm + "?"});
  EXPECT_EQ(Now(), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
}

// OK: the pane's lines, edits included, become the file; the outcome shows,
// the report tells, and the window is back where nothing is open.
TEST_F(FormLogicTest, ConversionWritesTheFileShowsTheOutcomeAndResetsTheWindow) {
  Open("prog.txt", "10 print \"Hello\" 'greeting\r\n");
  view.pane += u"20 goto 10\n";  // typed
  view.radioIndex = 0;
  logic.RadioGroup1Click();
  EXPECT_EQ(view.edit2, "$4000");
  logic.Button1Click();
  EXPECT_EQ(view.messages, Texts{kConfirm + "?"});
  EXPECT_EQ(ReadFile(dir / "prog.mot"),
            Records({"S1134000000A0F5052494E54202248656C6C6F22AE", "S105401020008A",
                     "S10F4012001409474F544F2031300000C7", "S107401E0000010099", "S9030100FB"}));
  EXPECT_EQ(Now(), (State{u"", "convert done.", false, "", {"2 lines stored, 34 bytes at $4000-$4021, 49118 bytes left below $10000"}}));

  // Nothing is open: convert does nothing, whatever the pane holds.
  view.messages.clear();
  view.pane = u"10 A";
  logic.Button1Click();
  EXPECT_TRUE(view.messages.empty());
}

// The run's messages are boxes; the report holds them and every warning in
// the order of the rows, with the text each row had.
TEST_F(FormLogicTest, TheReportTellsTheRunRowByRow) {
  Open("prog.txt", "10 a\r\n5 c\r\n");
  view.pane += u"20 print \"é\"\n70000 b\n";  // typed
  view.radioIndex = 0;
  logic.RadioGroup1Click();
  logic.Button1Click();
  EXPECT_EQ(view.messages, (Texts{kConfirm + "?", std::string(kLineNumberMessage)}));
  ASSERT_EQ(view.report.size(), 4u);
  EXPECT_EQ(view.report[1], "row 2, line 5: warning: " + OutOfOrderWarning(5, 10, 1) + "  |  5 c");
  EXPECT_EQ(view.report[2], "row 3: warning: " + MissingCharactersMessage("é") + "  |  20 print \"é\"");
  EXPECT_EQ(view.report[3], "row 4, line 70000: " + std::string(kLineNumberMessage) + "  |  70000 b");
  EXPECT_EQ(view.edit1, "convert result is invalid.");
}

TEST_F(FormLogicTest, OutputThatCannotBeCreatedKeepsTheWindowAsItWas) {
  std::filesystem::create_directory(dir / "prog.mot");
  Open("prog.txt", "10 A\r\n");
  const State before = Now();
  logic.Button1Click();
  EXPECT_EQ(view.errors, Texts{CannotCreateMessage(dir / "prog.mot") + "."});
  EXPECT_EQ(Now(), before);
}

TEST_F(FormLogicTest, FilesNamedFromOutsideOpenTheFirstInFull) {
  WriteFile(dir / "a.txt", "10 A\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  logic.OpenFiles({"./sub/../a.txt", "b.txt"});
  std::filesystem::current_path(before);
  EXPECT_EQ(view.edit1, dir / "a.txt");
  EXPECT_EQ(logic.OpenDialog1.FileName, dir / "a.txt");
  EXPECT_EQ(view.report, (Texts{"開くのは最初のファイルだけです: " + dir / "a.txt",
                                "開かなかったファイル: " + dir / "b.txt",
                                "a.txt: 6 bytes, 1 row, read as Shift_JIS"}));

  // A first file that fails: the error box, and the report names the others.
  logic.OpenFiles({dir / "missing.txt", dir / "a.txt"});
  EXPECT_EQ(view.errors, Texts{CannotOpenMessage(dir / "missing.txt") + "."});
  EXPECT_EQ(view.report, (Texts{"開くのは最初のファイルだけです: " + dir / "missing.txt",
                                "開かなかったファイル: " + dir / "a.txt"}));
  EXPECT_EQ(view.edit1, dir / "a.txt") << "the open file stays";
}

TEST(FullFileName, ResolvesByName) {
  const std::u8string current = std::filesystem::current_path().u8string();
  const std::string folder(current.begin(), current.end());
  const struct {
    std::string path;
    std::string full;
  } cases[] = {
      {"", ""},
#ifdef _WIN32
      {"C:\\a\\\\b\\.\\c", "C:\\a\\b\\c"},
      {"C:/a/b/../../../c", "C:\\c"},
      {"p.txt", folder + "\\p.txt"},
      {"x\\..\\p.txt", folder + "\\p.txt"},
      {"C:\\表\\プログラム.txt", "C:\\表\\プログラム.txt"},
#else
      {"/a//b/./c/", "/a/b/c"},
      {"/a/b/../../../c", "/c"},
      {"p.txt", folder + "/p.txt"},
      {"x/../p.txt", folder + "/p.txt"},
      {"/d\xFF/p\x83\x65.txt", "/d\xFF/p\x83\x65.txt"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(ui::FullFileName(c.path), c.full) << c.path;
#ifdef _WIN32
  EXPECT_EQ(ui::FileNamePart("C:\\a\\b\\p.txt"), "p.txt");
  EXPECT_EQ(ui::FileNamePart("C:p.txt"), "p.txt");
#endif
  EXPECT_EQ(ui::FileNamePart("/a/b/p.txt"), "p.txt");
  EXPECT_EQ(ui::FileNamePart("p.txt"), "p.txt");
}

}  // namespace
}  // namespace tobrin
