// The output policy's decisions, over a file system of its own: what is
// written in place, what through a new file, what is refused and in which
// words, and that a step failing at any point leaves the previous file as
// it was, no new file behind and no handle open. The system's own
// primitives are shown on real files in output_file_test.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/io/output_file.h"
#include "engine/io/output_primitives.h"
#include "engine/io/system_error.h"
#include "engine/messages.h"

namespace tobrin {
namespace {

// What a failing step reports, and what a missing file does.
constexpr int kStepError = 150;
constexpr int kNoSuchFile = 151;
constexpr int kNameTaken = 152;

FileHandle HandleNumber(int number) {
#if defined(_WIN32)
  return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(number));
#else
  return number;
#endif
}

struct FakeFile {
  PathKind kind = PathKind::Regular;
  std::string bytes;
  std::uint64_t number = 0;
};

// Files by name in folders named by "/", symbolic links, and the steps a
// case makes fail; it notes the steps that change something.
class FakeSystem final : public OutputPrimitives {
 public:
  std::map<std::string, FakeFile> files;
  std::map<std::string, std::string> links;
  std::set<std::string> failing;       // steps that fail with kStepError
  bool unnamed = false;                // CreateUnnamed makes files
  int namesTaken = 0;                  // CreateNamed finds that many names taken first
  std::optional<FileIdentity> standardOutput;
  std::vector<std::string> steps;
  std::vector<std::string> namesTried;
  std::map<FileHandle, std::string> open;  // a handle's file name; empty while unnamed
  std::map<FileHandle, std::string> unnamedBytes;

  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const auto& [name, file] : files) contents[name] = file.bytes;
    return contents;
  }

  std::string BytesOf(const std::string& name) const {
    const auto file = files.find(name);
    return file == files.end() ? "(none)" : file->second.bytes;
  }

  int ErrorFor(OutputFault fault) const override { return 100 + static_cast<int>(fault); }

  std::optional<HeldOutput> Held(const std::string& destination, NonRegularFiles) override {
    if (destination != "-") return std::nullopt;
    HeldOutput held;
    held.handle = HandleNumber(1);
    held.identity = standardOutput;
    return held;
  }

  PathLook LookAt(const std::string& destination) override {
    PathLook look;
    if (Fails("look")) {
      look.error = kStepError;
      return look;
    }
    const auto link = links.find(destination);
    look.throughLink = link != links.end();
    look.name = look.throughLink ? link->second : destination;
    const auto file = files.find(look.name);
    if (file == files.end()) {
      look.kind = PathKind::Missing;
      look.error = kNoSuchFile;
      return look;
    }
    look.kind = file->second.kind;
    if (look.kind == PathKind::Regular) {
      look.identity = FileIdentity{1, file->second.number};
      if (Fails("replace")) look.error = kStepError;
    }
    return look;
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    const auto file = files.find(path);
    if (file == files.end()) return std::nullopt;
    return FileIdentity{1, file->second.number};
  }
  std::optional<FileIdentity> IdentityOf(FileHandle) override { return std::nullopt; }

  std::string FolderOf(const std::string& name) override { return name.substr(0, name.rfind('/')); }
  std::string Join(const std::string& folder, std::string_view leaf) override {
    return folder + "/" + std::string(leaf);
  }
  PathLook LookAtFolder(const std::string& folder) override {
    PathLook look;
    const auto file = files.find(folder);
    look.kind = file == files.end() ? PathKind::Missing : file->second.kind;
    if (file == files.end()) look.error = kNoSuchFile;
    return look;
  }

  MadeFile OpenInPlace(const std::string& name) override {
    MadeFile made;
    made.nothingReads = Fails("nobody reads");
    if (made.nothingReads || Fails("open in place")) {
      made.error = kStepError;
      return made;
    }
    made.handle = NewHandle(name);
    return made;
  }
  FileHandle CreateUnnamed(const std::string&) override {
    if (!unnamed) return NoFileHandle();
    steps.push_back("create unnamed");
    const FileHandle handle = NewHandle("");
    unnamedBytes[handle];
    return handle;
  }
  MadeFile CreateNamed(const std::string& name) override {
    steps.push_back("create");
    MadeFile made = Named(name);
    if (made.error == 0) {
      files[name] = {PathKind::Regular, "", nextNumber_++};
      made.handle = NewHandle(name);
    }
    return made;
  }
  MadeFile GiveName(FileHandle handle, const std::string& name) override {
    steps.push_back("give name");
    MadeFile made = Named(name);
    if (made.error == 0) {
      files[name] = {PathKind::Regular, unnamedBytes[handle], nextNumber_++};
      open[handle] = name;
    }
    return made;
  }
  void KeepOwnership(FileHandle, const std::string&) override { steps.push_back("keep ownership"); }

  std::size_t WriteSome(FileHandle handle, std::string_view bytes, int& error) override {
    if (Fails("write")) {
      error = kStepError;
      return 0;
    }
    // A few bytes at a time, as a pipe may take them.
    const std::string_view some = bytes.substr(0, 3);
    const std::string& name = open.at(handle);
    (name.empty() ? unnamedBytes[handle] : files.at(name).bytes) += some;
    return some.size();
  }
  void StartPuttingOnDisk(FileHandle, std::uint64_t from, std::uint64_t length) override {
    steps.push_back("on its way " + std::to_string(from) + "+" + std::to_string(length));
  }
  int Flush(FileHandle) override {
    steps.push_back("flush");
    return Fails("flush") ? kStepError : 0;
  }
  int Close(FileHandle handle) override {
    steps.push_back("close");
    // Closed even when it fails, as a descriptor is.
    open.erase(handle);
    unnamedBytes.erase(handle);
    return Fails("close") ? kStepError : 0;
  }
  FileStamp Stamp(FileHandle handle) override {
    const auto name = open.find(handle);
    if (name == open.end() || files.count(name->second) == 0) return {};
    const FakeFile& file = files.at(name->second);
    return {FileStamp::State::File, 1, file.number, file.bytes.size(), 0};
  }
  int PutInPlace(const std::string& newFile, const std::string& target) override {
    steps.push_back("put in place");
    if (Fails("put in place")) return kStepError;
    files[target] = files.at(newFile);
    files.erase(newFile);
    return 0;
  }
  void Remove(const std::string& name) override {
    steps.push_back("remove");
    files.erase(name);
  }

 private:
  bool Fails(const std::string& step) const { return failing.count(step) != 0; }

  FileHandle NewHandle(const std::string& name) {
    const FileHandle handle = HandleNumber(nextHandle_++);
    open[handle] = name;
    return handle;
  }

  // Whether name can be given to a new file: taken, failing, or free.
  MadeFile Named(const std::string& name) {
    namesTried.push_back(name);
    MadeFile made;
    if (namesTaken > 0 || files.count(name) != 0) {
      --namesTaken;
      made.error = kNameTaken;
      made.nameTaken = true;
    } else if (Fails("name")) {
      made.error = kStepError;
    }
    return made;
  }

  int nextHandle_ = 10;
  std::uint64_t nextNumber_ = 100;
};

