// The window when files fail it: an error box that names the file, no
// outcome shown, no after-run steps, and no output left that is not exactly
// the conversion of the text.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_support.h"
#include "fault_support.h"
#include "temp_dir.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
namespace fs = std::filesystem;

const QString kConfirm = QStringLiteral("このファイルをＭＯＴ形式に変換します");

class WindowFaultTest : public testing::WindowFixture {
 protected:
  QString CannotCreate(const std::string& path) const {
    return "ﾌｧｲﾙ " + QString::fromStdString(path) + " を作成できません.";
  }

  // A refused conversion: the one error box, no run message but the offer
  // of another place (declined here), and the window as it was, outcome and
  // after-run steps left out; the report tells the system's reason.
  void ExpectConversionRefused(const WindowState& before, const QString& error) {
    EXPECT_EQ(dialogs.errors, std::vector<QString>{error});
    const std::vector<QString> texts = dialogs.MessageTexts();
    ASSERT_EQ(texts.size(), 2u) << "no run message";
    EXPECT_EQ(texts[0], kConfirm);
    EXPECT_TRUE(texts[1].endsWith(".mot could not be written. Convert to a different location?"))
        << texts[1].toStdString();
    EXPECT_EQ(dialogs.proposedNames.size(), 1u);
    ASSERT_EQ(form.ReportList->count(), 1);
    const QString reason = form.ReportList->item(0)->text();
    EXPECT_TRUE(reason.startsWith(error.chopped(1) + ": ")) << reason.toStdString();
    EXPECT_EQ(State(), before);
  }

  // Converts the opened bytes: the file, the run's messages and the outcome
  // are the engine's for their lines.
  void ConvertAndExpectTheConversionOf(const std::string& bytes, const std::string& outputPath) {
    dialogs.messages.clear();
    Convert();
    const testing::ConversionResult expected =
        testing::ConvertText(CpuProfile::Others, "$10000", bytes);
    std::vector<QString> shown{kConfirm};
    for (const std::string& message : expected.messages) shown.push_back(QString::fromStdString(message));
    EXPECT_EQ(dialogs.MessageTexts(), shown);
    EXPECT_EQ(form.Edit1->text(), QString::fromStdString(expected.outcome));
    EXPECT_TRUE(ReadFile(outputPath) == expected.records) << "the file differs";
  }
};

TEST_F(WindowFaultTest, OutputFolderRemovedAfterOpening) {
  fs::create_directory(dir / "gone");
  OpenFile("gone/prog.txt", "10 A\r\n");
  const WindowState before = State();
  fs::remove_all(dir / "gone");
  Convert();
  ExpectConversionRefused(before, CannotCreate(dir / "gone/prog.mot"));
  EXPECT_FALSE(fs::exists(dir / "gone/prog.mot"));
}

TEST_F(WindowFaultTest, OutputFolderNotWritable) {
  fs::create_directory(dir / "ro");
  OpenFile("ro/prog.txt", "10 A\r\n");
  const WindowState before = State();
  testing::ReadOnlyPath readOnly(dir / "ro");
  if (!readOnly.unavailable().empty()) GTEST_SKIP() << readOnly.unavailable();
  Convert();
  ExpectConversionRefused(before, CannotCreate(dir / "ro/prog.mot"));
  EXPECT_FALSE(fs::exists(dir / "ro/prog.mot"));
}

TEST_F(WindowFaultTest, ExistingReadOnlyOutputKeepsItsBytes) {
  OpenFile("prog.txt", "10 A\r\n");
  WriteFile(dir / "prog.mot", "old bytes");
  const WindowState before = State();
  testing::ReadOnlyPath readOnly(dir / "prog.mot");
  if (!readOnly.unavailable().empty()) GTEST_SKIP() << readOnly.unavailable();
  Convert();
  ExpectConversionRefused(before, CannotCreate(dir / "prog.mot"));
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes");
}

