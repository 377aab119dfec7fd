// The output policy and the file source on Windows: devices written in
// place, the input known by its identity under any name, read-only files
// refused before anything is written, Japanese and long paths through the
// wide functions, and nothing hidden or left behind.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/io/system_error.h"
#include "engine/io/windows/system_path.h"
#include "engine/io/windows/wide_text.h"
#include "engine/io/windows/win32_errors.h"
#include "engine/messages.h"
#include "temp_dir.h"
#include "whole_file.h"
#include "windows_path_forms.h"

namespace tobrin {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(windows::WideFromUtf8(path).c_str());
}

void Replace(const std::string& destination, const std::string& input, std::string_view bytes) {
  OutputFile output = OutputFile::Open(destination, input, NonRegularFiles::Allow);
  ASSERT_TRUE(output.Write(bytes));
  output.Commit();
}

class OutputFileWindowsTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(OutputFileWindowsTest, DevicesAreWrittenInPlaceAndRefusedByTheWindow) {
  WriteFile(dir / "prog.txt", "10 A\r\n");
  for (const std::string& name :
       {std::string("NUL"), std::string("nul"), dir / "NUL", std::string("\\\\.\\NUL"),
        std::string("\\\\.\\nul"), std::string("//./NUL")}) {
    OutputFile output = OutputFile::Open(name, dir / "prog.txt", NonRegularFiles::Allow);
    EXPECT_TRUE(output.WritesInPlace()) << name;
    EXPECT_TRUE(output.Write("S9030100FB\r\n")) << name;
    EXPECT_NO_THROW(output.Commit()) << name;
  }
  // Devices the window refuses by their names, before opening any: a port
  // may have nothing behind it, and the console none here.
  for (const std::string& name :
       {std::string("NUL"), dir / "NUL", std::string("\\\\.\\NUL"), std::string("CON"),
        std::string("COM1"), std::string("\\\\.\\COM1"),
        std::string("\\\\.\\CON"), std::string("\\\\?\\NUL")}) {
    try {
      OutputFile::Open(name, "", NonRegularFiles::Refuse);
      ADD_FAILURE() << name << " opened";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), CannotCreateMessage(name));
      EXPECT_EQ(error.Reason(), "not a regular file") << name;
    }
    try {
      FileSource source(name, FileSource::kNoLimit, NonRegularFiles::Refuse);
      ADD_FAILURE() << name << " opened";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), CannotOpenMessage(name));
      EXPECT_EQ(error.Reason(), "not a regular file") << name;
    }
  }
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.txt"})
      << "no file made for a device";
  EXPECT_EQ(ReadFile(dir / "prog.txt"), "10 A\r\n");
}

// Each form of path names the file it reaches, as input and as output: the
// input itself is refused however either is named, and a longer file there
// is replaced whole, through a new file beside it, never written in place.
class PathFormTest : public ::testing::TestWithParam<testing::PathForm> {
 protected:
  TempDir dir;
};

TEST_P(PathFormTest, ReachesTheFileItNames) {
  const testing::PathForm& form = GetParam();
  const std::string folder = testing::FullFolder(dir.path());
  const std::string input = dir / "program-text.txt";
  WriteFile(input, "10 A\r\n");
  WriteFile(dir / "program-text.mot", "S1 an older, longer file\r\n");
  std::string why;
  const std::optional<std::string> text = form.make(folder, "program-text.txt", why);
  const std::optional<std::string> mot = form.make(folder, "program-text.mot", why);
  if (!text || !mot) GTEST_SKIP() << form.name << " cannot be made here: " << why;
  std::optional<testing::InFolder> inFolder;
  if (form.fromCurrentFolder) inFolder.emplace(dir.path());
  SCOPED_TRACE(*text);

  EXPECT_TRUE(NamesSameFile(*text, input));
  EXPECT_TRUE(NamesSameFile(input, *text));
  EXPECT_FALSE(NamesSameFile(*text, *mot));
  try {
    OutputFile::Open(*text, input, NonRegularFiles::Refuse);
    ADD_FAILURE() << "opened";
  } catch (const SameFileError& error) {
    EXPECT_EQ(std::string(error.what()), std::string(kSameFileMessage) + ": " + *text);
  }
  EXPECT_THROW(OutputFile::Open(input, *text, NonRegularFiles::Refuse), SameFileError);
  {
    FileSource named(*text);
    EXPECT_THROW(OutputFile::Open(input, named, NonRegularFiles::Allow), SameFileError);
    FileSource plain(input);
    EXPECT_THROW(OutputFile::Open(*text, plain, NonRegularFiles::Allow), SameFileError);
  }
  EXPECT_EQ(ReadWholeFile(*text, 100, NonRegularFiles::Refuse), "10 A\r\n");

  {
    OutputFile output = OutputFile::Open(*mot, *text, NonRegularFiles::Refuse);
    EXPECT_FALSE(output.WritesInPlace());
    EXPECT_TRUE(output.ReplacesFile());
    ASSERT_TRUE(output.Write("S9030100FB\r\n"));
    output.Commit();
  }
  EXPECT_EQ(ReadFile(dir / "program-text.mot"), "S9030100FB\r\n");
  EXPECT_EQ(ReadFile(input), "10 A\r\n");
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::set<std::string>{"program-text.mot", "program-text.txt"}));
}

