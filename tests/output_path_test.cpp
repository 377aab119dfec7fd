#include "engine/io/output_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(NamesSameFile, SeesThroughSpellingsAndLinks) {
  testing::TempDir dir;
  testing::WriteFile(dir / "prog.mot", "x");
  testing::WriteFile(dir / "other.mot", "x");
  ASSERT_EQ(::symlink((dir / "prog.mot").c_str(), (dir / "link.mot").c_str()), 0);

  EXPECT_TRUE(NamesSameFile(dir / "prog.mot", dir / "./prog.mot"));
  EXPECT_TRUE(NamesSameFile(dir / "prog.mot", dir / "link.mot"));
  EXPECT_FALSE(NamesSameFile(dir / "prog.mot", dir / "other.mot"));
  EXPECT_FALSE(NamesSameFile(dir / "prog.mot", dir / "missing.mot"));
}

}  // namespace
}  // namespace tobrin
