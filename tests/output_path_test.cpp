/*
 * Checks how an output path is derived from a source path, and when two paths count as the same
 * file. The derivation is tested as a mapping of strings, with tables of pairs and no files made.
 * The identity check gets real files in a temporary folder, reached through other spellings and a
 * link. Backslash paths and names differing in case are tried in Windows builds only.
 */
#include "engine/io/output_path.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace tobrin {
namespace {

TEST(OutputPathFor, ReplacesTheExtensionOfTheLastComponent) {
  const struct {
    std::string source, output;
  } cases[] = {
      {"/work/prog.txt", "/work/prog.mot"},
      {"/work/prog", "/work/prog.mot"},
      {"/work.d/prog", "/work.d/prog.mot"},
      {"/work/prog.tar.txt", "/work/prog.tar.mot"},
      {"/work/prog.", "/work/prog.mot"},
      {"prog.rkn", "prog.mot"},
      {"/work/prog.mot", "/work/prog.mot"},
      {"/work/.hidden", "/work/.hidden.mot"},  // a dotfile's name is its stem
      {".hidden", ".hidden.mot"},
      {"/work/.hidden.txt", "/work/.hidden.mot"},
      {"/work/..prog", "/work/..prog.mot"},
      {"/work/.d/prog", "/work/.d/prog.mot"},
      {"/work/プログラム.テキスト", "/work/プログラム.mot"},
      {"/work/prog.ソ", "/work/prog.mot"},  // "ソ" holds no "/" byte in UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(OutputPathFor(c.source), c.output) << c.source;
}

#if defined(_WIN32)
// The only dot of "C:\work.d\prog" is in its folder. If the backslash were not a separator,
// ".d\prog" would pass for the extension and the result would be "C:\work.mot".
TEST(OutputPathFor, ReadsBackslashesAsWindowsDoes) {
  const struct {
    std::string source, output;
  } cases[] = {
      {"C:\\work\\prog.txt", "C:\\work\\prog.mot"},
      {"C:\\work.d\\prog", "C:\\work.d\\prog.mot"},
      {"C:\\work\\.hidden", "C:\\work\\.hidden.mot"},
      {"C:\\work.d/prog", "C:\\work.d/prog.mot"},
      {"\\\\server\\share\\プログラム.txt", "\\\\server\\share\\プログラム.mot"},
  };
  for (const auto& c : cases) EXPECT_EQ(OutputPathFor(c.source), c.output) << c.source;
}
#endif

TEST(NamesSameFile, SeesThroughSpellingsAndLinks) {
  testing::TempDir dir;
  testing::WriteFile(dir / "prog.mot", "x");
  // Holds the same byte as prog.mot, so comparing contents instead of identity would fail the
  // check below.
  testing::WriteFile(dir / "other.mot", "x");
#if defined(_WIN32)
  std::filesystem::create_hard_link(dir.path() / "prog.mot", dir.path() / "link.mot");
  testing::WriteFile(dir / "プログラム.mot", "x");
  EXPECT_TRUE(NamesSameFile(dir / "プログラム.mot", dir / ".\\プログラム.mot"));
  EXPECT_TRUE(NamesSameFile(dir / "prog.mot", dir / "PROG.MOT")) << "whatever the case of its letters";
#else
  ASSERT_EQ(::symlink((dir / "prog.mot").c_str(), (dir / "link.mot").c_str()), 0);
#endif

  EXPECT_TRUE(NamesSameFile(dir / "prog.mot", dir / "./prog.mot"));
  EXPECT_TRUE(NamesSameFile(dir / "prog.mot", dir / "link.mot"));
  EXPECT_FALSE(NamesSameFile(dir / "prog.mot", dir / "other.mot"));
  // A path with nothing behind it gives false, not an error.
  EXPECT_FALSE(NamesSameFile(dir / "prog.mot", dir / "missing.mot"));
}

}  // namespace
}  // namespace tobrin
