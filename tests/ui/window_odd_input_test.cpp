// Inputs and names that the window once lost or misplaced without a word,
// in one table: each file is opened as a user opens it (the command line or
// the open dialog) and converted; the boxes, the report and the files on disk
// are what the user must see.

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "ui/application.h"
#include "ui/file_names.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

const QString kConfirm = QStringLiteral("このファイルをＭＯＴ形式に変換します");

enum class OpenedBy {
  Dialog,
  CommandLine,  // a name relative to the current folder
};

struct OddInputCase {
  const char* name = "";
  std::string file{};  // in the test's folder, as the file system's bytes
  std::string bytes{};
  OpenedBy openedBy = OpenedBy::Dialog;
  // The whole report after the open; file names as the file system's bytes.
  std::vector<std::string> reportAfterOpen{};
  // The pane's bytes, when they are not the text's lines as read.
  std::optional<std::string> pane{};
  std::string output{};          // the .mot the window derives, in the folder
  std::string previousOutput{};  // what output held before the run ("": nothing)
  // Done before the open, in the test's folder.
  std::function<void(const testing::TempDir&)> setUp{};
  // Whether the confirmation box comes, and the run's boxes after it.
  bool confirmed = true;
  std::vector<std::string> runMessages{};
  std::vector<std::string> runErrors{};  // error boxes of the run; {dir} is the folder
  // The outcome shown; nothing when the run is refused.
  std::optional<std::string> outcome{};
  // The files that hold the conversion after the run; every other entry in
  // the folder keeps its bytes.
  std::vector<std::string> wrote{};
  // Rows the report holds after the run, besides others.
  std::vector<std::string> reportRowsAfterRun{};
  // Texts that some row of the report holds after the run.
  std::vector<std::string> reportMentions{};
  // The CPU type chosen (the selector's index and what it means) and the
  // address typed before the run.
  int cpuIndex = 1;
  CpuProfile profile = CpuProfile::Others;
  std::string address = "$10000";
};

void PrintTo(const OddInputCase& c, std::ostream* os) { *os << c.name; }

QString FromBytes(const std::string& bytes) {
  return ui::DecodeFileName(QByteArray::fromStdString(bytes));
}

std::vector<std::string> Utf8(const std::vector<QString>& texts) {
  std::vector<std::string> converted;
  for (const QString& text : texts) converted.push_back(text.toStdString());
  return converted;
}

// An entry of a folder's snapshot, short enough to read in a failure.
std::string Shown(const std::map<std::string, std::string>& entries) {
  std::string shown;
  for (const auto& [name, content] : entries) {
    shown += name + ": " + (content.size() > 40 ? content.substr(0, 40) + "..." : content) + "\n";
  }
  return shown;
}

std::vector<QString> FromBytes(const std::vector<std::string>& texts) {
  std::vector<QString> converted;
  for (const std::string& text : texts) converted.push_back(FromBytes(text));
  return converted;
}

std::string Repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Every entry under a folder: a file's bytes, a link's target (so that a link
// replaced by a file shows), or "(folder)".
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder);
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadFile(entry.path());
    } else {
      entries[name] = "(folder)";
    }
  }
  return entries;
}

std::string Japanese83() {
  std::string name;
  for (int i = 0; i < 83; ++i) name += "プ";  // 249 bytes
  return name;
}

// Numbered lines of Shift_JIS, with bytes that are no Shift_JIS among them.
std::string ManyShiftJisLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    text += std::to_string(n) + " PRINT \"\x83\x65\x83\x58\xB1\x80\xFD\"\r\n";
  }
  return text;
}

const std::string kEightMiBOfLineBreaks(ui::kMaxPaneTextBytes, '\n');
const std::string kManyRowsThenTwoLines = Repeated("\r\n", 300000) + "20 a\r\n10 b\r\n";

