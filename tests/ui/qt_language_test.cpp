// Qt's own texts (the standard buttons of the program's boxes) in the
// language the locale chooses, as the program loads them. ctest runs these
// under ja_JP.UTF-8 and under C.UTF-8 (TOBRIN_EXPECTED_LANGUAGE names the
// language each must find); run alone, they follow the environment.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "i18n/translate.h"
#include "ui/application.h"
#include "ui/qt_dialogs.h"

namespace tobrin::ui {
namespace {

struct ButtonTexts {
  QString yes, no, cancel, ok;
};

// The texts of a box's standard buttons, from a box the program shows.
ButtonTexts ShownButtons(MessageButtons buttons) {
  ButtonTexts texts;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (const auto& [which, text] : {std::pair{QMessageBox::Yes, &texts.yes},
                                      std::pair{QMessageBox::No, &texts.no},
                                      std::pair{QMessageBox::Cancel, &texts.cancel},
                                      std::pair{QMessageBox::Ok, &texts.ok}}) {
      if (QAbstractButton* button = box->button(which)) *text = button->text();
    }
    QTest::keyClick(box, Qt::Key_Escape);
  });
  CurrentDialogs().ShowMessage(nullptr, "x", buttons);
  return texts;
}

TEST(QtTexts, StandardButtonsInTheLocalesLanguage) {
  UseLanguage(*qApp);
  const i18n::Language language = i18n::ChosenLanguage();
  if (const char* expected = std::getenv("TOBRIN_EXPECTED_LANGUAGE")) {
    ASSERT_EQ(i18n::CatalogName(language), expected) << "the language chosen from the locale";
  }
  const ButtonTexts question = ShownButtons(MessageButtons::YesNoCancel);
  const ButtonTexts confirm = ShownButtons(MessageButtons::OkCancel);
  if (language == i18n::Language::Japanese) {
    // Qt's Japanese texts keep the mnemonic as "(&Y)".
    EXPECT_TRUE(question.yes.startsWith(QStringLiteral("はい"))) << question.yes.toStdString();
    EXPECT_TRUE(question.no.startsWith(QStringLiteral("いいえ"))) << question.no.toStdString();
    EXPECT_TRUE(question.cancel.startsWith(QStringLiteral("キャンセル")))
        << question.cancel.toStdString();
    EXPECT_EQ(confirm.ok, QStringLiteral("OK"));
    EXPECT_TRUE(confirm.cancel.startsWith(QStringLiteral("キャンセル")));
  } else {
    EXPECT_EQ(question.yes, QStringLiteral("&Yes"));
    EXPECT_EQ(question.no, QStringLiteral("&No"));
    EXPECT_EQ(question.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(confirm.ok, QStringLiteral("OK"));
  }
  // English again, as a later box of the same run would show it: the
  // Japanese translator is taken away, not left behind.
  ASSERT_TRUE(UseQtTranslations(*qApp, i18n::Language::English));
  EXPECT_EQ(ShownButtons(MessageButtons::YesNoCancel).yes, QStringLiteral("&Yes"));
}

}  // namespace
}  // namespace tobrin::ui
