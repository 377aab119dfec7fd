// Both front ends on the same files: the window (offscreen, the file opened
// and converted as a user does) and tobrin-cli as a process write the same
// .mot, byte for byte, and tell the same outcome.

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <string>

#include "codec/text_codec.h"
#include "engine_support.h"
#include "temp_dir.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct FileCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// text as UTF-16 in the byte order of encoding, behind its byte order mark.
std::string Utf16(codec::TextEncoding encoding, std::u16string_view text) {
  return std::string(codec::ByteOrderMark(encoding)) + codec::EncodeUtf16(text, encoding);
}

const FileCase kFiles[] = {
    // テスト, ソ and 表 (whose second bytes are a backslash), and half-width kana.
    {"ShiftJis",
     "10 print \"\x83\x65\x83\x58\x83\x67\" 'comment\r\n20 rem \x83\x5C\x95\x5C\r\n"
     "30 a$=\"\xB1\xB2\xB3\":goto 10\r\n"},
    // Bytes that are no Shift_JIS, kept as they are.
    {"ShiftJisWithInvalidBytes", "10 print \"\x80\xA0\xFD\x82\"\r\n20 end\r\n"},
    // テスト〜 (〜 becomes its twin), and é, which code page 932 lacks.
    {"Utf8", "10 print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x9C\"\r\n20 rem \xC3\xA9\r\n"},
    {"Utf8WithBom",
     "\xEF\xBB\xBF" "10 print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\"\n20 goto 10\n"},
    // Half-width katakana alone, valid UTF-8 by chance: read as Shift_JIS.
    {"Katakana", "10 print \"\xC3\xBD \xCF\xBD\"\r\n20 goto 10\r\n"},
    // Notepad's "Unicode", and its big-endian twin: テスト〜, é, an emoji,
    // a surrogate alone, every line break, and a NUL that ends the text.
    {"Utf16Le", Utf16(codec::TextEncoding::Utf16Le,
                      std::u16string(u"10 print \"テスト〜\"\r\n20 rem é\U0001F600\xD800\r30 end\n\0" u"40", 39))},
    {"Utf16Be", Utf16(codec::TextEncoding::Utf16Be,
                      u"10 print \"テスト〜\"\r\n20 rem é\U0001F600\xD800\r30 end\u2028" u"40 end\n")},
    {"CrOnly", "10 a=1\r20 print a\r30 goto 20\r"},
    {"CtrlZ", "10 print 1\r\n20 print \"a\x1A" "b\"\r\n30 end\r\n"},
    {"Nul", std::string("10 print 1\r\n20 end\0" "30 print 3\r\n", 31)},
    {"LongLine", "10 print \"" + std::string(5000, 'x') + "\"\r\n20 end\r\n"},
};

class FrontEndsTest : public testing::WindowFixture, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FrontEndsTest, WriteTheSameRecords) {
  const struct {
    int index;
    const char* cpu;
  } cpus[] = {{0, "h8-3664"}, {1, "others"}};
  for (const auto& cpu : cpus) {
    SCOPED_TRACE(cpu.cpu);
    const std::string folder = dir / cpu.cpu;
    std::filesystem::create_directories(folder + "/window");
    std::filesystem::create_directories(folder + "/cli");
    WriteFile(folder + "/window/prog.txt", GetParam().bytes);
    WriteFile(folder + "/cli/prog.txt", GetParam().bytes);

    Open(QString::fromStdString(folder + "/window/prog.txt"));
    form.RadioGroup1->Button(cpu.index)->click();
    form.RadioGroup1->Button(1 - cpu.index)->click();
    form.RadioGroup1->Button(cpu.index)->click();  // the CPU type's own address
    Convert();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();

    QProcess cli;
    cli.setWorkingDirectory(QString::fromStdString(folder + "/cli"));
    cli.start(QStringLiteral(TOBRIN_CLI_PATH), {"convert", "--cpu", cpu.cpu, "prog.txt"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_TRUE(cli.exitCode() == 0 || cli.exitCode() == 1) << err.toStdString();

    const std::string records = ReadFile(folder + "/window/prog.mot");
    EXPECT_FALSE(records.empty());
    EXPECT_TRUE(records == ReadFile(folder + "/cli/prog.mot")) << "the .mot files differ";
    EXPECT_TRUE(err.trimmed().endsWith(" " + form.Edit1->text())) << err.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FrontEndsTest, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tobrin
