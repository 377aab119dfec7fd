// What the window's handlers decide, with a view of plain fields in place of a
// toolkit: the boxes asked, the refusals, the conversion and what it leaves.

#include "ui/form_logic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/text_codec.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "ui/pane_text.h"
#include "fake_form_view.h"

namespace tobrin {
namespace {

// The system's reasons, in its own words.
#if defined(_WIN32)
const std::string kNoSuchFile = SystemErrorText(2);    // ERROR_FILE_NOT_FOUND
const std::string kIsAFolder = SystemErrorText(336);   // what a folder opened as a file gives
#else
const std::string kNoSuchFile = SystemErrorText(ENOENT);
const std::string kIsAFolder = SystemErrorText(EISDIR);
#endif

using testing::ReadFile;
using testing::Records;
using testing::WriteFile;
using ui::MessageAnswer;
using ui::MessageButtons;
using Texts = std::vector<std::string>;

const std::string kEmptyText = "テキストが空です";

// text as UTF-16 in the byte order of encoding, behind its byte order mark.
std::string Utf16(codec::TextEncoding encoding, std::u16string_view text) {
  return std::string(codec::ByteOrderMark(encoding)) + codec::EncodeUtf16(text, encoding);
}
const auto kLe = codec::TextEncoding::Utf16Le;
const auto kBe = codec::TextEncoding::Utf16Be;
const std::string kConfirm = "このファイルをＭＯＴ形式に変換します";

class FormLogicTest : public ::testing::Test {
 protected:
  FormLogicTest() {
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
  State Now() const { return {view.pane, view.edit1, view.button1, logic.OutFileName(), view.report}; }

  testing::TempDir dir;
  FakeView view;
  ui::FormLogic logic{view};
};

TEST_F(FormLogicTest, OpenFillsThePaneAndMakesConvertPossible) {
  const std::string path = Open("prog.txt", "10 print 1\r\n20 end\r\n");
  EXPECT_EQ(Now(), (State{u"10 print 1\n20 end\n", path, true, dir / "prog.mot",
                          {"prog.txt: 20 bytes, 2 rows, read as Shift_JIS", "converts to prog.mot"}}));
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
  EXPECT_EQ(Now(), before);
  // Too large: the box, and the report tells the size and the limit.
  std::filesystem::resize_file(dir / "prog.txt", 2 * ui::kMaxPaneTextBytes + 1);
  view.choices.push_back(dir / "prog.txt");
  logic.Button2Click();
  // The message with a full stop, as the standard error box shows it.
  EXPECT_EQ(view.errors, (Texts{CannotOpenMessage(dir / "missing.txt") + ".",
                                "文字列の大きさが ﾒﾓ の制限を越えました."}));
  State tooLarge = before;
  tooLarge.report = {"prog.txt: 16,777,217 bytes, over the window's 8,388,608-byte (8 MiB) limit; "
                     "use tobrin-cli for larger files"};
  EXPECT_EQ(Now(), tooLarge);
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
  // First where the file went and its size, its full name in the tooltip.
  EXPECT_EQ(Now(), (State{u"", "convert done.", false, "",
                          {"prog.mot: 128 bytes written",
                           "2 lines stored, 34 bytes at $4000-$4021, 49118 bytes free below $10000"}}));
  EXPECT_EQ(view.reportLines.front().toolTip, dir / "prog.mot");
  EXPECT_EQ(view.reportRoom, true) << "the emptied pane gives the report its room";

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
  ASSERT_EQ(view.report.size(), 5u);
  EXPECT_EQ(view.report[2], "row 2, line 5: warning: " + OutOfOrderWarning(5, 10, 1) + "  |  5 c");
  EXPECT_EQ(view.report[3], "row 3: warning: " + MissingCharactersMessage("é") + "  |  20 print \"é\"");
  EXPECT_EQ(view.report[4], "row 4, line 70000: " + std::string(kLineNumberMessage) + "  |  70000 b");
  EXPECT_EQ(view.reportLines[4].row, 4u) << "activating it goes to row 4";
  EXPECT_EQ(view.edit1, "convert result is invalid.");
}

// Digits alone that look hexadecimal ("4000") are asked about before the
// confirmation: Yes converts at $4000 and the field then says so, No as
// written, Cancel converts nothing.
TEST_F(FormLogicTest, AnAddressThatLooksHexadecimalIsAsked) {
  const struct {
    MessageAnswer answer;
    std::string field;    // afterwards
    std::string address;  // of the data record; empty: nothing written
  } cases[] = {
      {MessageAnswer::Yes, "$4000", "4000"},
      {MessageAnswer::No, "4000", "0FA0"},
      {MessageAnswer::Cancel, "4000", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field + " " + c.address);
    std::filesystem::remove(dir / "prog.mot");
    Open("prog.txt", "10 A\r\n");
    view.edit2 = "4000";
    view.messages.clear();
    view.answers = {c.answer, MessageAnswer::Ok};
    logic.Button1Click();
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0], "4000 is read as decimal ($0FA0). Convert at $4000??");
    EXPECT_EQ(view.edit2, c.field);
    if (c.address.empty()) {
      EXPECT_EQ(view.messages.size(), 1u) << "no confirmation";
      EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
    } else {
      EXPECT_EQ(view.messages.at(1), kConfirm + "?");
      EXPECT_EQ(ReadFile(dir / "prog.mot").substr(0, 8), "S10B" + c.address);
    }
  }
  // Written plainly, nothing is asked.
  for (const char* plain : {"$4000", "0x4000", "16384", "4096"}) {
    Open("prog.txt", "10 A\r\n");
    view.edit2 = plain;
    view.messages.clear();
    view.answers = {MessageAnswer::Ok};
    logic.Button1Click();
    EXPECT_EQ(view.messages, Texts{kConfirm + "?"}) << plain;
  }
}

// A result known to be wrong leaves the previous file as it was, after the
// design's boxes; the report says so, how much too large the program is, and
// how an address that looks hexadecimal was read.
TEST_F(FormLogicTest, AnInvalidResultKeepsThePreviousFile) {
  const std::string good = "S9030100FB\r\n";
  WriteFile(dir / "prog.mot", good);
  Open("prog.txt", "10 A\r\n20 B\r\n");
  view.radioIndex = 0;
  view.edit2 = "$FFFC";
  logic.Button1Click();
  // The box once, though the address fails at a row and at the end record.
  EXPECT_EQ(view.messages, (Texts{kConfirm + "?", std::string(kAddressMessage)}));
  EXPECT_EQ(view.edit1, "convert result is invalid.");
  EXPECT_EQ(ReadFile(dir / "prog.mot"), good);
  ASSERT_GE(view.report.size(), 3u);
  EXPECT_EQ(view.report[0], "prog.mot not written: the result is invalid; the previous file is kept");
  EXPECT_EQ(view.report[2],
            "the program is 12 bytes too large for H8/3664 at $FFFC: $FFFC-$FFFF holds 4 bytes");

  // None is made where there was none; digits alone that look hexadecimal
  // are read as decimal, and told.
  std::filesystem::remove(dir / "prog.mot");
  Open("prog.txt", "10 A\r\n");
  view.edit2 = "4000";
  view.answers = {MessageAnswer::No, MessageAnswer::Ok};  // as written
  logic.Button1Click();
  EXPECT_EQ(view.edit1, "convert done.");
  ASSERT_TRUE(std::filesystem::exists(dir / "prog.mot"));
  EXPECT_EQ(view.report.back(),
            "warning: address 4000 is read as decimal ($0FA0); write $4000 or 0x4000 for hexadecimal");
  // Zeros alone, as a shell leaves an unquoted $4000, are told of too.
  std::filesystem::remove(dir / "prog.mot");
  Open("prog.txt", "10 A\r\n");
  view.edit2 = "000";
  logic.Button1Click();
  EXPECT_EQ(view.edit1, "convert done.");
  EXPECT_EQ(view.report.back(),
            "warning: address 000 is read as 0: a shell may have taken a $ and the digit after it "
            "($4000 unquoted arrives as 000); quote it as '$4000', or write 0x4000");
  std::filesystem::remove(dir / "prog.mot");
  Open("prog.txt", "10 A\r\n");
  view.edit2 = "$10000";
  logic.Button1Click();
  EXPECT_FALSE(std::filesystem::exists(dir / "prog.mot"));
  EXPECT_EQ(view.report[0], "prog.mot not written: the result is invalid; no file was made");
  EXPECT_EQ(view.report[2], "the program cannot start at $10000: H8/3664 takes addresses up to $FFFF");
}

// Each row says what it tells, which its icon shows: news, a warning, or a
// failure or refusal; the texts are those above.
TEST_F(FormLogicTest, EachReportRowHasItsKind) {
  using Kinds = std::vector<ui::ReportKind>;
  const auto info = ui::ReportKind::Information;
  const auto warning = ui::ReportKind::Warning;
  const auto error = ui::ReportKind::Error;
  const auto kinds = [&] {
    Kinds shown;
    for (const ui::ReportLine& line : view.reportLines) shown.push_back(line.kind);
    return shown;
  };
  Open("prog.txt", "10 a\r\n5 c\r\n");
  EXPECT_EQ(kinds(), (Kinds{info, info})) << "read, converts to";
  view.edit2 = "4000";
  view.answers = {MessageAnswer::No, MessageAnswer::Ok};  // converted as written
  logic.Button1Click();
  EXPECT_EQ(kinds(), (Kinds{info, info, warning, warning})) << "written, summary, address, row 2";

  // An invalid result, and a message at its row.
  Open("prog.txt", "10 a\r\n70000 b\r\n");
  view.radioIndex = 0;
  view.edit2 = "$FFFC";
  logic.Button1Click();
  ASSERT_EQ(view.report.size(), 6u);
  EXPECT_EQ(kinds(), (Kinds{error, info, error, error, error, error}))
      << "not written, summary, too large, the address and the line number at row 2, the end record";

  // A renumbering refused, a reading again that failed.
  Open("prog.txt", "10 GOTO 20\r\n30 END\r\n20 GOTO 10\r\n");
  view.renumberAnswers = {std::pair<std::string, std::string>{"10", "10"}};
  logic.Renumber();
  EXPECT_EQ(kinds(), (Kinds{error, info, info}));
  std::filesystem::remove(dir / "prog.txt");
  logic.ReopenInOtherEncoding();
  ASSERT_EQ(view.report.size(), 1u);
  EXPECT_EQ(kinds(), Kinds{error}) << view.report[0];
}

// The report quotes the program as visible text on one row: control
// characters as escapes, Shift_JIS decoded, a tab as the blank it is stored as.
TEST_F(FormLogicTest, TheReportShowsQuotedTextsAsVisibleText) {
  Open("prog.txt", "10 REM \x83\x65'\x1B]0;x\x07\r\n");
  logic.Button1Click();
  ASSERT_EQ(view.report.size(), 3u);
  EXPECT_EQ(view.report[2],
            "row 1, line 10: warning: an apostrophe in a REM statement starts a comment: "
            "\"'\\x1B]0;x\" dropped  |  10 REM テ'\\x1B]0;x\\x07");

  Open("utf8.txt", "20 PRINT \"\xC2\x85\xE2\x80\xAE\xE3\x83\x86\"\t\r\n");
  logic.Button1Click();
  ASSERT_EQ(view.report.size(), 3u);
  EXPECT_EQ(view.report[2],
            "row 1: warning: Shift_JIS にない文字「\\u0085\\u202E」は「?」になります  |  "
            "20 PRINT \"\\u0085\\u202Eテ\" ");

  // A tab in a quoted text is the blank it stands for, not an escape.
  Open("tab.txt", "10 REM x'\ty\r\n");
  logic.Button1Click();
  ASSERT_EQ(view.report.size(), 3u);
  EXPECT_EQ(view.report[2].find('\t'), std::string::npos) << view.report[2];
  EXPECT_NE(view.report[2].find("\"' y\""), std::string::npos) << view.report[2];
}

// The error box, then the reason in the report and another place offered;
// declined, the window stays as it was.
TEST_F(FormLogicTest, OutputThatCannotBeCreatedKeepsTheWindowAsItWas) {
  std::filesystem::create_directory(dir / "prog.mot");
  Open("prog.txt", "10 A\r\n");
  State before = Now();
  view.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
  logic.Button1Click();  // Yes to the offer, then Cancel in the save dialog
  EXPECT_EQ(view.errors, Texts{CannotCreateMessage(dir / "prog.mot") + "."});
  EXPECT_EQ(view.messages, (Texts{kConfirm + "?", "prog.mot could not be written. Convert to a different location??"}));
  EXPECT_EQ(view.proposedNames, Texts{dir / "prog.mot"});
  before.report = {CannotCreateMessage(dir / "prog.mot") + ": " + kIsAFolder};
  EXPECT_EQ(Now(), before);

  // Another place chosen: converted there, and the window reset.
  view.saveChoices.push_back(dir / "elsewhere.mot");
  view.answers = {MessageAnswer::Ok, MessageAnswer::Yes};
  logic.Button1Click();
  EXPECT_EQ(ReadFile(dir / "elsewhere.mot"),
            Records({"S20C0100000000000A03410000A4", "S20A010008000000000100EB", "S9030100FB"}));
  EXPECT_EQ(view.report.front(), "elsewhere.mot: 68 bytes written");
  EXPECT_EQ(view.edit1, "convert done.");
  EXPECT_EQ(logic.OutFileName(), "");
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
                                "a.txt: 6 bytes, 1 row, read as Shift_JIS", "converts to a.mot"}));

  // A first file that fails: the error box, and the report names the others.
  logic.OpenFiles({dir / "missing.txt", dir / "a.txt"});
  // Named from outside, the box and the report say why: the system's reason.
  ASSERT_EQ(view.errors.size(), 1u);
  const std::string why = view.errors[0].substr(0, view.errors[0].size() - 1);
  EXPECT_TRUE(why.starts_with(CannotOpenMessage(dir / "missing.txt") + ": ")) << why;
  EXPECT_GT(why.size(), CannotOpenMessage(dir / "missing.txt").size() + 2) << "a reason";
  EXPECT_TRUE(view.errors[0].ends_with("."));
  EXPECT_EQ(view.report, (Texts{"開くのは最初のファイルだけです: " + dir / "missing.txt",
                                "開かなかったファイル: " + dir / "a.txt", why}));
  EXPECT_EQ(view.edit1, dir / "a.txt") << "the open file stays";
}

