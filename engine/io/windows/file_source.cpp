#include "engine/io/file_source.h"

#include <windows.h>

#include <algorithm>

#include "engine/error.h"
#include "engine/io/standard_descriptors.h"
#include "engine/io/system_error.h"
#include "engine/io/windows/system_path.h"
#include "engine/io/windows/win32_errors.h"
#include "engine/messages.h"

namespace tobrin {

namespace {

FileError CannotOpen(const std::string& path, DWORD error) {
  return FileError(CannotOpenMessage(path), SystemErrorText(static_cast<int>(error)));
}

// Opens path for reading; others may write or remove the file meanwhile,
// as on POSIX systems. Throws FileError.
HANDLE OpenToRead(const std::string& path, NonRegularFiles nonRegular) {
  // Looked up as the output and the same-file check look it up.
  const windows::SystemPath resolved = windows::ResolvePath(path);
  if (resolved.path.empty()) throw CannotOpen(path, resolved.error);
  // A device by name is refused before it is opened: opening one may wait.
  if (resolved.device && nonRegular == NonRegularFiles::Refuse) {
    throw FileError(CannotOpenMessage(path), "not a regular file");
  }
  const std::wstring& name = resolved.path;
  const HANDLE file =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A folder cannot be opened as a file: say what it is, as POSIX systems do.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      error = windows::kErrorIsAFolder;
    }
    throw CannotOpen(path, error);
  }
  return file;
}

}  // namespace

FileSource::FileSource(const std::string& path, std::size_t maxBytes, NonRegularFiles nonRegular)
    : handle_(OpenToRead(path, nonRegular)), path_(path), maxBytes_(maxBytes) {
  // A pipe or a device (the console, COM1) may wait for its bytes: the
  // window refuses them.
  if (nonRegular == NonRegularFiles::Refuse && GetFileType(handle_) != FILE_TYPE_DISK) {
    CloseHandle(handle_);
    throw FileError(CannotOpenMessage(path), "not a regular file");
  }
  if (maxBytes_ != kNoLimit && BytesLeft() > maxBytes_) {
    CloseHandle(handle_);
    throw TooLarge(path_, maxBytes_);
  }
}

FileSource::FileSource(FileHandle handle, int error, std::string name, std::size_t maxBytes)
    : handle_(handle), path_(std::move(name)), maxBytes_(maxBytes) {
  if (handle_ == nullptr) throw CannotOpen(path_, static_cast<DWORD>(error));
  if (maxBytes_ != kNoLimit && BytesLeft() > maxBytes_) {
    CloseHandle(handle_);
    throw TooLarge(path_, maxBytes_);
  }
}

FileSource FileSource::StandardInput(std::size_t maxBytes) {
  // Whatever it is (a file, a pipe, the console), read through a handle of
  // our own.
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE copy = nullptr;
  if (WasClosedAtStart(0) || input == nullptr || input == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), input, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return FileSource(nullptr, ERROR_INVALID_HANDLE, std::string(kStandardInputName), maxBytes);
  }
  return FileSource(copy, 0, std::string(kStandardInputName), maxBytes);
}

FileSource::~FileSource() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::size_t FileSource::Read(char* buffer, std::size_t count) {
  DWORD read = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!ReadFile(handle_, buffer, asked, &read, nullptr)) {
    const DWORD error = GetLastError();
    // The writer of a pipe went away: its end, as on POSIX systems.
    if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) throw CannotOpen(path_, error);
    read = 0;
  }
  bytesRead_ += read;
  if (bytesRead_ > maxBytes_) throw TooLarge(path_, maxBytes_);
  return read;
}

std::size_t FileSource::BytesLeft() const {
  LARGE_INTEGER size{}, at{};
  if (GetFileType(handle_) != FILE_TYPE_DISK || !GetFileSizeEx(handle_, &size) ||
      !SetFilePointerEx(handle_, LARGE_INTEGER{}, &at, FILE_CURRENT) || at.QuadPart > size.QuadPart) {
    return 0;
  }
  return static_cast<std::size_t>(size.QuadPart - at.QuadPart);
}

}  // namespace tobrin