class OutputPolicyTest : public ::testing::Test {
 protected:
  OutputPolicyTest() {
    fake.files = {
        {"d", {PathKind::Folder, "", 1}},
        {"d/prog.txt", {PathKind::Regular, "10 A\r\n", 2}},
        {"d/old.mot", {PathKind::Regular, "old bytes", 3}},
        {"d/sub", {PathKind::Folder, "", 4}},
        {"d/COM1", {PathKind::InPlace, "", 5}},
        {"d/file", {PathKind::Regular, "x", 6}},
    };
    fake.links = {{"d/to-input", "d/prog.txt"},
                  {"d/to-old.mot", "d/old.mot"},
                  {"d/dangling.mot", "d/made.mot"},
                  {"d/into-nothing.mot", "d/missing/x.mot"}};
  }

  OutputFile Open(const std::string& destination, NonRegularFiles nonRegular = NonRegularFiles::Allow) {
    return OutputFile::Open(destination, "d/prog.txt", nonRegular, fake);
  }

  FakeSystem fake;
};

TEST_F(OutputPolicyTest, WhatIsThereDecidesHowItIsWritten) {
  enum class Way { NewFile, Replaces, InPlace };
  const struct {
    std::string destination;
    NonRegularFiles nonRegular;
    Way way;
    std::string written;  // where the bytes end up
  } cases[] = {
      {"d/new.mot", NonRegularFiles::Refuse, Way::NewFile, "d/new.mot"},
      {"d/old.mot", NonRegularFiles::Refuse, Way::Replaces, "d/old.mot"},
      {"d/to-old.mot", NonRegularFiles::Refuse, Way::Replaces, "d/old.mot"},
      {"d/dangling.mot", NonRegularFiles::Refuse, Way::NewFile, "d/made.mot"},
      {"d/COM1", NonRegularFiles::Allow, Way::InPlace, "d/COM1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    FakeSystem before = fake;
    {
      OutputFile output = Open(c.destination, c.nonRegular);
      EXPECT_EQ(output.Path(), c.destination);
      EXPECT_EQ(output.WritesInPlace(), c.way == Way::InPlace);
      EXPECT_EQ(output.ReplacesFile(), c.way == Way::Replaces);
      ASSERT_TRUE(output.Write("S9030100FB\r\n"));
      if (c.way != Way::InPlace) {
        EXPECT_EQ(fake.BytesOf(c.written), before.BytesOf(c.written)) << "in place before it was complete";
      }
      output.Commit();
    }
    std::map<std::string, std::string> expected = before.Contents();
    expected[c.written] = "S9030100FB\r\n";
    EXPECT_EQ(fake.Contents(), expected) << "a new file left, or the wrong one written";
    EXPECT_TRUE(fake.open.empty());
    EXPECT_EQ(NewFileToRemove(), nullptr);
    fake = before;
  }
}

TEST_F(OutputPolicyTest, RefusedBeforeAnythingIsMade) {
  const auto text = [](int error) { return SystemErrorText(error); };
  const int isAFolder = fake.ErrorFor(OutputFault::IsAFolder);
  const int notAFolder = fake.ErrorFor(OutputFault::NotAFolder);
  const int noSuchFile = fake.ErrorFor(OutputFault::NoSuchFile);
  const struct {
    std::string destination;
    NonRegularFiles nonRegular;
    std::string failing;  // a step that fails
    bool sameFile;
    std::string named;  // the file the message names
    std::string reason;
  } cases[] = {
      {"", NonRegularFiles::Allow, "", false, "", text(noSuchFile)},
      {"d/prog.txt", NonRegularFiles::Allow, "", true, "d/prog.txt", ""},
      {"d/to-input", NonRegularFiles::Allow, "", true, "d/to-input", ""},
      {"-", NonRegularFiles::Allow, "", true, "-", ""},  // the shell's >>prog.txt
      {"d/sub", NonRegularFiles::Allow, "", false, "d/sub", text(isAFolder)},
      {"d/COM1", NonRegularFiles::Refuse, "", false, "d/COM1", "not a regular file"},
      {"d/COM1", NonRegularFiles::Allow, "nobody reads", false, "d/COM1", "nothing reads this FIFO"},
      {"d/COM1", NonRegularFiles::Allow, "open in place", false, "d/COM1", text(kStepError)},
      {"d/x.mot", NonRegularFiles::Allow, "look", false, "d/x.mot", text(kStepError)},
      {"d/old.mot", NonRegularFiles::Allow, "replace", false, "d/old.mot", text(kStepError)},
      {"d/missing/x.mot", NonRegularFiles::Allow, "", false, "d/missing/x.mot", text(kNoSuchFile)},
      {"d/file/x.mot", NonRegularFiles::Allow, "", false, "d/file/x.mot", text(notAFolder)},
      {"d/into-nothing.mot", NonRegularFiles::Allow, "", false, "d/missing/x.mot",
       text(kNoSuchFile) + " (the link d/into-nothing.mot points there)"},
      {"d/new.mot", NonRegularFiles::Allow, "name", false, "d/new.mot", text(kStepError)},
  };
  fake.standardOutput = fake.IdentityOf("d/prog.txt");
  const std::map<std::string, std::string> contents = fake.Contents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination + " " + c.failing);
    fake.failing = {c.failing};
    fake.steps.clear();
    try {
      Open(c.destination, c.nonRegular);
      ADD_FAILURE() << "opened";
    } catch (const SameFileError& error) {
      EXPECT_TRUE(c.sameFile);
      EXPECT_EQ(std::string(error.what()), std::string(kSameFileMessage) + ": " + c.named);
    } catch (const FileError& error) {
      EXPECT_FALSE(c.sameFile) << error.what();
      EXPECT_EQ(std::string(error.what()), CannotCreateMessage(c.named));
      EXPECT_EQ(error.Reason(), c.reason);
    }
    EXPECT_EQ(fake.Contents(), contents);
    EXPECT_TRUE(fake.open.empty());
  }
}

