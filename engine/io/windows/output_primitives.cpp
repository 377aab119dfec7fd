#include "engine/io/output_primitives.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

#include "engine/io/output_file.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/windows/system_path.h"
#include "engine/io/windows/wide_text.h"
#include "engine/io/windows/win32_errors.h"

namespace tobrin {

namespace {

using windows::DiskFile;
using windows::DiskFileOf;
using windows::OpenToLookAt;
using windows::Utf8FromWide;
using windows::WideFromUtf8;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int Code(DWORD error) { return static_cast<int>(error); }

// The new file's name as the control handler deletes it; the longest path
// the wide functions take.
wchar_t gNameToRemove[32768];

// Runs on a thread of its own while the program goes on. The new file is
// still open: deleted now, it goes when the process ends and closes it.
// The process ends as the system's own handler ends it, with the status
// that tells Ctrl+C (which Wine's handler leaves at 0).
BOOL WINAPI RemoveNewFileAndStop(DWORD) {
  if (const char* name = NewFileToRemove()) {
    if (MultiByteToWideChar(CP_UTF8, 0, name, -1, gNameToRemove,
                            static_cast<int>(std::size(gNameToRemove))) > 0) {
      DeleteFileW(gNameToRemove);
    }
  }
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Of a file on disk that is not a folder: what "is it the input?" compares.
std::optional<FileIdentity> FileIdentityOf(const std::optional<DiskFile>& file) {
  return file && !file->folder ? std::optional<FileIdentity>(file->identity) : std::nullopt;
}

// The final path of an open file, links followed; empty when it has none.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(),
                                                   static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
}

std::wstring Joined(const std::wstring& folder, std::wstring_view name) {
  return folder.back() == L'\\' ? folder + std::wstring(name) : folder + L'\\' + std::wstring(name);
}

// Whether the old file can be replaced: opened as ReplaceFileW opens it
// (for DELETE, sharing everything), which fails while another process holds
// it without FILE_SHARE_DELETE. Told before anything moves: Wine's
// ReplaceFileW would leave an empty rfNNNN.tmp of its own beside it.
// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when there is none, or why not.
DWORD OpenAsReplaced(const std::wstring& target) {
  const HANDLE handle =
      CreateFileW(target.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!IsOpen(handle)) return GetLastError();
  CloseHandle(handle);
  return ERROR_SUCCESS;
}

// The empty files named rf*.tmp in folder, as Wine's ReplaceFileW makes one
// to move the old file aside and leaves it when the move fails.
std::set<std::wstring> ScratchFilesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Joined(folder, L"rf*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern matches short names too: the long one must match it.
    const std::wstring_view name(found.cFileName);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && found.nFileSizeLow == 0 &&
        found.nFileSizeHigh == 0 && name.size() > 6 && _wcsnicmp(name.data(), L"rf", 2) == 0 &&
        _wcsicmp(name.data() + name.size() - 4, L".tmp") == 0) {
      names.emplace(name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Removes those that a failed replace left, whichever way it came; any
// that were there before are not ours and stay.
void RemoveScratchFiles(const std::wstring& folder, const std::set<std::wstring>& before) {
  for (const std::wstring& name : ScratchFilesIn(folder)) {
    if (before.count(name) == 0) DeleteFileW(Joined(folder, name).c_str());
  }
}

class WindowsOutputPrimitives final : public OutputPrimitives {
 public:
  int ErrorFor(OutputFault fault) const override {
    switch (fault) {
      case OutputFault::NoSuchFile: return Code(ERROR_FILE_NOT_FOUND);
      case OutputFault::IsAFolder: return Code(windows::kErrorIsAFolder);
      case OutputFault::NotAFolder: return Code(ERROR_DIRECTORY);
      case OutputFault::BadHandle: return Code(ERROR_INVALID_HANDLE);
    }
    return Code(ERROR_INVALID_PARAMETER);
  }

  std::optional<HeldOutput> Held(const std::string& destination, NonRegularFiles) override {
    if (destination != "-") return std::nullopt;
    HeldOutput held;
    held.handle = GetStdHandle(STD_OUTPUT_HANDLE);
    held.identity = FileIdentityOf(DiskFileOf(held.handle));
    // Started without one: what is written would be lost.
    if (!IsOpen(held.handle) || WasClosedAtStart(1)) {
      held.handle = NoFileHandle();
      held.error = Code(ERROR_INVALID_HANDLE);
    }
    return held;
  }

  PathLook LookAt(const std::string& destination) override {
    PathLook look;
    // Every spelling looked up once: a file reached through \\.\ or \\?\ is
    // a file like any other, and only a device by name is taken for one.
    const windows::SystemPath resolved = windows::ResolvePath(destination);
    if (resolved.path.empty()) {
      look.error = Code(resolved.error);
      return look;
    }
    const std::wstring& path = resolved.path;
    look.name = Utf8FromWide(path);
    if (resolved.device) {
      look.kind = PathKind::InPlace;
      return look;
    }
    // What is there now, links followed.
    const HANDLE existing = OpenToLookAt(path);
    if (!IsOpen(existing)) {
      const DWORD error = GetLastError();
      look.kind = error == ERROR_FILE_NOT_FOUND ? PathKind::Missing : PathKind::Unknown;
      look.error = Code(error);
      return look;
    }
    const std::optional<DiskFile> file = DiskFileOf(existing);
    const DWORD type = GetFileType(existing);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool haveInfo = GetFileInformationByHandle(existing, &info);
    // A link keeps pointing at its target, which is what gets replaced. The
    // handle is the target's; the name's own attributes tell a link.
    const DWORD nameAttributes = GetFileAttributesW(path.c_str());
    if (nameAttributes != INVALID_FILE_ATTRIBUTES &&
        (nameAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      if (const std::wstring final = FinalPath(existing); !final.empty()) {
        look.name = Utf8FromWide(final);
        look.throughLink = true;
      }
    }
    CloseHandle(existing);
    look.identity = FileIdentityOf(file);
    if (haveInfo && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      look.kind = PathKind::Folder;
    } else if (type != FILE_TYPE_DISK) {
      look.kind = PathKind::InPlace;
      look.name = Utf8FromWide(path);
    } else {
      look.kind = PathKind::Regular;
      // ReplaceFileW would refuse it at the end.
      if (haveInfo && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        look.error = Code(ERROR_ACCESS_DENIED);
      }
    }
    return look;
  }

  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    const std::optional<DiskFile> file = windows::DiskFileNamed(windows::ResolvePath(path));
    return file ? std::optional<FileIdentity>(file->identity) : std::nullopt;
  }

  std::optional<FileIdentity> IdentityOf(FileHandle handle) override {
    const std::optional<DiskFile> file = DiskFileOf(handle);
    return file ? std::optional<FileIdentity>(file->identity) : std::nullopt;
  }

  std::string FolderOf(const std::string& name) override {
    return Utf8FromWide(windows::FolderOf(WideFromUtf8(name)));
  }

  std::string Join(const std::string& folder, std::string_view leaf) override {
    return Utf8FromWide(Joined(WideFromUtf8(folder), WideFromUtf8(leaf)));
  }

  PathLook LookAtFolder(const std::string& folder) override {
    PathLook look;
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      look.error = Code(GetLastError());
    } else {
      look.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::Regular;
    }
    return look;
  }

  MadeFile OpenInPlace(const std::string& name) override {
    MadeFile made;
    made.handle = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (!IsOpen(made.handle)) made.error = Code(GetLastError());
    return made;
  }

  // Windows has no unnamed files.
  FileHandle CreateUnnamed(const std::string&) override { return NoFileHandle(); }

  MadeFile CreateNamed(const std::string& name) override {
    MadeFile made;
    made.handle = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!IsOpen(made.handle)) {
      const DWORD error = GetLastError();
      made.error = Code(error);
      made.nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
      return made;
    }
    // Marked to be deleted when it closes: should the process be killed,
    // the system removes it. Where the file system cannot, Discard and the
    // control handler remove it.
    FILE_DISPOSITION_INFO dispose{TRUE};
    SetFileInformationByHandle(made.handle, FileDispositionInfo, &dispose, sizeof dispose);
    return made;
  }

  MadeFile GiveName(FileHandle, const std::string&) override {
    MadeFile made;
    made.error = Code(ERROR_NOT_SUPPORTED);  // never asked: CreateUnnamed makes none
    return made;
  }

  // An old file keeps its attributes, security and creation time through
  // ReplaceFileW itself.
  void KeepOwnership(FileHandle, const std::string&) override {}

  std::size_t WriteSome(FileHandle handle, std::string_view bytes, int& error) override {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      error = Code(GetLastError());
      return 0;
    }
    return written;
  }