const OddInputCase kCases[] = {
    {.name = "NonUtf8NameRelativeToTheCurrentFolder",
     .file = "p\x83\x65.txt",
     .bytes = "10 print 1\r\n",
     .openedBy = OpenedBy::CommandLine,
     // A byte that is no UTF-8 shows as its escape, as ls shows it.
     .reportAfterOpen = {"p\\x83e.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "p\x83\x65.mot",
     .previousOutput = "old bytes",
     .outcome = "convert done.",
     .wrote = {"p\x83\x65.mot"}},
    {.name = "NonUtf8FolderRelativeToTheCurrentFolder",
     .file = "d\xFF/prog.txt",
     .bytes = "10 print 1\r\n",
     .openedBy = OpenedBy::CommandLine,
     .reportAfterOpen = {"prog.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "d\xFF/prog.mot",
     .outcome = "convert done.",
     .wrote = {"d\xFF/prog.mot"}},
    // A row for every byte, at the pane's limit: opened whole, handed back whole.
    {.name = "LineBreaksUpToThePanesLimit",
     .file = "breaks.txt",
     .bytes = kEightMiBOfLineBreaks,
     .reportAfterOpen = {"breaks.txt: 8388608 bytes, 8388608 rows, read as Shift_JIS"},
     .output = "breaks.mot",
     .previousOutput = "old bytes",
     .outcome = "convert done.",
     .wrote = {"breaks.mot"}},
    // CR LF is one line break, CR alone another, however many rows there are.
    {.name = "MixedLineBreaksPastTheParagraphLimit",
     .file = "mixed.txt",
     .bytes = Repeated("\r\n\r\n\r", 50000),
     .reportAfterOpen = {"mixed.txt: 250000 bytes, 150000 rows, read as Shift_JIS"},
     .output = "mixed.mot",
     .outcome = "convert done.",
     .wrote = {"mixed.mot"}},
    // Many rows keep every byte, those that are no Shift_JIS too.
    {.name = "ShiftJisPastTheParagraphLimit",
     .file = "jis.txt",
     .bytes = ManyShiftJisLines(140000),
     .reportAfterOpen = {"jis.txt: 3248895 bytes, 140000 rows, read as Shift_JIS"},
     .output = "jis.mot",
     .outcome = "convert done.",
     .wrote = {"jis.mot"}},
    // The report finds a row's text however the pane holds so many rows.
    {.name = "ALineFarDownManyRows",
     .file = "many.txt",
     .bytes = kManyRowsThenTwoLines,
     .reportAfterOpen = {"many.txt: 600012 bytes, 300002 rows, read as Shift_JIS"},
     .output = "many.mot",
     .outcome = "convert done.",
     .wrote = {"many.mot"},
     .reportRowsAfterRun = {"row 300002, line 10: warning: " + OutOfOrderWarning(10, 20, 300001) +
                            "  |  10 b"}},
    // UTF-8 ends at a NUL as Shift_JIS does, and the report says so at its row.
    {.name = "Utf8TextThatEndsAtANul",
     .file = "nul.txt",
     .bytes = std::string("\xEF\xBB\xBF" "10 a\r\n20 b\0junk", 18),
     .reportAfterOpen = {"nul.txt: 13 bytes, 2 rows, read as UTF-8",
                         "row 2: warning: " + EndsAtNulWarning(4)},
     .pane = "10 a\n20 b",
     .output = "nul.mot",
     .outcome = "convert done.",
     .wrote = {"nul.mot"}},
    // An empty text is refused before anything is written.
    {.name = "EmptyTextKeepsThePreviousOutput",
     .file = "empty.txt",
     .bytes = "",
     .reportAfterOpen = {"empty.txt: 0 bytes, 0 rows, read as Shift_JIS"},
     .output = "empty.mot",
     .previousOutput = "old bytes",
     .confirmed = false,
     .runMessages = {"テキストが空です"}},
    // An output that is the input under another name is refused, and the
    // input keeps its bytes.
    {.name = "OutputThatIsALinkToTheInput",
     .file = "prog.txt",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {"prog.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "prog.mot",
     .setUp = [](const testing::TempDir& dir) { fs::create_symlink("prog.txt", dir / "prog.mot"); },
     .confirmed = false,
     .runMessages = {std::string(kSameFileMessage)}},
    // A dotfile's name is its stem: .hidden gives .hidden.mot.
    {.name = "DotfileGivesItsOwnOutput",
     .file = ".hidden",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {".hidden: 12 bytes, 1 row, read as Shift_JIS"},
     .output = ".hidden.mot",
     .setUp = [](const testing::TempDir& dir) { WriteFile(dir / ".mot", "old bytes"); },
     .outcome = "convert done.",
     .wrote = {".hidden.mot"}},
    // An output that is a dangling link is written through to its target,
    // and the link stays.
    {.name = "OutputThatIsADanglingLink",
     .file = "prog.txt",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {"prog.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "prog.mot",
     .setUp = [](const testing::TempDir& dir) { fs::create_symlink("target.mot", dir / "prog.mot"); },
     .outcome = "convert done.",
     .wrote = {"target.mot"}},
    // ... and refused, naming the target, when the target's folder is missing.
    {.name = "OutputThatIsALinkIntoAMissingFolder",
     .file = "prog.txt",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {"prog.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "prog.mot",
     .setUp = [](const testing::TempDir& dir) { fs::create_symlink("missing/target.mot", dir / "prog.mot"); },
     .runErrors = {"ﾌｧｲﾙ {dir}/missing/target.mot を作成できません."}},
    // Names as long as the file system takes: 83 Japanese characters.
    {.name = "OutputNameOf253Bytes",
     .file = Japanese83() + ".txt",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {Japanese83() + ".txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = Japanese83() + ".mot",
     .previousOutput = "old bytes",
     .outcome = "convert done.",
     .wrote = {Japanese83() + ".mot"}},
    // A file with rows but no numbered line says that only the end record was written.
    {.name = "NoNumberedLine",
     .file = "blank.txt",
     .bytes = "\r\n  \r\n\x01\x02\r\n",
     .reportAfterOpen = {"blank.txt: 10 bytes, 3 rows, read as Shift_JIS"},
     .output = "blank.mot",
     .outcome = "convert done.",
     .wrote = {"blank.mot"},
     .reportMentions = {NothingStoredWarning()}},
    // A refused line number ends the run and the rows behind it are counted.
    {.name = "RowsAfterARefusedLineNumber",
     .file = "refused.txt",
     .bytes = "10 a\r\n65535 b\r\n30 c\r\n40 d\r\n",
     .reportAfterOpen = {"refused.txt: 27 bytes, 4 rows, read as Shift_JIS"},
     .output = "refused.mot",
     .previousOutput = "old bytes",
     .runMessages = {std::string(kLineNumberMessage)},
     .outcome = "convert result is invalid.",
     // An invalid result keeps the previous file.
     .reportMentions = {StoppedAtErrorWarning(2),
                        NotWrittenNote("refused.mot", true)},
     .cpuIndex = 0,
     .profile = CpuProfile::H8_3664,
     .address = "$4000"},
    // The cut at 255 bytes keeps a double-byte character whole.
    {.name = "CutInFrontOfADoubleByteCharacter",
     .file = "cut.txt",
     .bytes = "10 " + std::string(251, 'A') + "\x83\x65xyz\r\n",
     .reportAfterOpen = {"cut.txt: 261 bytes, 1 row, read as Shift_JIS"},
     .output = "cut.mot",
     .outcome = "convert done.",
     .wrote = {"cut.mot"},
     .reportMentions = {"line cut at 254 bytes"}},
    // Under Others nothing is written at or above 0x1000000.
    {.name = "ImageReachingTheTopOf24Bits",
     .file = "top.txt",
     .bytes = "10 print 1\r\n20 print 2\r\n",
     .reportAfterOpen = {"top.txt: 24 bytes, 2 rows, read as Shift_JIS"},
     .output = "top.mot",
     .previousOutput = "old bytes",
     .runMessages = {std::string(kAddressMessage)},
     .outcome = "convert result is invalid.",
     .reportMentions = {NotWrittenNote("top.mot", true),
                        "the program is 18 bytes too large for Others at $FFFFF0: $FFFFF0-$FFFFFF "
                        "holds 16 bytes"},
     .address = "$FFFFF0"},
    // Under H8/3664 an image running past $FFFF keeps its bytes and is warned of.
    {.name = "ImagePastTheLastH8Address",
     .file = "past.txt",
     .bytes = "10 a\r\n",
     .reportAfterOpen = {"past.txt: 6 bytes, 1 row, read as Shift_JIS"},
     .output = "past.mot",
     .outcome = "convert done.",
     .wrote = {"past.mot"},
     .reportMentions = {"the image runs past $FFFF"},
     .cpuIndex = 0,
     .profile = CpuProfile::H8_3664,
     .address = "$FFF8"},
    // A number beyond 32 bits is refused and left out of the ordering check.
    {.name = "LineNumberBeyond32Bits",
     .file = "wide.txt",
     .bytes = "10 a\r\n4294967296 b\r\n",
     .reportAfterOpen = {"wide.txt: 20 bytes, 2 rows, read as Shift_JIS"},
     .output = "wide.mot",
     .runMessages = {std::string(kLineNumberMessage)},
     .outcome = "convert result is invalid.",
     .reportMentions = {NotWrittenNote("wide.mot", false)}},
    // A row of a number alone, and a tab in a string, each get a word.
    {.name = "NumberOnlyRowAndTabInString",
     .file = "odd.txt",
     .bytes = "10 print \"a\tb\"\r\n20\r\n",
     .reportAfterOpen = {"odd.txt: 20 bytes, 2 rows, read as Shift_JIS"},
     .output = "odd.mot",
     .outcome = "convert done.",
     .wrote = {"odd.mot"},
     .reportMentions = {NumberOnlyWarning(), TabInStringWarning(1)}},
    {.name = "OutputThatIsAHardLinkToTheInput",
     .file = "prog.txt",
     .bytes = "10 print 1\r\n",
     .reportAfterOpen = {"prog.txt: 12 bytes, 1 row, read as Shift_JIS"},
     .output = "prog.mot",
     .setUp = [](const testing::TempDir& dir) { fs::create_hard_link(dir / "prog.txt", dir / "prog.mot"); },
     .confirmed = false,
     .runMessages = {std::string(kSameFileMessage)}},
};

class WindowOddInputTest : public testing::WindowFixture,
                           public ::testing::WithParamInterface<OddInputCase> {
 protected:
  QStringList Report() const {
    QStringList rows;
    for (int i = 0; i < form.ReportList->count(); ++i) rows << form.ReportList->item(i)->text();
    return rows;
  }
};

TEST_P(WindowOddInputTest, OpensConvertsAndTellsWhatItDid) {
  const OddInputCase& c = GetParam();
  const std::string path = dir / c.file;
  fs::create_directories(fs::path(path).parent_path());
  WriteFile(path, c.bytes);
  if (!c.previousOutput.empty()) WriteFile(dir / c.output, c.previousOutput);
  if (c.setUp) c.setUp(dir);

  if (c.openedBy == OpenedBy::CommandLine) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));
    form.OpenFiles(ui::ReadCommandLine({"tobrin", FromBytes(c.file)}));
    QDir::setCurrent(before);
  } else {
    Open(FromBytes(path));
  }
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
  EXPECT_EQ(form.Edit1->text(), FromBytes(path)) << "the file in full";
  EXPECT_EQ(form.OutFileName(), dir / c.output);
  const std::vector<QString> reportAfterOpen = FromBytes(c.reportAfterOpen);
  // Less the row naming the .mot a conversion writes, which the logic's
  // tests hold to its text.
  QStringList reportRows = Report();
  ASSERT_GE(reportRows.size(), 2);
  EXPECT_TRUE(reportRows.takeAt(1).startsWith(QStringLiteral("converts to ")));
  EXPECT_EQ(reportRows, QStringList(reportAfterOpen.begin(), reportAfterOpen.end()));
  EXPECT_TRUE(form.Memo1->Bytes() == c.pane.value_or(testing::PaneBytesOf(c.bytes)))
      << "the pane lost or changed bytes";

  std::map<std::string, std::string> expected = Snapshot(dir.path());
  if (!c.wrote.empty()) {
    const std::string records =
        testing::ConvertText(c.profile, c.address, c.pane.value_or(c.bytes)).records;
    for (const std::string& name : c.wrote) expected[name] = records;
  }
  if (c.cpuIndex != form.RadioGroup1->ItemIndex()) form.RadioGroup1->Button(c.cpuIndex)->click();
  form.Edit2->setText(QString::fromStdString(c.address));
  Convert();
  std::vector<QString> boxes;
  if (c.confirmed) boxes.push_back(kConfirm);
  for (const QString& message : FromBytes(c.runMessages)) boxes.push_back(message);
  // A file that cannot be written: another place is offered (declined here).
  if (!c.runErrors.empty()) {
    boxes.push_back(FromBytes(c.output) + QStringLiteral(" could not be written. Convert to a different location?"));
  }
  EXPECT_EQ(Utf8(dialogs.MessageTexts()), Utf8(boxes));
  std::vector<std::string> errors;
  for (std::string error : c.runErrors) {
    errors.push_back(error.replace(error.find("{dir}"), 5, dir.path().string()));
  }
  EXPECT_EQ(Utf8(dialogs.errors), errors);
  const std::map<std::string, std::string> after = Snapshot(dir.path());
  EXPECT_TRUE(after == expected)
      << "the folder holds other files or bytes than the conversion and what was there:\n"
      << Shown(after) << "expected:\n" << Shown(expected);
  if (!c.outcome) {
    EXPECT_TRUE(form.Button1->isEnabled()) << "a refused run leaves the file open";
    return;
  }
  EXPECT_EQ(form.Edit1->text(), FromBytes(*c.outcome));
  const QStringList report = Report();
  for (const std::string& row : c.reportRowsAfterRun) {
    EXPECT_TRUE(report.contains(FromBytes(row))) << row << "\nin\n" << report.join('\n').toStdString();
  }
  for (const std::string& text : c.reportMentions) {
    EXPECT_TRUE(report.join('\n').contains(QString::fromStdString(text)))
        << text << "\nin\n" << report.join('\n').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowOddInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tobrin
