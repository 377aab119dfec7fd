// The output policy: the destination keeps its old bytes until the new ones
// are complete, links and permission bits are respected, and what is not a
// regular file is written in place and never removed.

#include "engine/io/output_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>

#include "engine/error.h"
#include "engine/io/file_stamp.h"
#include "engine/messages.h"
#include "fault_support.h"
#include "temp_dir.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

#if !defined(_WIN32)
unsigned Mode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}
#endif

class OutputFileTest : public ::testing::Test {
 protected:
  OutputFile Open(const std::string& name, NonRegularFiles nonRegular = NonRegularFiles::Allow) {
    return OutputFile::Open(dir / name, dir / "prog.txt", nonRegular);
  }
  TempDir dir;
};

TEST_F(OutputFileTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  WriteFile(dir / "prog.txt", "10 A\r\n");
  WriteFile(dir / "prog.mot", "old bytes");
  OutputFile output = Open("prog.mot");
  ASSERT_TRUE(output.Write("new "));
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes") << "replaced before it was complete";
  ASSERT_TRUE(output.Write("bytes"));
  output.Commit();
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "new bytes");
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::set<std::string>{"prog.mot", "prog.txt"}));
}

TEST_F(OutputFileTest, WhatIsNotCommittedLeavesNothingBehind) {
  WriteFile(dir / "prog.mot", "old bytes");
  {
    OutputFile output = Open("prog.mot");
    ASSERT_TRUE(output.Write("half"));
  }
  {
    OutputFile output = Open("new.mot");
    ASSERT_TRUE(output.Write("half"));
    output.Discard();
  }
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes");
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.mot"});
}

#if !defined(_WIN32)  // symbolic links as POSIX systems have them
TEST_F(OutputFileTest, ALinkKeepsPointingAtItsReplacedTarget) {
  fs::create_directory(dir / "real");
  WriteFile(dir / "real/prog.mot", "old bytes");
  fs::create_symlink("real/prog.mot", dir / "link.mot");
  OutputFile output = Open("link.mot");
  ASSERT_TRUE(output.Write("new bytes"));
  output.Commit();
  EXPECT_TRUE(fs::is_symlink(dir / "link.mot"));
  EXPECT_EQ(ReadFile(dir / "real/prog.mot"), "new bytes");
  EXPECT_EQ(testing::NamesIn(dir / "real"), std::set<std::string>{"prog.mot"});
}

// A link that points at nothing yet: its target is made, with the mode the
// umask gives, as the shell's > makes it, and the link stays.
TEST_F(OutputFileTest, ADanglingLinkMakesItsTarget) {
  fs::create_directory(dir / "real");
  fs::create_directory(dir / "links");
  const struct {
    std::string link, points, target;
  } cases[] = {
      {"out.mot", "target.mot", "target.mot"},
      {"chain.mot", "hop.mot", "real/chained.mot"},  // hop.mot -> real/chained.mot
      {"abs.mot", dir / "real/abs.mot", "real/abs.mot"},
      {"links/up.mot", "../real/up.mot", "real/up.mot"},  // from the link's own folder
  };
  fs::create_symlink("real/chained.mot", dir / "hop.mot");
  const mode_t umask = ::umask(027);
  for (const auto& c : cases) {
    fs::create_symlink(c.points, dir / c.link);
    OutputFile output = Open(c.link);
    ASSERT_TRUE(output.Write("new bytes"));
    output.Commit();
    EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link;
    EXPECT_EQ(ReadFile(dir / c.target), "new bytes") << c.link;
    EXPECT_EQ(Mode(dir / c.target), 0640u) << c.link;
  }
  ::umask(umask);
  EXPECT_EQ(testing::NamesIn(dir / "real"),
            (std::set<std::string>{"abs.mot", "chained.mot", "up.mot"}));
  EXPECT_EQ(testing::NamesIn(dir / "links"), std::set<std::string>{"up.mot"});
}