// Saving writes the pane back as the file was: unedited, every byte the
// same; edited, the edits in the file's own encoding and line breaks. The
// file's mode stays.
TEST_F(FormLogicTest, SaveWritesThePaneBackAsTheFileWasWritten) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string typed;  // appended to the pane's text
    std::string saved;     // after the typing
  } cases[] = {
      {"Shift_JIS, CR LF", "10 PRINT \"\x95\x5C\x8E\xA6\"\r\n", u"20 END\n",
       "10 PRINT \"\x95\x5C\x8E\xA6\"\r\n20 END\r\n"},
      {"Shift_JIS, bytes that are not Shift_JIS", "10 A\x80\xFF\x81\r\n", u"", "10 A\x80\xFF\x81\r\n"},
      {"Shift_JIS, half-width katakana, LF", "10 PRINT \"\xB1\xB2\"\n", u"20 \uFF73\n",
       "10 PRINT \"\xB1\xB2\"\n20 \xB3\n"},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" "10 PRINT \"表示\"\r\n", u"20 \"é\"\n",
       "\xEF\xBB\xBF" "10 PRINT \"表示\"\r\n20 \"é\"\r\n"},
      {"UTF-8 without it, LF", "10 PRINT \"表\"\n", u"", "10 PRINT \"表\"\n"},
      {"UTF-16 LE, CR LF", Utf16(kLe, u"10 PRINT \"表示\"\r\n"), u"20 \"é\U0001F600\"\n",
       Utf16(kLe, u"10 PRINT \"表示\"\r\n20 \"é\U0001F600\"\r\n")},
      {"UTF-16 BE, CR, none at the end", Utf16(kBe, u"10 A\r20 B"), u"0", Utf16(kBe, u"10 A\r20 B0")},
      {"CR alone", "10 A\r20 B\r", u"30 C\n", "10 A\r20 B\r30 C\r"},
      {"no line break at the end", "10 A\r\n20 B", u"0", "10 A\r\n20 B0"},
      {"Ctrl-Z kept", "10 A\r\n\x1A", u"", "10 A\r\n\x1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Open("prog.txt", c.bytes);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    logic.Save();
    EXPECT_EQ(ReadFile(path), c.bytes) << "unedited";
    view.pane += c.typed;
    view.modified = true;
    logic.Save();
    EXPECT_EQ(ReadFile(path), c.saved);
    EXPECT_FALSE(view.modified);
#ifndef _WIN32  // Windows keeps a read-only flag, not a mode
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
#endif
    EXPECT_EQ(view.reportLines.front().toolTip, path);
    EXPECT_TRUE(view.errors.empty());
  }
  EXPECT_EQ(view.report.front(), "prog.txt: 7 bytes saved as Shift_JIS");
}

