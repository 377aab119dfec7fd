// The source file watched for what another program does to it: each change
// seen once, a removal told once until the file is back.

#include "ui/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace tobrin {
namespace {

using Seen = ui::SourceWatch::Seen;
using testing::WriteFile;

TEST(SourceWatch, TellsAChangeUntilTakenAndARemovalOnce) {
  testing::TempDir dir;
  const std::string path = dir / "prog.bas";
  WriteFile(path, "10 A\r\n");
  ui::SourceWatch watch;
  watch.TakeAsRead(StampOf(path));
  EXPECT_EQ(watch.LookAt(path), Seen::AsKnown);

  // Changed: seen at every look until the user keeps the edits over it.
  WriteFile(path, "10 AB\r\n");
  EXPECT_EQ(watch.LookAt(path), Seen::Changed);
  EXPECT_FALSE(watch.ChangeWasLeftForNow());
  watch.LeaveChangeForNow();
  EXPECT_EQ(watch.LookAt(path), Seen::Changed);
  EXPECT_TRUE(watch.ChangeWasLeftForNow());
  watch.KeepEditsOverChange();
  EXPECT_EQ(watch.LookAt(path), Seen::AsKnown);

  // A change after the one left for now is another.
  WriteFile(path, "10 ABC\r\n");
  EXPECT_EQ(watch.LookAt(path), Seen::Changed);
  EXPECT_FALSE(watch.ChangeWasLeftForNow());
  watch.LeaveChangeForNow();
  // Saving forgets it: the file is what the window wrote.
  WriteFile(path, "10 ABCD\r\n");
  watch.TakeAsSaved(StampOf(path));
  EXPECT_EQ(watch.LookAt(path), Seen::AsKnown);

  // Removed: told at the first look only, missing or a folder.
  std::filesystem::remove(path);
  EXPECT_EQ(watch.LookAt(path), Seen::Gone);
  EXPECT_TRUE(watch.SawItMissing());
  EXPECT_FALSE(ui::IsAFileNow(path));
  EXPECT_EQ(watch.LookAt(path), Seen::StillGone);
  std::filesystem::create_directory(path);
  EXPECT_EQ(watch.LookAt(path), Seen::StillGone);
  EXPECT_FALSE(watch.SawItMissing());

  // Back as another file, and gone again: told again.
  std::filesystem::remove(path);
  WriteFile(path, "10 Z\r\n");
  EXPECT_TRUE(ui::IsAFileNow(path));
  EXPECT_EQ(watch.LookAt(path), Seen::Changed);
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(watch.LookAt(path), Seen::Gone);
  EXPECT_FALSE(watch.SawItMissing());

  // A new read forgets that it was told.
  std::filesystem::remove(path);
  WriteFile(path, "10 A\r\n");
  watch.TakeAsRead(StampOf(path));
  std::filesystem::remove(path);
  EXPECT_EQ(watch.LookAt(path), Seen::Gone);
}

}  // namespace
}  // namespace tobrin