// Refused before anything is written, naming the path that cannot be made.
TEST_F(OutputFileTest, ADanglingLinkIntoAMissingFolderIsRefused) {
  fs::create_symlink("missing/target.mot", dir / "out.mot");
  try {
    Open("out.mot");
    ADD_FAILURE() << "opened";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), CannotCreateMessage(dir / "missing/target.mot"));
    EXPECT_EQ(error.Reason(),
              "No such file or directory (the link " + (dir / "out.mot") + " points there)");
  }
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"out.mot"});
}

#endif

TEST_F(OutputFileTest, AnEmptyNameIsRefused) {
  EXPECT_THROW(OutputFile::Open("", dir / "prog.txt", NonRegularFiles::Allow), FileError);
  EXPECT_THROW(OutputFile::Open("", "", NonRegularFiles::Refuse), FileError);
}

// The new file's name beside the output is never longer than a legal one.
TEST_F(OutputFileTest, NamesAsLongAsTheFileSystemTakesWork) {
  std::string japanese;
  for (int i = 0; i < 83; ++i) japanese += "プ";  // 249 bytes
  for (const std::string& name : {std::string(251, 'a') + ".mot", japanese + ".mot"}) {
    for (const char* bytes : {"first", "second"}) {  // made, then replaced
      OutputFile output = Open(name);
      ASSERT_TRUE(output.Write(bytes));
      output.Commit();
      EXPECT_EQ(ReadFile(dir / name), bytes) << name.size() << " bytes";
    }
    EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{name});
    fs::remove(dir / name);
  }
}

TEST_F(OutputFileTest, AHardLinkKeepsTheOldBytesUnderItsOtherName) {
  WriteFile(dir / "prog.mot", "old bytes");
  fs::create_hard_link(dir / "prog.mot", dir / "copy.mot");
  OutputFile output = Open("prog.mot");
  ASSERT_TRUE(output.Write("new bytes"));
  output.Commit();
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "new bytes");
  EXPECT_EQ(ReadFile(dir / "copy.mot"), "old bytes");
}

#if !defined(_WIN32)  // modes, links, descriptors, FIFOs and devices of POSIX systems
TEST_F(OutputFileTest, PermissionBitsAreKeptOrComeFromTheUmask) {
  WriteFile(dir / "prog.mot", "old bytes");
  fs::permissions(dir / "prog.mot", static_cast<fs::perms>(0640));
  OutputFile replaced = Open("prog.mot");
  replaced.Commit();
  EXPECT_EQ(Mode(dir / "prog.mot"), 0640u);

  const mode_t umask = ::umask(027);
  OutputFile created = Open("new.mot");
  created.Commit();
  ::umask(umask);
  EXPECT_EQ(Mode(dir / "new.mot"), 0640u);
}

TEST_F(OutputFileTest, TheInputItselfIsRefusedHoweverSpelled) {
  WriteFile(dir / "prog.txt", "10 A\r\n");
  fs::create_symlink("prog.txt", dir / "link.txt");
  for (const std::string name : {"prog.txt", "./prog.txt", "link.txt"}) {
    EXPECT_THROW(Open(name), SameFileError) << name;
  }
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "10 A\r\n");
}

// Opened by the shell on the input (1<>prog.txt, >>prog.txt) and named as
// a descriptor: still the input, refused before a byte is written. A device
// read and written at once loses nothing.
TEST_F(OutputFileTest, TheInputHeldAsADescriptorIsRefused) {
  WriteFile(dir / "prog.txt", "10 A\r\n");
  for (const int flags : {O_RDWR, O_WRONLY | O_APPEND}) {
    const int fd = ::open((dir / "prog.txt").c_str(), flags);
    ASSERT_GE(fd, 0);
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
      EXPECT_THROW(Open(prefix + std::to_string(fd)), SameFileError) << prefix << flags;
    }
    ::close(fd);
  }
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "10 A\r\n");

  const int null = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_NO_THROW(
      OutputFile::Open("/dev/fd/" + std::to_string(null), "/dev/null", NonRegularFiles::Allow));
  EXPECT_NO_THROW(OutputFile::Open("/dev/null", "/dev/null", NonRegularFiles::Allow));
  ::close(null);
}

