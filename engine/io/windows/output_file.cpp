#include "engine/io/output_file.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "engine/error.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/io/windows/system_path.h"
#include "engine/io/windows/wide_text.h"
#include "engine/io/windows/win32_errors.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

using windows::DiskFile;
using windows::DiskFileOf;
using windows::OpenToLookAt;
using windows::WideFromUtf8;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string Reason(DWORD error) { return SystemErrorText(static_cast<int>(error)); }

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The name of the new file while it has one and is not yet in place, for the
// console's control handler; one output at a time is written. The longest
// path the wide functions take.
wchar_t gNewFileName[32768];
std::atomic<bool> gHasNewFileName{false};

void RememberNewFile(const std::wstring& name) {
  if (name.size() >= std::size(gNewFileName)) return;
  gHasNewFileName = false;
  std::wmemcpy(gNewFileName, name.c_str(), name.size() + 1);
  gHasNewFileName = true;
}

void ForgetNewFile() { gHasNewFileName = false; }

// Runs on a thread of its own while the program goes on. The new file is
// still open: deleted now, it goes when the process ends and closes it.
// The process ends as the system's own handler ends it, with the status
// that tells Ctrl+C (which Wine's handler leaves at 0).
BOOL WINAPI RemoveNewFileAndStop(DWORD) {
  if (gHasNewFileName) DeleteFileW(gNewFileName);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  const std::optional<DiskFile> file = DiskFileOf(handle);
  return file ? std::optional<FileIdentity>(file->identity) : std::nullopt;
}

// What the input named path is, when there is one.
std::optional<FileIdentity> InputNamed(const std::string& input) {
  if (input.empty()) return std::nullopt;
  const std::optional<DiskFile> file = windows::DiskFileNamed(windows::ResolvePath(input));
  return file ? std::optional<FileIdentity>(file->identity) : std::nullopt;
}

// Refuses to write the file written when it is the input (read, when
// known): the input would be emptied or added to before it is read.
void RefuseInput(const std::optional<DiskFile>& written, const std::optional<FileIdentity>& read,
                 const std::string& destination) {
  if (written && !written->folder && read && written->identity == *read) {
    throw SameFileError(i18n::Translate(kSameFileMessage.data()) + std::string(": ") +
                        destination);
  }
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

// A short name, of the same length whatever the output is called, for the
// new file in folder: a name beside a long one must not be too long itself.
std::wstring NewFileName(const std::wstring& folder, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned tag =
      static_cast<unsigned>(GetCurrentProcessId()) * 2654435761u + counter++ * 40503u + attempt;
  wchar_t name[32];
  std::swprintf(name, std::size(name), L".tobrin-new-%08x", tag);
  return Joined(folder, name);
}

// Makes the new file in folder, under a name no file has. While it is open
// it is marked to be deleted when it closes: should the process be killed,
// the system removes it. The handle and the name, or an invalid handle with
// GetLastError telling why.
std::pair<HANDLE, std::wstring> MakeNewFile(const std::wstring& folder) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = NewFileName(folder, attempt);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Valid(file)) {
      RememberNewFile(name);
      FILE_DISPOSITION_INFO dispose{TRUE};
      // Where the file system cannot, Discard and the control handler remove it.
      SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
      return {file, std::move(name)};
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return {INVALID_HANDLE_VALUE, {}};
}

// Whether the old file can be replaced: opened as ReplaceFileW opens it
// (for DELETE, sharing everything), which fails while another process holds
// it without FILE_SHARE_DELETE. Told before anything moves: Wine's
// ReplaceFileW would leave an empty rfNNNN.tmp of its own beside it.
// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND when there is none, or why not.
DWORD OpenAsReplaced(const std::wstring& target) {
  const HANDLE handle =
      CreateFileW(target.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Valid(handle)) return GetLastError();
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

}  // namespace

OutputFile::OutputFile(FileHandle handle, std::string path, bool owned)
    : handle_(handle), path_(std::move(path)), owned_(owned) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)),
      path_(std::move(other.path_)),
      owned_(other.owned_),
      target_(std::move(other.target_)),
      replaces_(other.replaces_),
      tempName_(std::exchange(other.tempName_, {})),
      error_(other.error_) {}

OutputFile::~OutputFile() { Discard(); }

OutputFile OutputFile::StandardOutput() { return Held(GetStdHandle(STD_OUTPUT_HANDLE), "-"); }

OutputFile OutputFile::Held(FileHandle handle, const std::string& path) {
  OutputFile file(handle, path, false);
  // Started without one: what is written would be lost.
  if (!Valid(handle) || WasClosedAtStart(1)) {
    file.handle_ = INVALID_HANDLE_VALUE;
    file.error_ = ERROR_INVALID_HANDLE;
  }
  return file;
}

OutputFile OutputFile::Open(const std::string& destination, const std::string& input,
                            NonRegularFiles nonRegular) {
  return Open(destination, InputNamed(input), nonRegular);
}

OutputFile OutputFile::Open(const std::string& destination, const FileSource& input,
                            NonRegularFiles nonRegular) {
  return Open(destination, IdentityOf(input.Handle()), nonRegular);
}