TEST_F(FormLogicTest, SaveTellsWhatItCannotKeep) {
  // Line breaks of more than one kind become the first one's.
  const std::string path = Open("mixed.txt", "10 A\r\n20 B\n30 C\r");
  logic.Save();
  EXPECT_EQ(ReadFile(path), "10 A\r\n20 B\r\n30 C\r\n");
  EXPECT_EQ(view.report.front(), "mixed.txt: 18 bytes saved as Shift_JIS, every line break written as CR LF");

  // Bytes behind a NUL are not in the pane: saving would lose them.
  // (Not named nul.txt: on Windows that is the NUL device.)
  const std::string nul = Open("zero-byte.txt", std::string("10 A\r\n\0" "20 B\r\n", 13));
  logic.Save();
  EXPECT_EQ(ReadFile(nul), std::string("10 A\r\n\0" "20 B\r\n", 13));
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(view.errors[0].find("not saved"), std::string::npos) << view.errors[0];
  // The same in UTF-16; and a surrogate without its other half, read as
  // U+FFFD, would be lost.
  const std::string nul16 = Utf16(kLe, std::u16string(u"10 A\r\n\0" u"20 B\r\n", 13));
  Open("zero-unit.txt", nul16);
  logic.Save();
  EXPECT_EQ(ReadFile(dir / "zero-unit.txt"), nul16);
  ASSERT_EQ(view.errors.size(), 2u);
  const std::string lone = Utf16(kBe, u"10 A\xD800\r\n");
  Open("lone.txt", lone);
  logic.Save();
  EXPECT_EQ(ReadFile(dir / "lone.txt"), lone);
  EXPECT_EQ(view.errors.back(), "lone.txt was read as UTF-16BE with characters replaced by U+FFFD; "
                                "saving would write those, so it is not saved.");

  // A folder gone since (a file in its place): the file is gone, the report
  // says so, Save As is offered (and cancelled), and the edits stay unsaved.
  std::filesystem::create_directory(dir / "sub");
  const std::string moved = Open("sub/prog.txt", "10 A\r\n");
  std::filesystem::rename(dir / "sub", dir / "sub2");
  WriteFile(dir / "sub", "a file");
  view.pane += u"20 B\n";
  view.modified = true;
  logic.Save();
  EXPECT_EQ(ReadFile(dir / "sub"), "a file");
  EXPECT_EQ(view.report.front(),
            "prog.txt is no longer on disk; the text stays in the window (Save As: Ctrl+Shift+S)");
  EXPECT_EQ(view.proposedNames, Texts{moved});
  EXPECT_TRUE(view.modified) << "still not saved";
}

