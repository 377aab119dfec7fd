// The language a run speaks, and the catalog reader Windows uses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "i18n/language.h"
#include "i18n/mo_catalog.h"
#include "temp_dir.h"

namespace tobrin::i18n {
namespace {

// Checks how the message language follows from environment variables and how compiled gettext
// catalogs are read. The choice is driven through a lookup callback over a map, so the process's
// own environment plays no part. The catalog reader first gets bytes it must refuse, then catalogs
// that msgfmt builds on the spot from text written to a temporary directory. That last test is
// left out on Windows and skips itself when msgfmt does not succeed.
TEST(MessageLanguage, ChosenAsGnuProgramsChooseIt) {
  using Variables = std::map<std::string, std::string>;
  // Two cases are easy to break: jam_JM starts with "ja" but is another language, so a prefix
  // match is not enough; and a LANGUAGE of fr:de under a Japanese LANG gives English, not the
  // locale's own language.
  const struct {
    Variables variables;
    Language expected;
  } cases[] = {
      {{}, Language::English},
      {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
      {{{"LANG", "ja_JP.SJIS"}}, Language::Japanese},
      {{{"LANG", "ja"}}, Language::Japanese},
      {{{"LANG", "C.UTF-8"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "jam_JM"}}, Language::English},
      // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, Language::Japanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C"}}, Language::English},
      {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, Language::English},
      {{{"LC_ALL", ""}, {"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
      // LANGUAGE first, its first language with a catalog, unless the locale is C.
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ja"}}, Language::Japanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "en_GB:ja"}}, Language::English},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr:ja_JP"}}, Language::Japanese},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "fr:de"}}, Language::English},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", ""}}, Language::Japanese},
      {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, Language::English},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "ja"}}, Language::English},
      {{{"LANGUAGE", "ja"}}, Language::English},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
    // Null means unset, while a variable set to "" gives a pointer to an empty string, so both
    // states reach the code under test.
    const Language language = MessageLanguage([&](const char* name) -> const char* {
      const auto it = c.variables.find(name);
      return it == c.variables.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(language, c.expected) << shown;
  }
  EXPECT_EQ(CatalogName(Language::Japanese), "ja");
  EXPECT_EQ(CatalogName(Language::English), "en");
}

TEST(MoCatalog, RefusesWhatIsNoCatalog) {
  EXPECT_FALSE(MoCatalog::Read(""));
  EXPECT_FALSE(MoCatalog::Read(std::string(28, '\0')));
  // The magic number, one entry, its table beyond the end.
  std::string bytes("\xDE\x12\x04\x95\0\0\0\0\x01\0\0\0\xF0\0\0\0\xF8\0\0\0", 20);
  // The explicit length above keeps the embedded zero bytes. Padding to 28, the size of the fixed
  // header, means the refusal must come from the table offsets, 0xF0 and 0xF8, and not from a
  // short header.
  bytes.resize(28);
  EXPECT_FALSE(MoCatalog::Read(bytes));
}

#if !defined(_WIN32)
// Catalogs as msgfmt writes them, of both plural rules.
TEST(MoCatalog, FindsWhatMsgfmtWrote) {
  testing::TempDir dir;
  const std::string header =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Plural-Forms: nplurals=%s\\n\"\n\n";
  const auto write = [&](const std::string& name, const std::string& plural,
                         const std::string& body) {
    std::string text = header;
    // Done before the body is appended, as the body has %s of its own that must stay.
    text.replace(text.find("%s"), 2, plural);
    testing::WriteFile(dir / (name + ".po"), text + body);
    const std::string command = "msgfmt -o '" + (dir / (name + ".mo")) + "' '" +
                                (dir / (name + ".po")) + "' 2>&1";
    return std::system(command.c_str()) == 0;
  };
  if (!write("ja", "1; plural=0;",
             "msgid \"convert done.\"\nmsgstr \"変換しました。\"\n\n"
             "msgid \"untranslated\"\nmsgstr \"\"\n\n"
             "msgid \"%s row\"\nmsgid_plural \"%s rows\"\nmsgstr[0] \"%s 行\"\n") ||
      !write("en", "2; plural=(n != 1);",
             "msgid \"テキストが空です\"\nmsgstr \"the text is empty\"\n\n"
             "msgid \"%s byte\"\nmsgid_plural \"%s bytes\"\nmsgstr[0] \"%s byte\"\n"
             "msgstr[1] \"%s bytes\"\n")) {
    GTEST_SKIP() << "no msgfmt (Debian's package gettext, which scripts/setup installs)";
  }
  const std::optional<MoCatalog> ja = MoCatalog::Read(testing::ReadFile(dir / "ja.mo"));
  const std::optional<MoCatalog> en = MoCatalog::Read(testing::ReadFile(dir / "en.mo"));
  // Stops here if either read failed, since the lines below dereference both.
  ASSERT_TRUE(ja && en);
  EXPECT_EQ(ja->Find("convert done."), "変換しました。");
  // msgfmt leaves entries with an empty msgstr out of the catalog, so this is a plain miss.
  EXPECT_EQ(ja->Find("untranslated"), std::nullopt);
  EXPECT_EQ(ja->Find("missing"), std::nullopt);
  EXPECT_EQ(ja->Find(""), std::nullopt) << "the header is no text";
  EXPECT_EQ(ja->FindPlural("%s row", "%s rows", 1), "%s 行");
  EXPECT_EQ(ja->FindPlural("%s row", "%s rows", 7), "%s 行");
  EXPECT_EQ(en->Find("テキストが空です"), "the text is empty");
  EXPECT_EQ(en->FindPlural("%s byte", "%s bytes", 1), "%s byte");
  // The rule n != 1 gives index 1 for 0 as well as for 2; only 1 selects msgstr[0].
  EXPECT_EQ(en->FindPlural("%s byte", "%s bytes", 0), "%s bytes");
  EXPECT_EQ(en->FindPlural("%s byte", "%s bytes", 2), "%s bytes");
  // Only the Japanese catalog has this entry; a miss gives nothing, not one of the forms passed
  // in.
  EXPECT_EQ(en->FindPlural("%s row", "%s rows", 2), std::nullopt);
}
#endif

}  // namespace
}  // namespace tobrin::i18n
