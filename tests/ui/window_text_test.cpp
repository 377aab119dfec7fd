// The window and what the user wrote: addresses that are no number, UTF-8
// programs, characters code page 932 lacks, file names that are not UTF-8.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <string>

#include "engine_support.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui/file_names.h"
#include "ui/window_input.h"
#include "window_fixture.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::WriteFile;
using ui::MessageButtons;

const QString kConfirm = QStringLiteral("このファイルをＭＯＴ形式に変換します");

// "テスト〜" in a string, in UTF-8 and in Shift_JIS (〜 as its twin ～).
const std::string kUtf8Program =
    "10 print \"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x80\x9C\"\r\n20 goto 10\r\n";
const std::string kSjisProgram = "10 print \"\x83\x65\x83\x58\x83\x67\x81\x60\"\r\n20 goto 10\r\n";

using WindowTextTest = testing::WindowFixture;

TEST_F(WindowTextTest, AddressThatIsNoNumberIsRefusedBeforeTheConfirmation) {
  form.show();
  QApplication::setActiveWindow(&form);
  WriteFile(dir / "prog.mot", "previous");
  OpenFile("prog.txt", "10 print 1\r\n");
  for (const QString address : {"zz", "0x", "$4O00", "", "   ", "\t$4000"}) {
    dialogs.messages.clear();
    form.Edit2->setText(address);
    form.Button2->setFocus();
    const WindowState before = State();
    Convert();
    // A tab shows as "\t".
    ASSERT_EQ(dialogs.MessageTexts(),
              std::vector<QString>{"アドレス「" + QString(address).replace("\t", "\\t") + "」を読めません"});
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages[0].owner, &form);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(form.Edit2->text(), address);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
  }
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "previous");

  // The empty text and the same file are told first.
  dialogs.messages.clear();
  OpenFile("empty.txt", "");
  Convert();
  OpenFile("self.mot", "10 A\r\n");
  Convert();
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<QString>{"テキストが空です", "出力先が入力ファイルと同じです"}));
}

TEST_F(WindowTextTest, Utf8ProgramShowsAsItReadsAndConvertsAsItsShiftJisTwin) {
  OpenFile("sjis.txt", kSjisProgram);
  EXPECT_TRUE(form.ReportList->item(0)->text().endsWith("read as Shift_JIS"));
  Convert();
  for (const char* name : {"utf8.txt", "bom.txt"}) {
    SCOPED_TRACE(name);
    OpenFile(name, std::string(name) == "bom.txt" ? "\xEF\xBB\xBF" + kUtf8Program : kUtf8Program);
    EXPECT_EQ(form.Memo1->toPlainText(), QString::fromUtf8("10 print \"テスト〜\"\n20 goto 10\n"));
    ASSERT_EQ(form.ReportList->count(), 2);
    EXPECT_TRUE(form.ReportList->item(0)->text().endsWith("read as UTF-8"));
    Convert();
    EXPECT_EQ(form.Edit1->text(), "convert done.");
    EXPECT_EQ(form.ReportList->count(), 2) << "where it went and the summary: nothing was missing";
    const std::string mot = std::string(name) == "bom.txt" ? "bom.mot" : "utf8.mot";
    EXPECT_EQ(ReadFile(dir / mot), ReadFile(dir / "sjis.mot"));
  }
}

TEST_F(WindowTextTest, CharactersShiftJisLacksAreReportedByRow) {
  OpenFile("prog.txt", "10 print 1\r\n");
  form.Memo1->moveCursor(QTextCursor::End);
  // Typed or pasted: é and an emoji on row 2, a WAVE DASH (which has a twin) on row 3.
  form.Memo1->insertPlainText(QString::fromUtf8("20 print \"é😀é\"\n30 print \"〜\"\n"));
  Convert();  // the typing not saved: No to saving it first
  EXPECT_EQ(dialogs.MessageTexts(),
            (std::vector<QString>{"The program text has changes not saved to prog.txt.\nSave them first?", kConfirm}));
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  ASSERT_EQ(form.ReportList->count(), 3);  // where it went, the summary, and row 2
  EXPECT_EQ(form.ReportList->item(2)->text(),
            QString::fromUtf8("row 2: warning: Shift_JIS にない文字「é😀」は「?」になります  |  "
                              "20 print \"é😀é\""));
  const std::string image = testing::ImageOf(ReadFile(dir / "prog.mot"));
  EXPECT_NE(image.find("PRINT \"???\""), std::string::npos);
  EXPECT_NE(image.find("PRINT \"\x81\x60\""), std::string::npos);
}