// A U+FFFD the file spells is a character, saved back as it was read. One
// that reading made of bytes that are no character must not be written as
// if it were those bytes: saving is refused while the pane holds a U+FFFD
// (which of them stood for the bytes, edits do not keep), and done once
// none is left.
TEST_F(FormLogicTest, SaveWritesAReplacementCharacterTheFileHoldsAndRefusesOneReadingMade) {
  const std::string spelled = "10 PRINT \"\xEF\xBF\xBD\"\r\n";
  const std::string path = Open("spelled.txt", spelled);
  logic.Save();
  EXPECT_EQ(ReadFile(path), spelled);
  view.pane += u"20 REM \uFFFD\n";
  view.modified = true;
  logic.Save();
  EXPECT_EQ(ReadFile(path), spelled + "20 REM \xEF\xBF\xBD\r\n");
  EXPECT_TRUE(view.errors.empty());
  EXPECT_EQ(view.report.front(), "spelled.txt: 28 bytes saved as UTF-8");

  const std::string bad = "\xEF\xBB\xBF" "10 A\xFF\r\n20 \xEF\xBF\xBD\r\n";
  const std::string badPath = Open("bad.txt", bad);
  const std::string refusal = "bad.txt was read as UTF-8 with characters replaced by U+FFFD; "
                              "saving would write those, so it is not saved.";
  logic.Save();
  EXPECT_EQ(view.errors, Texts{refusal});
  view.pane = u"10 A\n20 \uFFFD\n";  // the replaced one deleted, the spelled one left
  view.modified = true;
  logic.Save();
  EXPECT_EQ(view.errors, (Texts{refusal, refusal}));
  EXPECT_EQ(ReadFile(badPath), bad);
  EXPECT_TRUE(view.modified);
  view.pane = u"10 A\n20 \n";
  logic.Save();
  EXPECT_EQ(view.errors.size(), 2u);
  EXPECT_EQ(ReadFile(badPath), "\xEF\xBB\xBF" "10 A\r\n20 \r\n");
  EXPECT_FALSE(view.modified);
  // Saved, the file holds no replaced bytes: a U+FFFD typed now is a character.
  view.pane += u"30 \uFFFD\n";
  logic.Save();
  EXPECT_EQ(view.errors.size(), 2u);
  EXPECT_EQ(ReadFile(badPath), "\xEF\xBB\xBF" "10 A\r\n20 \r\n30 \xEF\xBF\xBD\r\n");
}