OutputFile OutputFile::Open(const std::string& destination, const std::optional<FileIdentity>& input,
                            NonRegularFiles nonRegular) {
  const auto cannotCreate = [&](DWORD error) {
    return FileError(CannotCreateMessage(destination), Reason(error));
  };
  // An empty name names no file; it must not be taken for any other.
  if (destination.empty()) throw cannotCreate(ERROR_FILE_NOT_FOUND);

  if (destination == "-") {
    // Whatever the shell opened there, the input included (>>p.txt).
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    RefuseInput(DiskFileOf(output), input, destination);
    return Held(output, destination);
  }

  // Every spelling looked up once: a file reached through \\.\ or \\?\ is
  // a file like any other, and only a device by name is taken for one.
  const windows::SystemPath resolved = windows::ResolvePath(destination);
  if (resolved.path.empty()) throw cannotCreate(resolved.error);
  const std::wstring& path = resolved.path;
  const auto writtenInPlace = [&](const std::wstring& device) {
    if (nonRegular == NonRegularFiles::Refuse) {
      throw FileError(CannotCreateMessage(destination), "not a regular file");
    }
    // Written in place, never emptied first.
    const HANDLE handle = CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (!Valid(handle)) throw cannotCreate(GetLastError());
    return OutputFile(handle, destination, true);
  };
  if (resolved.device) return writtenInPlace(path);

  // What is there now, links followed.
  const HANDLE existing = OpenToLookAt(path);
  const DWORD lookError = GetLastError();
  if (!Valid(existing) && lookError != ERROR_FILE_NOT_FOUND) throw cannotCreate(lookError);
  const bool exists = Valid(existing);
  std::wstring target = path;
  if (exists) {
    const std::optional<DiskFile> file = DiskFileOf(existing);
    const DWORD type = GetFileType(existing);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool haveInfo = GetFileInformationByHandle(existing, &info);
    // A link keeps pointing at its target, which is what gets replaced. The
    // handle is the target's; the name's own attributes tell a link.
    const DWORD nameAttributes = GetFileAttributesW(path.c_str());
    if (nameAttributes != INVALID_FILE_ATTRIBUTES &&
        (nameAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      if (std::wstring final = FinalPath(existing); !final.empty()) target = std::move(final);
    }
    CloseHandle(existing);
    RefuseInput(file, input, destination);
    if (haveInfo && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw cannotCreate(windows::kErrorIsAFolder);
    }
    if (type != FILE_TYPE_DISK) return writtenInPlace(path);
    // Replacing it would fail at the end; refused before anything is converted.
    if (haveInfo && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw cannotCreate(ERROR_ACCESS_DENIED);
    }
  }
  const std::wstring folder = windows::FolderOf(target);
  if (!exists) {
    // Refused before anything is converted, naming the path that cannot be made.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw cannotCreate(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) throw cannotCreate(ERROR_DIRECTORY);
  }

  auto [handle, name] = MakeNewFile(folder);
  if (!Valid(handle)) throw cannotCreate(GetLastError());
  OutputFile file(handle, destination, true);
  file.replaces_ = exists;
  file.target_ = windows::Utf8FromWide(target);
  file.tempName_ = windows::Utf8FromWide(name);
  return file;
}

bool OutputFile::Write(std::string_view bytes) {
  if (!Valid(handle_) || error_ != 0) return false;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(handle_, bytes.data(), size, &written, nullptr)) {
      error_ = static_cast<int>(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

void OutputFile::Commit() {
  const auto cannotWrite = [&](DWORD error) {
    return FileError(CannotWriteMessage(path_), Reason(error));
  };
  if (!Valid(handle_)) throw cannotWrite(ERROR_INVALID_HANDLE);
  if (error_ != 0) throw cannotWrite(static_cast<DWORD>(error_));
  if (target_.empty()) {
    // Written in place: only the close is left.
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (owned_ && !CloseHandle(handle)) throw cannotWrite(GetLastError());
    return;
  }
  // On the disk before it takes the old file's place, and kept when closed.
  FILE_DISPOSITION_INFO keep{FALSE};
  if (!FlushFileBuffers(handle_) ||
      !SetFileInformationByHandle(handle_, FileDispositionInfo, &keep, sizeof keep)) {
    throw cannotWrite(GetLastError());
  }
  if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) throw cannotWrite(GetLastError());

  const std::wstring target = WideFromUtf8(target_);
  const std::wstring name = WideFromUtf8(tempName_);
  DWORD error = OpenAsReplaced(target);
  bool replaced = false;
  if (error == ERROR_SUCCESS) {
    // An old file keeps its attributes, security and creation time; the
    // write reaches the disk before the call returns.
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
  if (!replaced) throw cannotWrite(error);
  tempName_.clear();
  target_.clear();
  ForgetNewFile();
}

void OutputFile::Discard() noexcept {
  if (Valid(handle_)) {
    // The new file, marked to be deleted when closed, goes now.
    if (owned_) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  if (!tempName_.empty()) {
    DeleteFileW(WideFromUtf8(tempName_).c_str());
    tempName_.clear();
    ForgetNewFile();
  }
}

void RemoveNewFilesOnSignals() { SetConsoleCtrlHandler(RemoveNewFileAndStop, TRUE); }

}  // namespace tobrin