// Whichever step fails, with a file there or none, named or unnamed at
// first: the error names the output with the step's reason, the previous
// file stays as it was, the new file goes, and no handle stays open.
TEST_F(OutputPolicyTest, AFailedStepKeepsThePreviousFileAndLeavesNothing) {
  const std::map<std::string, std::string> contents = fake.Contents();
  for (const bool unnamed : {false, true}) {
    for (const std::string destination : {"d/old.mot", "d/new.mot"}) {
      for (const std::string step : {"write", "give name", "flush", "close", "put in place"}) {
        if (step == "give name" && !unnamed) continue;
        SCOPED_TRACE(destination + (unnamed ? " unnamed, " : " named, ") + step);
        fake.unnamed = unnamed;
        fake.failing = {step == "give name" ? "name" : step};
        OutputFile output = Open(destination);
        try {
          WriteAndClose(output, [](ByteSink& sink) {
            if (!sink.Write("new bytes")) throw OutputFailed{};
          });
          ADD_FAILURE() << "written";
        } catch (const FileError& error) {
          EXPECT_EQ(std::string(error.what()), CannotWriteMessage(destination));
          EXPECT_EQ(error.Reason(), SystemErrorText(kStepError));
        }
        EXPECT_EQ(fake.Contents(), contents);
        EXPECT_TRUE(fake.open.empty());
        EXPECT_EQ(NewFileToRemove(), nullptr);
      }
    }
  }
}