// A pane grown past the open's limit is refused with the open's words, and
// stays as it is: no other file is offered, nor taken in Save As. Trimmed
// to the limit, it is saved and opens again.
TEST_F(FormLogicTest, SaveRefusesAPaneLargerThanAnOpenTakes) {
  const std::string path = Open("prog.txt", "10 A\r\n");
  view.pane += std::u16string(ui::kMaxPaneTextBytes - 5, u'B');  // 5 + ... + 1: a byte too many
  view.pane += u"\n";
  view.modified = true;
  logic.Save();
  const std::string tooLarge = "文字列の大きさが ﾒﾓ の制限を越えました.";
  EXPECT_EQ(view.errors, Texts{tooLarge});
  EXPECT_EQ(view.report.front(), "prog.txt: 8,388,609 bytes, over the window's 8,388,608-byte (8 MiB) limit; "
                                 "use tobrin-cli for larger files");
  EXPECT_TRUE(view.messages.empty()) << "no other file is offered: none takes it";
  EXPECT_EQ(ReadFile(path), "10 A\r\n");
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(view.pane.size(), ui::kMaxPaneTextBytes + 1) << "the pane keeps its text";
  view.saveChoices.push_back(dir / "other.txt");
  logic.SaveAs();
  EXPECT_EQ(view.errors, (Texts{tooLarge, tooLarge}));
  EXPECT_EQ(view.report.front(), "other.txt: 8,388,609 bytes, over the window's 8,388,608-byte (8 MiB) limit; "
                                 "use tobrin-cli for larger files");
  EXPECT_EQ(view.proposedNames.size(), 1u) << "the dialog is not shown again";
  EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
  EXPECT_EQ(SourceFileName, path);

  view.pane.erase(5, 1);
  logic.Save();
  EXPECT_EQ(view.errors.size(), 2u);
  EXPECT_EQ(std::filesystem::file_size(path), ui::kMaxPaneTextBytes + 2) << "two rows of CR LF";
  Open("prog.txt", ReadFile(path));
  EXPECT_EQ(view.errors.size(), 2u) << "it opens again";
}