INSTANTIATE_TEST_SUITE_P(EachForm, PathFormTest, ::testing::ValuesIn(testing::PathForms()),
                         [](const auto& info) { return info.param.name; });

// Another process holding the old file open without letting it be deleted
// stops the replace: the old file stays as it was, the error says why, and
// neither the new file nor a scratch file of the system's is left. Held so
// that it may be deleted, it is replaced.
TEST_F(OutputFileWindowsTest, AnOutputHeldOpenStaysWholeAndNothingIsLeft) {
  const std::string path = dir / "prog.mot";
  for (const DWORD sharing : {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                              DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    const bool shared = (sharing & FILE_SHARE_DELETE) != 0;
    WriteFile(path, "old bytes, more of them");
    const HANDLE held = CreateFileW(windows::WideFromUtf8(path).c_str(), GENERIC_READ, sharing, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
      OutputFile output = OutputFile::Open(path, "", NonRegularFiles::Allow);
      ASSERT_TRUE(output.Write("new bytes"));
      try {
        output.Commit();
        EXPECT_TRUE(shared) << "replaced";
      } catch (const FileError& error) {
        EXPECT_FALSE(shared) << error.what() << ": " << error.Reason();
        EXPECT_EQ(std::string(error.what()), CannotWriteMessage(path));
        EXPECT_EQ(error.Reason(), SystemErrorText(ERROR_SHARING_VIOLATION));
      }
    }
    CloseHandle(held);
    EXPECT_EQ(ReadFile(path), shared ? "new bytes" : "old bytes, more of them");
    EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.mot"});
  }
}

// However the input is named, and through a hard link: refused before a
// byte is written.
TEST_F(OutputFileWindowsTest, TheInputIsKnownByItsIdentity) {
  WriteFile(dir / "prog.txt", "10 A\r\n");
  fs::create_hard_link(dir.path() / "prog.txt", dir.path() / "copy.txt");
  const std::string input = dir / "prog.txt";
  for (const std::string& name : {dir / "prog.txt", dir / "PROG.TXT", dir / ".\\prog.txt",
                                 dir / "..\\" + dir.path().filename().string() + "\\prog.txt",
                                 dir / "copy.txt"}) {
    try {
      OutputFile::Open(name, input, NonRegularFiles::Allow);
      ADD_FAILURE() << name << " opened";
    } catch (const SameFileError& error) {
      EXPECT_EQ(std::string(error.what()), std::string(kSameFileMessage) + ": " + name);
    }
  }
  EXPECT_EQ(ReadFile(input), "10 A\r\n");
  EXPECT_NO_THROW(OutputFile::Open(dir / "prog.mot", input, NonRegularFiles::Allow));
}

TEST_F(OutputFileWindowsTest, AReadOnlyFileIsRefusedAndKept) {
  WriteFile(dir / "prog.mot", "old bytes");
  const std::wstring path = windows::WideFromUtf8(dir / "prog.mot");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    OutputFile::Open(dir / "prog.mot", "", NonRegularFiles::Allow);
    ADD_FAILURE() << "opened";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), CannotCreateMessage(dir / "prog.mot"));
    EXPECT_EQ(error.Reason(), SystemErrorText(ERROR_ACCESS_DENIED));
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(dir / "prog.mot"), "old bytes");
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"prog.mot"});
}