  int Flush(FileHandle handle) override {
    // Kept when closed from now on.
    FILE_DISPOSITION_INFO keep{FALSE};
    if (!FlushFileBuffers(handle) ||
        !SetFileInformationByHandle(handle, FileDispositionInfo, &keep, sizeof keep)) {
      return Code(GetLastError());
    }
    return 0;
  }

  FileStamp Stamp(FileHandle handle) override { return StampOf(handle); }

  int Close(FileHandle handle) override { return CloseHandle(handle) ? 0 : Code(GetLastError()); }

  int PutInPlace(const std::string& newFile, const std::string& targetName) override {
    const std::wstring target = WideFromUtf8(targetName);
    const std::wstring name = WideFromUtf8(newFile);
    DWORD error = OpenAsReplaced(target);
    bool replaced = false;
    if (error == ERROR_SUCCESS) {
      // The write reaches the disk before the call returns.
      const std::wstring folder = windows::FolderOf(target);
      const std::set<std::wstring> before = ScratchFilesIn(folder);
      replaced = ReplaceFileW(target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                              nullptr, nullptr);
      error = GetLastError();
      if (!replaced) RemoveScratchFiles(folder, before);
      // The old file is gone and the new one still has its own name: it
      // takes the name below, so that the output at least holds what is new.
      if (!replaced && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) error = ERROR_FILE_NOT_FOUND;
    }
    if (!replaced && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
      // None there: the new file takes the name.
      replaced = MoveFileExW(name.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
      error = GetLastError();
      // The new file's dot name made it hidden under Wine, and the move kept that.
      const DWORD attributes = GetFileAttributesW(target.c_str());
      if (replaced && attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
        SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_HIDDEN);
      }
    }
    return replaced ? 0 : Code(error);
  }

  void Remove(const std::string& name) override { DeleteFileW(WideFromUtf8(name).c_str()); }
};

}  // namespace

OutputPrimitives& SystemOutputPrimitives() {
  static WindowsOutputPrimitives system;
  return system;
}

unsigned ProcessNumber() { return static_cast<unsigned>(GetCurrentProcessId()); }

void RemoveNewFilesOnSignals() { SetConsoleCtrlHandler(RemoveNewFileAndStop, TRUE); }

}  // namespace tobrin