// Convert, open and close with edits not saved ask first; each answer does
// what it says, and the design's steps follow as before.
TEST_F(FormLogicTest, EditsAreNeverDroppedWithoutAnAnswer) {
  const std::string question = "The program text has changes not saved to prog.txt.\nSave them first??";
  enum class Command { Convert, Open, Close };
  const struct {
    const char* name;
    Command command;
    MessageAnswer answer;
    bool saved;
    bool done;  // the command went on
  } cases[] = {
      {"convert, save", Command::Convert, MessageAnswer::Yes, true, true},
      {"convert, discard", Command::Convert, MessageAnswer::No, false, true},
      {"convert, cancel", Command::Convert, MessageAnswer::Cancel, false, false},
      {"open, save", Command::Open, MessageAnswer::Yes, true, true},
      {"open, discard", Command::Open, MessageAnswer::No, false, true},
      {"open, cancel", Command::Open, MessageAnswer::Cancel, false, false},
      {"close, save", Command::Close, MessageAnswer::Yes, true, true},
      {"close, discard", Command::Close, MessageAnswer::No, false, true},
      {"close, cancel", Command::Close, MessageAnswer::Cancel, false, false},
  };
  WriteFile(dir / "other.txt", "10 B\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "prog.mot");
    view.modified = false;  // what the case before left is no concern here
    const std::string path = Open("prog.txt", "10 A\r\n");
    view.pane += u"20 C\n";
    view.modified = true;
    view.messages.clear();
    view.answers = {c.answer};
    bool done = false;
    switch (c.command) {
      case Command::Convert:
        view.answers.push_back(MessageAnswer::Ok);  // the design's confirmation
        logic.Button1Click();
        done = std::filesystem::exists(dir / "prog.mot");
        if (done) {
          EXPECT_EQ(view.messages, (Texts{question, kConfirm + "?"}));
        }
        break;
      case Command::Open:
        view.choices.push_back(dir / "other.txt");
        logic.Button2Click();
        done = view.pane == u"10 B\n";
        if (!done) view.choices.clear();
        break;
      case Command::Close:
        done = logic.CanClose();
        break;
    }
    EXPECT_EQ(view.messages.front(), question);
    EXPECT_EQ(done, c.done);
    EXPECT_EQ(ReadFile(path), c.saved ? "10 A\r\n20 C\r\n" : "10 A\r\n");
    if (!c.done) {
      EXPECT_EQ(view.pane, u"10 A\n20 C\n") << "the edits stay";
    }
  }

  // Nothing edited, nothing asked.
  view.modified = false;
  Open("prog.txt", "10 A\r\n");
  view.messages.clear();
  EXPECT_TRUE(logic.CanClose());
  EXPECT_TRUE(view.messages.empty());
}

// A report row that names a row takes the user there, the source reopened
// when the conversion emptied the pane; the report stays.
TEST_F(FormLogicTest, AReportRowGoesToItsRow) {
  Open("prog.txt", "10 A\r\n5 B\r\n20 C\r\n");
  logic.Button1Click();
  const Texts report = view.report;
  ASSERT_EQ(view.reportLines[2].row, 2u) << view.report[2];
  logic.ReportRowActivated(0);  // the "written" line names no row
  EXPECT_EQ(view.selectedRow, 0u);
  EXPECT_EQ(view.pane, u"");

  logic.ReportRowActivated(2);
  EXPECT_EQ(view.pane, u"10 A\n5 B\n20 C\n");
  EXPECT_EQ(view.selectedRow, 2u);
  EXPECT_EQ(view.report, report);
  EXPECT_TRUE(view.button1) << "the reopened file can be converted again";
  EXPECT_EQ(view.reportRoom, false);

  // Mends typed since stay when another row is visited.
  view.pane = u"10 A\n15 B\n20 C\n";
  view.modified = true;
  view.selectedRow = 0;
  logic.ReportRowActivated(2);
  EXPECT_EQ(view.pane, u"10 A\n15 B\n20 C\n");
  EXPECT_EQ(view.selectedRow, 2u);
  EXPECT_TRUE(view.messages.size() == 1u) << "only the confirmation was asked";
}

