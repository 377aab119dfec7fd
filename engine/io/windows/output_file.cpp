#include "engine/io/output_file.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <optional>
#include <utility>

#include "engine/error.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/io/windows/wide_text.h"
#include "engine/io/windows/win32_errors.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

using windows::SystemPath;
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

// A file on disk as the identity check sees it: the volume and the file's
// index on it, and whether writing it would lose bytes (a folder would not
// be written, a pipe or a device loses nothing).
struct DiskFile {
  FileIdentity identity;
  bool holdsBytes = false;
};

std::optional<DiskFile> DiskFileOf(HANDLE handle) {
  if (!Valid(handle) || GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    // A handle opened only to append (>>) may not read attributes: the same
    // file, opened again for that.
    const HANDLE again = ReOpenFile(handle, FILE_READ_ATTRIBUTES, kShareAll, 0);
    if (!Valid(again)) return std::nullopt;
    const bool known = GetFileInformationByHandle(again, &info);
    CloseHandle(again);
    if (!known) return std::nullopt;
  }
  const FileIdentity identity{info.dwVolumeSerialNumber,
                              std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
  return DiskFile{identity, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

// Opened to be looked at, not read or written: links are followed, a
// folder opens too.
HANDLE OpenToLookAt(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  const std::optional<DiskFile> file = DiskFileOf(handle);
  return file ? std::optional<FileIdentity>(file->identity) : std::nullopt;
}

// What the input named path is, when there is one.
std::optional<FileIdentity> InputNamed(const std::string& input) {
  if (input.empty()) return std::nullopt;
  const std::wstring path = SystemPath(input);
  if (path.empty()) return std::nullopt;
  const HANDLE handle = OpenToLookAt(path);
  std::optional<FileIdentity> identity = IdentityOf(handle);
  if (Valid(handle)) CloseHandle(handle);
  return identity;
}

// Refuses to write the file written when it is the input (read, when
// known): the input would be emptied or added to before it is read.
void RefuseInput(const std::optional<DiskFile>& written, const std::optional<FileIdentity>& read,
                 const std::string& destination) {
  if (written && written->holdsBytes && read && written->identity == *read) {
    throw SameFileError(i18n::Translate(kSameFileMessage.data()) + std::string(": ") +
                        destination);
  }
}

// A device's path: \\.\NUL, \\.\CON, \\.\COM1, \\.\pipe\name. The names
// NUL, CON... reach one from any folder, and SystemPath says so.
bool IsDevicePath(const std::wstring& path) { return path.rfind(L"\\\\.\\", 0) == 0; }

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

// A short name, of the same length whatever the output is called, for the
// new file in folder: a name beside a long one must not be too long itself.
std::wstring NewFileName(const std::wstring& folder, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned tag =
      static_cast<unsigned>(GetCurrentProcessId()) * 2654435761u + counter++ * 40503u + attempt;
  wchar_t name[32];
  std::swprintf(name, std::size(name), L".tobrin-new-%08x", tag);
  return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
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

  const std::wstring path = SystemPath(destination);
  if (path.empty()) throw cannotCreate(GetLastError());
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
  if (IsDevicePath(path)) return writtenInPlace(path);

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
  // An old file keeps its attributes, security and creation time; the
  // write reaches the disk before the call returns.
  bool replaced = ReplaceFileW(target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                               nullptr, nullptr);
  DWORD error = GetLastError();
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
