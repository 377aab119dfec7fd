// The window's file names: in full, their parts.

#include "ui/form_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace tobrin {
namespace {

TEST(FullFileName, ResolvesByName) {
  const std::u8string current = std::filesystem::current_path().u8string();
  const std::string folder(current.begin(), current.end());
  const struct {
    std::string path;
    std::string full;
  } cases[] = {
      {"", ""},
#ifdef _WIN32
      {"C:\\a\\\\b\\.\\c", "C:\\a\\b\\c"},
      {"C:/a/b/../../../c", "C:\\c"},
      {"p.txt", folder + "\\p.txt"},
      {"x\\..\\p.txt", folder + "\\p.txt"},
      {"C:\\表\\プログラム.txt", "C:\\表\\プログラム.txt"},
#else
      {"/a//b/./c/", "/a/b/c"},
      {"/a/b/../../../c", "/c"},
      {"p.txt", folder + "/p.txt"},
      {"x/../p.txt", folder + "/p.txt"},
      {"/d\xFF/p\x83\x65.txt", "/d\xFF/p\x83\x65.txt"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(ui::FullFileName(c.path), c.full) << c.path;
#ifdef _WIN32
  EXPECT_EQ(ui::FileNamePart("C:\\a\\b\\p.txt"), "p.txt");
  EXPECT_EQ(ui::FileNamePart("C:p.txt"), "p.txt");
#endif
  EXPECT_EQ(ui::FileNamePart("/a/b/p.txt"), "p.txt");
  EXPECT_EQ(ui::FileNamePart("p.txt"), "p.txt");
}

#ifndef _WIN32
// ".." after a symbolic link goes where the system goes: to the folder
// holding the link's target, not back past the link's name. The file named
// is the file the system opens; links not followed by ".." keep their names.
TEST(FullFileName, GoesBackFromWhereALinkLeads) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  fs::create_directories(dir.path() / "real" / "deep" / "sub");
  fs::create_directory_symlink("real/deep/sub", dir.path() / "link");
  fs::create_directory_symlink(dir.path() / "link", dir.path() / "chain");
  fs::create_symlink("nowhere", dir.path() / "dangling");
  testing::WriteFile(dir / "p.txt", "beside the link");
  testing::WriteFile(dir / "real/deep/p.txt", "beside the target");
  const std::string real = fs::canonical(dir.path() / "real").string();
  const struct {
    std::string path;
    std::string full;
  } cases[] = {
      {dir / "link/../p.txt", real + "/deep/p.txt"},
      {dir / "link/./../../p.txt", real + "/p.txt"},
      {dir / "chain/../p.txt", real + "/deep/p.txt"},
      {dir / "link/p.txt", dir / "link/p.txt"},
      {dir / "real/deep/../p.txt", dir / "real/p.txt"},
      {dir / "dangling/../p.txt", dir / "dangling/../p.txt"},
  };
  for (const auto& c : cases) {
    const std::string full = ui::FullFileName(c.path);
    EXPECT_EQ(full, c.full) << c.path;
    // The same file as the system opens by the name given.
    if (fs::exists(c.path)) {
      EXPECT_TRUE(fs::equivalent(full, c.path)) << c.path;
    }
  }
  // Relative, from the current folder.
  const fs::path current = fs::current_path();
  fs::current_path(dir.path());
  const std::string relative = ui::FullFileName("link/../p.txt");
  fs::current_path(current);
  EXPECT_EQ(relative, real + "/deep/p.txt");
}
#endif

// The folder the open dialog opens next: a root keeps its separator, which
// alone names it.
TEST(FolderPart, KeepsARootsSeparator) {
  const struct {
    std::string path;
    std::string folder;
  } cases[] = {
      {"p.txt", ""},
      {"/p.txt", "/"},
      {"/a/p.txt", "/a"},
      {"/a/b/p.txt", "/a/b"},
#ifdef _WIN32
      {"C:\\p.txt", "C:\\"},
      {"C:/p.txt", "C:/"},
      {"C:\\a\\p.txt", "C:\\a"},
      {"C:p.txt", "C:"},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(ui::FolderPart(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace tobrin