// A reopen that fails says why in place of the rows, which were about the
// file as it was; the error box comes first, as for any open.
TEST_F(FormLogicTest, AFailedReopenSaysWhyAndClearsTheReport) {
  const std::string path = Open("prog.txt", "10 A\r\n5 B\r\n");
  logic.Button1Click();
  std::filesystem::remove(path);
  logic.ReportRowActivated(2);
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.report, Texts{CannotOpenMessage(path) + ": " + kNoSuchFile});

  Open("prog.txt", "10 A\r\n");
  std::filesystem::remove(path);
  logic.ReopenInOtherEncoding();
  ASSERT_EQ(view.errors.size(), 2u);
  EXPECT_EQ(view.report, Texts{CannotOpenMessage(path) + ": " + kNoSuchFile});
}

// A reference to a line not stored is warned on the referring row, after
// the run's own rows, and its report row leads back there.
TEST_F(FormLogicTest, AReferenceWarningGoesToTheReferringRow) {
  Open("beep.txt", "10 GOSUB 100\r\n20 END\r\n100 ' beep\r\n110 BEEP\r\n5 RETURN\r\n");
  logic.Button1Click();
  ASSERT_EQ(view.report.size(), 4u);
  EXPECT_EQ(view.report[2], "row 5, line 5: warning: " + OutOfOrderWarning(5, 110, 4) + "  |  5 RETURN");
  EXPECT_EQ(view.report[3],
            "row 1, line 10: warning: GOSUB 100: line 100 (row 3) holds only a comment, so nothing "
            "is stored for it  |  10 GOSUB 100");
  EXPECT_EQ(view.reportLines[3].row, 1u);
  logic.ReportRowActivated(3);
  EXPECT_EQ(view.selectedRow, 1u);
  EXPECT_EQ(view.pane, u"10 GOSUB 100\n20 END\n100 ' beep\n110 BEEP\n5 RETURN\n");
}

// A Shift_JIS file of half-width katakana can be valid UTF-8: the rule reads
// it as Shift_JIS when its UTF-8 holds characters Shift_JIS lacks, and the
// report says so and names the key that reads it the other way; the other
// encoding rereads it, and reopening keeps that choice until another open.
TEST_F(FormLogicTest, TheOtherEncodingRereadsTheFile) {
  const std::string path = Open("kana.txt", "10 PRINT \"\xC3\xBD\"\r\n");
  EXPECT_EQ(view.pane, u"10 PRINT \"\uFF83\uFF7D\"\n");
  EXPECT_EQ(view.report, (Texts{"kana.txt: 15 bytes, 1 row, read as Shift_JIS", "converts to kana.mot",
                                KatakanaAsShiftJisNote("Ctrl+Shift+O")}));
  EXPECT_NE(view.report[2].find("Ctrl+Shift+O reads it as UTF-8"), std::string::npos);
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(view.pane, u"10 PRINT \"\u00FD\"\n");
  EXPECT_EQ(view.report, (Texts{"kana.txt: 15 bytes, 1 row, read as UTF-8", "converts to kana.mot"}))
      << "as the user chose";
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::Utf8);
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::ShiftJis);

  logic.Button1Click();
  EXPECT_NE(ReadFile(dir / "kana.mot").find("C3BD"), std::string::npos) << "its bytes as they are";
  logic.ReportRowActivated(view.report.size());  // no such row: nothing
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::Utf8);
  // Opened again from the dialog, it is read as it reads itself.
  view.choices.push_back(path);
  logic.Button2Click();
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::ShiftJis);

  // ﾎｱ (CE B1) is α in UTF-8, which Shift_JIS has: read as UTF-8, with a
  // warning naming the key.
  Open("greek.txt", "10 PRINT \"\xCE\xB1\"\r\n");
  EXPECT_EQ(view.pane, u"10 PRINT \"\u03B1\"\n");
  EXPECT_EQ(view.report, (Texts{"greek.txt: 15 bytes, 1 row, read as UTF-8", "converts to greek.mot",
                                "warning: " + MaybeShiftJisWarning("Ctrl+Shift+O")}));
  EXPECT_EQ(view.reportLines[2].row, 0u) << "it names no row";
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(view.pane, u"10 PRINT \"\uFF8E\uFF71\"\n");
}