// U+2028 and U+2029 are characters of their row, not line breaks, though Qt
// would break lines at them: the pane hands them back as "?" with the
// warning, copies and pastes them as themselves and saves them back byte for
// byte, also where it groups many rows into paragraphs.
TEST_F(WindowTextTest, LineAndParagraphSeparatorsAreCharactersOfTheirRow) {
  form.show();
  form.activateWindow();  // Ctrl+S reaches only the active window
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // A U+FDD2 too, a noncharacter the pane could take for a stand-in.
  const std::string rows = "10 print \"a\xE2\x80\xA8" "b\"\r\n20 rem \xE2\x80\xA9\xEF\xB7\x92\r\n";
  for (const std::size_t blanks : {std::size_t{0}, ui::PaneWidget::kMaxParagraphs + 10}) {
    SCOPED_TRACE(blanks);
    std::string bytes;
    for (std::size_t i = 0; i < blanks; ++i) bytes += "\r\n";
    bytes += rows;
    OpenFile("sep.txt", bytes);
    EXPECT_TRUE(form.ReportList->item(0)->text().contains(QString(", %1 rows,").arg(blanks + 2)));
    const std::string shown = std::string(blanks, '\n') + "10 print \"a?b\"\n20 rem ??\n";
    EXPECT_EQ(form.Memo1->Bytes(), shown);
    form.Memo1->SelectRow(blanks + 2);
    EXPECT_TRUE(testing::RowFromCursor(*form.Memo1).startsWith("20 rem "));
    form.Memo1->SelectRow(blanks + 3);
    EXPECT_TRUE(testing::RowFromCursor(*form.Memo1).isEmpty()) << "the row behind the last line break";
    EXPECT_EQ(form.Memo1->textCursor().position(), form.Memo1->document()->characterCount() - 1);

    form.Memo1->selectAll();
    form.Memo1->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              std::string(blanks, '\n') + "10 print \"a\xE2\x80\xA8" "b\"\n20 rem \xE2\x80\xA9\xEF\xB7\x92\n");
    form.Memo1->clear();
    form.Memo1->paste();
    EXPECT_EQ(form.Memo1->Bytes(), shown);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ReadFile(dir / "sep.txt") == bytes) << "not saved back byte for byte";
  }
  Convert();
  EXPECT_EQ(form.ReportList->item(2)->text(),
            QString::fromUtf8("row 131083: warning: Shift_JIS にない文字「\\u2028」は「?」になります  |  "
                              "10 print \"a\\u2028b\""));
}

TEST_F(WindowTextTest, FileNamesThatAreNotUtf8OpenConvertAndNameTheirMot) {
  const std::string source = dir / "prog\xFF\x83\x65.txt";  // Latin-1 and Shift_JIS bytes
  WriteFile(source, "10 print 1\r\n");
  const QString path = ui::DecodeFileName(QByteArray::fromStdString(source));
  EXPECT_EQ(ui::EncodeFileName(path).toStdString(), source);
  Open(path);
  EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front().toStdString();
  EXPECT_EQ(form.Memo1->Bytes(), "10 print 1\n");
  EXPECT_EQ(form.OutFileName(), dir / "prog\xFF\x83\x65.mot");
  Convert();
  EXPECT_EQ(form.Edit1->text(), "convert done.");
  EXPECT_TRUE(std::filesystem::exists(dir / "prog\xFF\x83\x65.mot"));

  // Dropped, the name comes from the URL's bytes.
  QMimeData data;
  data.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                  QByteArray::fromStdString(source).toPercentEncoding("/"))});
  EXPECT_EQ(ui::LocalFiles(&data), std::vector<std::string>{source});
  // Names that are UTF-8 read as Qt reads them.
  EXPECT_EQ(ui::DecodeFileName("/tmp/プログラム.txt"), QString::fromUtf8("/tmp/プログラム.txt"));
  EXPECT_EQ(ui::EncodeFileName(QString::fromUtf8("/tmp/a😀.txt")), QByteArray("/tmp/a😀.txt"));
}

}  // namespace
}  // namespace tobrin