TEST_F(OutputFileTest, AFifoIsWrittenInPlaceOrRefusedWithoutBlocking) {
  const std::string fifo = dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads it: refused at once rather than waiting for a reader.
  EXPECT_THROW(Open("out.fifo"), FileError);
  EXPECT_THROW(Open("out.fifo", NonRegularFiles::Refuse), FileError);

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    OutputFile output = Open("out.fifo");
    ASSERT_TRUE(output.Write("S9030100FB\r\n"));
    output.Commit();
  }
  char bytes[32] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 12);
  ::close(reader);
  EXPECT_THROW(Open("out.fifo", NonRegularFiles::Refuse), FileError) << "the window never writes one";
  EXPECT_TRUE(fs::is_fifo(fifo)) << "never removed";
}

TEST_F(OutputFileTest, ADeviceIsNeverRemoved) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  OutputFile output = OutputFile::Open("/dev/full", "", NonRegularFiles::Allow);
  EXPECT_FALSE(output.Write(std::string(100000, 'x')));
  EXPECT_THROW(output.Commit(), FileError);
  output.Discard();
  EXPECT_TRUE(fs::exists("/dev/full"));
}

// /dev/fd/N names a descriptor the process holds: written through it, so a
// file the shell opened for appending is appended to, not emptied.
TEST_F(OutputFileTest, ADescriptorNameIsWrittenThroughTheDescriptor) {
  WriteFile(dir / "log.mot", "first\n");
  const int fd = ::open((dir / "log.mot").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    OutputFile output = OutputFile::Open(prefix + std::to_string(fd), "", NonRegularFiles::Allow);
    ASSERT_TRUE(output.Write("more\n"));
    output.Commit();
  }
  ::close(fd);
  EXPECT_EQ(ReadFile(dir / "log.mot"), "first\nmore\nmore\n");
}

#endif

#if !defined(_WIN32)
// The stamp of what was written, for a caller that watches the file: its
// own file, even when another program put a file of its own in its place
// right after (whose stamp the name then gives).
TEST_F(OutputFileTest, TheStampIsTheWrittenFilesThoughTheNameWasTakenOverAtOnce) {
  WriteFile(dir / "prog.mot", "old bytes");
  OutputFile output = Open("prog.mot");
  {
    testing::AfterRename other([&](const std::string& to) {
      WriteFile(to + ".other", "their bytes, longer");
      fs::rename(to + ".other", to);
    });
    WriteAndClose(output, [](ByteSink& sink) { EXPECT_TRUE(sink.Write("new bytes!")); });
  }
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "their bytes, longer");
  const FileStamp theirs = StampOf(dir / "prog.mot");
  EXPECT_EQ(output.Stamp().state, FileStamp::State::File);
  EXPECT_EQ(output.Stamp().size, 10u);
  EXPECT_NE(output.Stamp().index, theirs.index);
}

// Written in place, the stamp is the device's, which is no file.
TEST_F(OutputFileTest, TheStampOfADeviceIsNoFile) {
  OutputFile output = OutputFile::Open("/dev/null", std::string(), NonRegularFiles::Allow);
  WriteAndClose(output, [](ByteSink& sink) { EXPECT_TRUE(sink.Write("x")); });
  EXPECT_EQ(output.Stamp().state, FileStamp::State::NotAFile);
}
#endif

TEST_F(OutputFileTest, AFailedWriteIsReportedAndTheOldFileKept) {
  WriteFile(dir / "prog.mot", "old bytes");
  OutputFile output = Open("prog.mot");
  EXPECT_THROW(WriteAndClose(output, [](ByteSink&) { throw OutputFailed{}; }), FileError);
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes");
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.mot"});
}

}  // namespace
}  // namespace tobrin