// A UTF-16 file opens, converts to what its Shift_JIS twin converts to, and
// the other encoding reads its bytes as they are, then UTF-16 again.
TEST_F(FormLogicTest, AUtf16FileOpensAndConverts) {
  Open("sjis.txt", "10 PRINT \"\x83\x65\x83\x58\x83\x67\"\r\n20 END\r\n");
  logic.Button1Click();
  const std::string path = Open("le.txt", Utf16(kLe, u"10 PRINT \"テスト\"\r\n20 END\r\n"));
  EXPECT_EQ(view.pane, u"10 PRINT \"テスト\"\n20 END\n");
  EXPECT_EQ(view.report, (Texts{"le.txt: 50 bytes, 2 rows, read as UTF-16LE", "converts to le.mot"}));
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::ShiftJis);
  EXPECT_EQ(view.report.front(), "le.txt: 3 bytes, 1 row, read as Shift_JIS") << "up to its first NUL byte";
  logic.ReopenInOtherEncoding();
  EXPECT_EQ(logic.Encoding(), codec::TextEncoding::Utf16Le);
  logic.Button1Click();
  EXPECT_EQ(ReadFile(dir / "le.mot"), ReadFile(dir / "sjis.mot"));
}

// Ctrl+R: the dialog's start and step, the pane renumbered as one edit that
// undo takes back and save writes, and the report's rows for what was left.
TEST_F(FormLogicTest, RenumberEditsThePaneAsOneEdit) {
  const std::string path =
      Open("prog.txt", "\xEF\xBB\xBF" "5 PRINT \"表\":GOTO 7\r\n7 GOSUB 99:GOTO A\r\n");
  const std::u16string before = view.pane;
  const Texts opened = view.report;

  logic.Renumber();  // cancelled: nothing changes
  EXPECT_EQ(view.renumberShown, (std::vector<std::pair<std::string, std::string>>{{"10", "10"}}));
  EXPECT_EQ(view.pane, before);
  EXPECT_FALSE(view.modified);

  // A start that is no number is asked again, with what was typed.
  view.renumberAnswers = {std::pair<std::string, std::string>{"0", "5"},
                          std::pair<std::string, std::string>{"100", "5"}};
  logic.Renumber();
  EXPECT_EQ(view.messages.back(), "The start and the step are whole numbers from 1 to 2147483647.");
  EXPECT_EQ(view.renumberShown.back(), (std::pair<std::string, std::string>{"0", "5"}));
  EXPECT_EQ(view.pane, u"100 PRINT \"表\":GOTO 105\n105 GOSUB 99:GOTO A\n");
  EXPECT_TRUE(view.modified);
  EXPECT_EQ(view.undo.size(), 1u) << "one edit";
  Texts expected{"2 lines renumbered, 1 reference followed its line",
                 "row 2: warning: GOSUB 99: there is no line 99, so it is left as written  |  105 GOSUB 99:GOTO A",
                 "row 2: warning: GOTO A: the target is an expression, so it is left as written  |  105 GOSUB "
                 "99:GOTO A"};
  expected.insert(expected.end(), opened.begin(), opened.end());
  EXPECT_EQ(view.report, expected);
  EXPECT_EQ(view.reportLines[1].row, 2u);

  // Undone by the pane's undo; redone and saved as any edit, in the file's
  // own encoding and line breaks.
  view.Undo();
  EXPECT_EQ(view.pane, before);
  view.renumberAnswers = {std::pair<std::string, std::string>{"100", "5"}};
  logic.Renumber();
  EXPECT_EQ(view.renumberShown.back(), (std::pair<std::string, std::string>{"100", "5"})) << "kept";
  logic.Save();
  EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF" "100 PRINT \"表\":GOTO 105\r\n105 GOSUB 99:GOTO A\r\n");
  EXPECT_FALSE(view.modified);
}

TEST_F(FormLogicTest, RenumberRefusedLeavesThePane) {
  Open("prog.txt", "10 GOTO 20\r\n30 END\r\n20 GOTO 10\r\n");
  const std::u16string before = view.pane;
  view.radioIndex = 0;
  view.renumberAnswers = {std::pair<std::string, std::string>{"10", "10"},
                          std::pair<std::string, std::string>{"65000", "1000"}};
  logic.Renumber();
  EXPECT_EQ(view.pane, before);
  EXPECT_TRUE(view.undo.empty());
  EXPECT_EQ(view.report.front(),
            "row 3, line 20: line 20 follows line 30 (row 2): renumbering would change which line a "
            "reference means; nothing renumbered  |  20 GOTO 10");
  EXPECT_EQ(view.reportLines.front().row, 3u);

  view.pane = u"1 A\n2 B\n";
  logic.Renumber();
  EXPECT_EQ(view.pane, u"1 A\n2 B\n");
  EXPECT_EQ(view.report.front(),
            "row 2, line 2: line 2 would become 66000, above 65534, the largest H8/3664 stores: nothing "
            "renumbered  |  2 B");

  // An empty pane has nothing to renumber.
  view.pane.clear();
  logic.Renumber();
  EXPECT_EQ(view.messages.back(), kEmptyText);
  EXPECT_EQ(view.renumberShown.size(), 2u);
}

}  // namespace
}  // namespace tobrin
