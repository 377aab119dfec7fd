// --help, the manual page, the README and the bash completion name the same
// options, so that none of them falls behind when an option is added.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli_process.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;

using OptionSet = std::set<std::string>;

const std::string kSource = TOBRIN_SOURCE_DIR;

// "--name" and one-letter "-x" options; "-oFILE", "S-record" or "-1" are none.
OptionSet OptionsIn(const std::string& text) {
  static const std::regex option(
      R"((?:^|[^A-Za-z0-9_-])(--[a-z][a-z0-9-]*|-[A-Za-z])(?![A-Za-z0-9]))");
  OptionSet options;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[1]);
  }
  return options;
}

// The man page's source with "\-" as "-" and without font changes.
std::string ManPageText(const std::string& source) {
  std::string text = std::regex_replace(source, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[A-Z]|\\f\[[A-Z]*\]|\\&)"), "");
}

// The README from the command line's section up to the developers'.
std::string ReadmeCommandLine(const std::string& readme) {
  const std::size_t from = readme.find("\n## The command line");
  const std::size_t to = readme.find("\n## For developers");
  if (from == std::string::npos || to == std::string::npos || to < from) return {};
  return readme.substr(from, to - from);
}

// Every quoted string of the completion script, outside comments.
std::string CompletionWords(const std::string& script) {
  std::string code = std::regex_replace(script, std::regex(R"((^|\n)\s*#[^\n]*)"), "$1");
  std::string words;
  static const std::regex quoted(R"('[^']*'|"[^"]*")");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), quoted);
       it != std::sregex_iterator(); ++it) {
    words += it->str() + "\n";
  }
  return words;
}

std::string Join(const OptionSet& options) {
  std::string text;
  for (const std::string& option : options) text += (text.empty() ? "" : " ") + option;
  return text;
}

OptionSet Less(const OptionSet& all, const OptionSet& some) {
  OptionSet rest;
  for (const std::string& option : all) {
    if (!some.contains(option)) rest.insert(option);
  }
  return rest;
}

// all without the starts of a long option of some, which the examples of
// abbreviated options name.
OptionSet LessAbbreviations(const OptionSet& all, const OptionSet& some) {
  OptionSet rest;
  for (const std::string& option : all) {
    const bool abbreviates = option.starts_with("--") && std::any_of(some.begin(), some.end(), [&](const std::string& full) {
      return full.size() > option.size() && full.starts_with(option);
    });
    if (!abbreviates) rest.insert(option);
  }
  return rest;
}

struct Document {
  std::string name;
  std::string text;
};

std::vector<Document> Documents() {
  return {
      {"doc/tobrin-cli.1", ManPageText(ReadFile(kSource + "/doc/tobrin-cli.1"))},
      {"README.md (## The command line up to ## For developers)",
       ReadmeCommandLine(ReadFile(kSource + "/README.md"))},
      {"completion/tobrin-cli (its quoted words)",
       CompletionWords(ReadFile(kSource + "/completion/tobrin-cli"))},
  };
}

TEST(CliDocsTest, HelpManPageReadmeAndCompletionNameTheSameOptions) {
  testing::TempDir dir;
  const testing::CliResult help = testing::RunCliProcess({"--help"}, dir.path(), dir.path());
  ASSERT_EQ(help.status, 0);
  const OptionSet helpOptions = OptionsIn(help.out);
  ASSERT_TRUE(helpOptions.contains("--cpu") && helpOptions.contains("-o")) << help.out;

  for (const Document& document : Documents()) {
    ASSERT_FALSE(document.text.empty()) << document.name << " is missing or empty";
    const OptionSet options = OptionsIn(document.text);
    EXPECT_EQ(Join(Less(helpOptions, options)), "")
        << document.name << " lacks these options of tobrin-cli --help";
    EXPECT_EQ(Join(LessAbbreviations(Less(options, helpOptions), helpOptions)), "")
        << document.name << " names these options, which tobrin-cli --help does not";
  }
}

// Every name --encoding takes, as a word of its own, in each of them.
TEST(CliDocsTest, HelpManPageReadmeAndCompletionNameEveryEncoding) {
  testing::TempDir dir;
  const testing::CliResult help = testing::RunCliProcess({"--help"}, dir.path(), dir.path());
  ASSERT_EQ(help.status, 0);
  std::vector<Document> documents = Documents();
  documents.push_back({"tobrin-cli --help", help.out});
  for (const Document& document : documents) {
    ASSERT_FALSE(document.text.empty()) << document.name << " is missing or empty";
    std::string missing;
    for (const cli::EncodingNames& encoding : cli::EncodingNameTable()) {
      for (const std::string_view name : encoding.names) {
        const std::regex word("(^|[^A-Za-z0-9_-])" + std::string(name) + "($|[^A-Za-z0-9_-])");
        if (!std::regex_search(document.text, word)) missing += " " + std::string(name);
      }
    }
    EXPECT_EQ(missing, "") << document.name << " lacks these names of --encoding";
  }
}

// The extraction itself: what counts as an option in each kind of source.
TEST(CliDocsTest, OptionsAreFoundInEachKindOfSource) {
  EXPECT_EQ(Join(OptionsIn("  -o, --output FILE  S-record h8-3664 -1 -oprog.mot --cpu=x\n--b")),
            "--b --cpu --output -o");
  EXPECT_EQ(Join(OptionsIn(ManPageText(R"(.BI \-o " FILE\fR, \fP" \-\-output " FILE")"))),
            "--output -o");
  EXPECT_EQ(Join(OptionsIn(CompletionWords(
                "# \"--comment\"\n[[ $cur == -* ]] && compgen -W '--cpu -h' -- \"$cur\"\n"))),
            "--cpu -h");
}

}  // namespace
}  // namespace tobrin