// What Commit asks of the system, in order: the new file is on the disk
// and closed before it takes the old one's place.
TEST_F(OutputPolicyTest, TheNewFileIsOnTheDiskBeforeItTakesThePlace) {
  const struct {
    bool unnamed;
    std::string destination;
    std::vector<std::string> steps;
  } cases[] = {
      {false, "d/old.mot", {"create", "keep ownership", "flush", "close", "put in place"}},
      {false, "d/new.mot", {"create", "flush", "close", "put in place"}},
      {true, "d/old.mot",
       {"create unnamed", "keep ownership", "give name", "flush", "close", "put in place"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    fake.unnamed = c.unnamed;
    fake.steps.clear();
    OutputFile output = Open(c.destination);
    ASSERT_TRUE(output.Write("new bytes"));
    output.Commit();
    EXPECT_EQ(fake.steps, c.steps);
    EXPECT_EQ(fake.files.at(c.destination).bytes, "new bytes");
  }
}

// A large new file is sent to the disk in pieces as it is written, so that
// the flush before it takes the place waits for the last alone; what is
// written in place is the device's affair.
TEST_F(OutputPolicyTest, ALargeNewFileGoesToTheDiskAsItIsWritten) {
  const std::string mebibyte(std::size_t{1} << 20, 'x');
  for (const std::string destination : {"d/new.mot", "d/COM1"}) {
    SCOPED_TRACE(destination);
    fake.steps.clear();
    OutputFile output = Open(destination);
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(output.Write(mebibyte));
    output.Commit();
    std::vector<std::string> sent;
    for (const std::string& step : fake.steps) {
      if (step.starts_with("on its way") || step == "flush") sent.push_back(step);
    }
    if (destination == "d/new.mot") {
      EXPECT_EQ(sent, (std::vector<std::string>{"on its way 0+4194304", "on its way 4194304+4194304", "flush"}));
    } else {
      EXPECT_EQ(sent, std::vector<std::string>{});
    }
  }
}

// The new file's name is short whatever the output's, taken names are
// passed over, and the handler that runs when the process is stopped knows
// the name until the file is in place or gone.
TEST_F(OutputPolicyTest, TheNewFileGetsAFreeNameTheStopHandlerKnows) {
  fake.namesTaken = 3;
  const std::string longName = "d/" + std::string(240, 'a') + ".mot";
  {
    OutputFile output = Open(longName);
    ASSERT_EQ(fake.namesTried.size(), 4u);
    for (const std::string& name : fake.namesTried) {
      EXPECT_EQ(name.rfind("d/.tobrin-new-", 0), 0u) << name;
      EXPECT_EQ(name.size(), fake.namesTried.front().size()) << name;
    }
    EXPECT_EQ(std::set<std::string>(fake.namesTried.begin(), fake.namesTried.end()).size(), 4u);
    ASSERT_NE(NewFileToRemove(), nullptr);
    EXPECT_EQ(std::string(NewFileToRemove()), fake.namesTried.back());
    output.Commit();
    EXPECT_EQ(NewFileToRemove(), nullptr);
  }
  {
    OutputFile output = Open("d/new.mot");
    EXPECT_NE(NewFileToRemove(), nullptr);
    output.Discard();
    EXPECT_EQ(NewFileToRemove(), nullptr);
  }
  // Every name taken: given up, in the system's words.
  fake.namesTaken = 1000;
  try {
    Open("d/new.mot");
    ADD_FAILURE() << "opened";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), CannotCreateMessage("d/new.mot"));
    EXPECT_EQ(error.Reason(), SystemErrorText(kNameTaken));
  }
  EXPECT_EQ(fake.files.count("d/new.mot"), 0u);
}

}  // namespace
}  // namespace tobrin