// A disk that fills up during the run: the write error, the partial file
// deleted, and none of the after-run steps.
TEST_F(WindowFaultTest, FullDisk) {
  testing::SmallTmpfs tmpfs(dir / "full", "64k");
  if (!tmpfs.unavailable().empty()) GTEST_SKIP() << tmpfs.unavailable();
  std::string text;
  for (int n = 1; n <= 500; ++n) text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"\r\n";
  ASSERT_LT(text.size(), 32u * 1024) << "the source itself must fit";
  OpenFile("full/prog.txt", text);
  const WindowState before = State();
  Convert();
  ExpectConversionRefused(before, "ﾌｧｲﾙ " + Path("full/prog.mot") + " に書き込めません.");
  EXPECT_FALSE(fs::exists(dir / "full/prog.mot"));
}

TEST_F(WindowFaultTest, InputThatCannotBeRead) {
  OpenFile("prog.txt", "10 A\r\n");
  const WindowState before = State();

  Open(QString::fromStdString(dir.path().string()));
  EXPECT_EQ(dialogs.errors.back(), "ﾌｧｲﾙ " + QString::fromStdString(dir.path().string()) + " は開けません.");
  EXPECT_EQ(State(), before);

  // Unreadable by its permission bits; as root, read as user nobody.
  WriteFile(dir / "secret.txt", "10 B\r\n");
  fs::permissions(dir.path(), fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::permissions(dir / "secret.txt", fs::perms::none);
  {
    testing::PermissionBitsApply bits;
    if (!bits.unavailable().empty()) GTEST_SKIP() << bits.unavailable();
    Open(Path("secret.txt"));
  }
  EXPECT_EQ(dialogs.errors.back(), "ﾌｧｲﾙ " + Path("secret.txt") + " は開けません.");
  EXPECT_EQ(State(), before);

  // Readable once its bits allow it: they were the cause.
  fs::permissions(dir / "secret.txt", fs::perms::all);
  {
    testing::PermissionBitsApply bits;
    Open(Path("secret.txt"));
  }
  EXPECT_EQ(form.Memo1->Bytes(), "10 B\n");
  EXPECT_EQ(dialogs.errors.size(), 2u);
}

// Megabytes of random bytes, with and without NUL bytes (the first NUL ends
// the text): the pane keeps every byte and the file is their conversion.
TEST_F(WindowFaultTest, BinaryInput) {
  for (const bool noNul : {false, true}) {
    SCOPED_TRACE(noNul ? "without NUL" : "with NUL");
    const std::string bytes = testing::RandomBytes(2 * 1024 * 1024, 4, noNul);
    OpenFile("random.bin", bytes);
    ASSERT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(form.Memo1->Bytes() == testing::PaneBytesOf(bytes)) << "bytes lost";
    ConvertAndExpectTheConversionOf(bytes, dir / "random.mot");
  }
}

// One line of megabytes: the pane takes it, the run reads its first 4096
// bytes, and the next line is read as usual.
TEST_F(WindowFaultTest, LineOfMegabytes) {
  const std::string bytes = "10 " + std::string(3 * 1024 * 1024, 'x') + "\r\n20 end\r\n";
  OpenFile("long.txt", bytes);
  ASSERT_TRUE(dialogs.errors.empty());
  EXPECT_EQ(form.Memo1->Bytes().size(), bytes.size() - 2);
  Convert();
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  EXPECT_EQ(testing::ImageOf(ReadFile(dir / "long.mot")),
            testing::Bytes("00 00 00 0A FD") + std::string(252, 'X') + '\0' +
                testing::Bytes("00 00 00 14 05 45 4E 44 00 00  00 00 00 00 01 00"));
}

// The limit counts the text as read: a file of exactly the limit is taken,
// and so is a longer one whose CR LF pairs read as single line breaks. One
// byte more is refused (WindowTest.TooLargeTextIsRefused).
TEST_F(WindowFaultTest, TextUpToThePanesLimitIsTaken) {
  constexpr std::size_t kLimit = ui::kMaxPaneTextBytes;
  const std::string line = "10 PRINT \"" + std::string(52, 'a') + "\"";  // 63 bytes and a break
  std::string exact;
  while (exact.size() + 64 <= kLimit) exact += line + "\n";
  exact += std::string(kLimit - exact.size(), 'z');
  ASSERT_EQ(exact.size(), kLimit);

  // The same text with its first 1000 line breaks as CR LF.
  std::string withCrLf;
  for (int n = 0; n < 1000; ++n) withCrLf += line + "\r\n";
  withCrLf += exact.substr(1000 * (line.size() + 1));
  ASSERT_EQ(withCrLf.size(), kLimit + 1000);

  for (const std::string* bytes : {&exact, &withCrLf}) {
    OpenFile("big.txt", *bytes);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(form.Memo1->Bytes().size(), kLimit);
  }
}

// Peak resident memory of this process so far, in bytes.
std::size_t PeakMemory() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Inputs without end: refused before they are read, so the window neither
// waits nor grows. A FIFO that nobody writes would block a read.
TEST_F(WindowFaultTest, HugeFilesDevicesAndFifosAreRefusedWithoutReading) {
  OpenFile("prog.txt", "10 A\r\n");
  const WindowState before = State();
  WriteFile(dir / "huge.txt", "");
  fs::resize_file(dir / "huge.txt", std::uintmax_t{300} * 1024 * 1024);
  ASSERT_EQ(::mkfifo((dir / "in.fifo").c_str(), 0600), 0);
  const std::size_t peakBefore = PeakMemory();

  Open(Path("huge.txt"));
  Open(QStringLiteral("/dev/zero"));
  Open(Path("in.fifo"));
  EXPECT_EQ(dialogs.errors,
            (std::vector<QString>{QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました."),
                                  QStringLiteral("ﾌｧｲﾙ /dev/zero は開けません."),
                                  "ﾌｧｲﾙ " + Path("in.fifo") + " は開けません."}));
  EXPECT_EQ(State(), before);
  EXPECT_LT(PeakMemory(), peakBefore + 64 * 1024 * 1024) << "the huge file was read";
}

// An output that is a FIFO or a device: refused, never waited on.
TEST_F(WindowFaultTest, AnOutputThatIsNoRegularFileIsRefused) {
  ASSERT_EQ(::mkfifo((dir / "prog.mot").c_str(), 0600), 0);
  OpenFile("prog.txt", "10 A\r\n");
  const WindowState before = State();
  Convert();
  ExpectConversionRefused(before, CannotCreate(dir / "prog.mot"));
  EXPECT_TRUE(fs::is_fifo(dir / "prog.mot"));
}

// A conversion that cannot be written keeps the previous .mot byte for byte.
TEST_F(WindowFaultTest, AFailedConversionKeepsThePreviousFile) {
  testing::SmallTmpfs tmpfs(dir / "full", "64k");
  if (!tmpfs.unavailable().empty()) GTEST_SKIP() << tmpfs.unavailable();
  std::string text;
  for (int n = 1; n <= 1000; ++n) text += std::to_string(n) + " PRINT \"" + std::string(40, 'x') + "\"\r\n";
  WriteFile(dir / "full/prog.mot", "old bytes");
  OpenFile("full/prog.txt", text);
  Convert();
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(ReadFile(dir / "full/prog.mot"), "old bytes");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "full"), fs::directory_iterator()), 2)
      << "only prog.txt and prog.mot";
}

// Paths as users name them: blanks, Japanese, a leading "-".
TEST_F(WindowFaultTest, PathsThatLookOdd) {
  for (const std::string name : {"my prog.txt", "プログラム.txt", "-prog.txt"}) {
    SCOPED_TRACE(name);
    OpenFile(name, "10 print 1\r\n");
    const std::string output = dir / (name.substr(0, name.size() - 4) + ".mot");
    EXPECT_EQ(form.OutFileName(), output);
    ConvertAndExpectTheConversionOf("10 print 1\r\n", output);
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

}  // namespace
}  // namespace tobrin
