// The window's file names: in full, their parts.

#include "ui/form_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
