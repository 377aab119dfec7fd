// The bash completion of tobrin-cli, run by bash as it completes a word.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Word in single quotes for bash.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.TXT", "b.rkn", "c.bas", "d.mot", "e.c", "-odd.txt"}) {
      WriteFile(dir / name, "");
    }
    std::filesystem::create_directory(dir / "sub");
  }

  // The words bash would offer for the last of words (the one being typed),
  // sorted, one blank apart.
  std::string Complete(const std::vector<std::string>& words) {
    std::string script = "source " +
                         Quote(std::string(TOBRIN_SOURCE_DIR) + "/completion/tobrin-cli") +
                         "\nCOMP_WORDS=(";
    for (const std::string& word : words) script += Quote(word) + " ";
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
              "\n_tobrin_cli 2>/dev/null\n"
              "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | paste -sd ' '\n";
    WriteFile(scripts / "complete.sh", script);
    const std::string command = "cd " + Quote(dir.path().string()) +
                                " && bash --norc --noprofile " + Quote(scripts / "complete.sh") +
                                " > " + Quote(scripts / "offered");
    if (std::system(command.c_str()) != 0) return "(bash failed)";
    std::string offered = ReadFile(scripts / "offered");
    if (!offered.empty() && offered.back() == '\n') offered.pop_back();
    return offered;
  }

  TempDir dir;      // the files offered
  TempDir scripts;  // the script and what it offered, kept out of dir
};

TEST_F(CompletionTest, OffersWhatEachPlaceTakes) {
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"tobrin-cli", ""}, "--help --version -V -h convert list renumber"},
      {{"tobrin-cli", "l"}, "list"},
      // Program texts for convert, S-record files for list, in any case; folders for both.
      {{"tobrin-cli", "convert", ""}, "-odd.txt a.TXT b.rkn c.bas sub"},
      {{"tobrin-cli", "list", "--cpu", "h8-3664", ""}, "d.mot sub"},
      {{"tobrin-cli", "convert", "--c"}, "--cpu"},
      {{"tobrin-cli", "list", "-"},
       "--address --cpu --crlf --encoding --help --lf --output --version -V -h -o"},
      {{"tobrin-cli", "convert", "--encoding", ""},
       "auto cp932 shift-jis shift_jis sjis utf-16 utf-8 utf16 utf8 windows-31j"},
      {{"tobrin-cli", "list", "--encoding", "="},
       "cp932 shift-jis shift_jis sjis utf-16 utf-8 utf16 utf8 windows-31j"},
      {{"tobrin-cli", "convert", "--encoding", "s"}, "shift-jis shift_jis sjis"},
      {{"tobrin-cli", "convert", "--cpu", ""}, "h8-3664 others"},
      {{"tobrin-cli", "list", "--cpu", "=", "o"}, "others"},
      {{"tobrin-cli", "convert", "--cpu", "="}, "h8-3664 others"},
      // Values typed in the option's word, where "=" does not split words.
      {{"tobrin-cli", "convert", "--cpu=h"}, "--cpu=h8-3664"},
      {{"tobrin-cli", "list", "--encoding=u"},
       "--encoding=utf-16 --encoding=utf-8 --encoding=utf16 --encoding=utf8"},
      {{"tobrin-cli", "list", "--output=x"}, ""},
      // The CPU type's usual address, both while none is given.
      {{"tobrin-cli", "convert", "--address", ""}, "0x10000 0x4000"},
      {{"tobrin-cli", "convert", "--cpu", "H8/3664", "--address", ""}, "0x4000"},
      {{"tobrin-cli", "convert", "--cpu", "=", "others", "--address", "=", ""}, "0x10000"},
      {{"tobrin-cli", "list", "--cpu=h8", "--address", "0x"}, "0x4000"},
      // Any file can be the output.
      {{"tobrin-cli", "convert", "-o", ""}, "-odd.txt a.TXT b.rkn c.bas d.mot e.c sub"},
      // After "--" a word starting with "-" is a file.
      {{"tobrin-cli", "convert", "--", "-"}, "-odd.txt"},
      // renumber: program texts, its own options, convert's encodings.
      {{"tobrin-cli", "renumber", ""}, "-odd.txt a.TXT b.rkn c.bas sub"},
      {{"tobrin-cli", "renumber", "--s"}, "--start --step --strict"},
      {{"tobrin-cli", "renumber", "--step", ""}, "10"},
      {{"tobrin-cli", "renumber", "--encoding", "a"}, "auto"},
      {{"tobrin-cli", "frobnicate", ""}, ""},
  };
  for (const auto& c : cases) {
    std::string typed;
    for (const std::string& word : c.words) typed += "[" + word + "]";
    EXPECT_EQ(Complete(c.words), c.offered) << typed;
  }
}

}  // namespace
}  // namespace tobrin