// The new file's name starts with a dot, which Wine shows as hidden: what
// takes the destination's place is not.
TEST_F(OutputFileWindowsTest, WhatIsWrittenIsNotHidden) {
  WriteFile(dir / "old.mot", "old bytes");
  for (const std::string name : {"new.mot", "old.mot", ".dot.mot"}) {
    Replace(dir / name, "", "new bytes");
    EXPECT_EQ(ReadFile(dir / name), "new bytes") << name;
    if (name != ".dot.mot") {
      EXPECT_EQ(Attributes(dir / name) & FILE_ATTRIBUTE_HIDDEN, 0u) << name;
    }
  }
  EXPECT_EQ(testing::NamesIn(dir.path()), (std::set<std::string>{".dot.mot", "new.mot", "old.mot"}));
}

// Paths beyond the 260 characters of the plain form, and Japanese names,
// made, replaced and read.
TEST_F(OutputFileWindowsTest, LongAndJapanesePathsWork) {
  std::string folder = dir / "";
  folder.pop_back();
  std::vector<std::wstring> folders;
  for (const char* part : {"フォルダ", "a", "b", "c"}) {
    folder += "\\" + std::string(part) + std::string(90, 'x');
    folders.push_back(windows::ResolvePath(folder).path);
    ASSERT_TRUE(CreateDirectoryW(folders.back().c_str(), nullptr)) << folder.size();
  }
  const std::string path = folder + "\\プログラム.mot";
  ASSERT_GT(windows::WideFromUtf8(path).size(), 300u);
  for (const char* bytes : {"first", "second"}) {
    Replace(path, "", bytes);
    EXPECT_EQ(ReadWholeFile(path, 100), bytes);
  }
  Replace(folder + "\\prog.txt", "", "10 A\r\n");
  EXPECT_THROW(Replace(folder + "\\prog.txt", folder + "\\prog.txt", "x"), SameFileError);

  std::set<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folders.back() + L"\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    names.insert(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  const std::wstring japanese = L"\x30d7\x30ed\x30b0\x30e9\x30e0.mot";
  EXPECT_EQ(names, (std::set<std::wstring>{L".", L"..", L"prog.txt", japanese}));
  // Removed through the wide functions: std::filesystem may stop at the length.
  DeleteFileW((folders.back() + L"\\prog.txt").c_str());
  DeleteFileW((folders.back() + L"\\" + japanese).c_str());
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW(it->c_str());
}

TEST_F(OutputFileWindowsTest, TheFileSourceSaysWhatItCannotRead) {
  fs::create_directory(dir.path() / "folder");
  const struct {
    std::string path;
    NonRegularFiles nonRegular;
    std::string reason;
  } cases[] = {
      {dir / "missing.txt", NonRegularFiles::Allow, SystemErrorText(ERROR_FILE_NOT_FOUND)},
      {dir / "missing\\prog.txt", NonRegularFiles::Allow, SystemErrorText(ERROR_PATH_NOT_FOUND)},
      {dir / "folder", NonRegularFiles::Allow, SystemErrorText(windows::kErrorIsAFolder)},
      {dir / "folder", NonRegularFiles::Refuse, SystemErrorText(windows::kErrorIsAFolder)},
      {"NUL", NonRegularFiles::Refuse, "not a regular file"},
  };
  for (const auto& c : cases) {
    try {
      FileSource source(c.path, FileSource::kNoLimit, c.nonRegular);
      ADD_FAILURE() << c.path << " opened";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), CannotOpenMessage(c.path));
      EXPECT_EQ(error.Reason(), c.reason) << c.path;
    }
  }
  EXPECT_EQ(ReadWholeFile("NUL", 100), "") << "a device the command line reads";
  WriteFile(dir / "プログラム.txt", "10 A\r\n");
  EXPECT_EQ(ReadWholeFile(dir / "プログラム.txt", 100, NonRegularFiles::Refuse), "10 A\r\n");
}

}  // namespace
}  // namespace tobrin
