/*
 * Turns a path or an open handle into a stamp of volume, file index, size and modification time,
 * and prints such a time as local text. The path form resolves the name, opens it just to look,
 * and leaves the rest to the handle form. Times are kept as nanoseconds from 1970.
 */
#include "engine/io/file_stamp.h"

#include <windows.h>

#include <cstdio>

#include "engine/io/windows/system_path.h"

namespace tobrin {

namespace {

// FILETIME counts 100 ns from 1601.
constexpr std::int64_t kFrom1601To1970 = 116444736000000000;

std::int64_t Nanoseconds(const FILETIME& time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>(std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
  // One second past 1970 is 116444736010000000 ticks: 10000000 are left, times 100 gives
  // 1000000000.
  return (ticks - kFrom1601To1970) * 100;
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  const windows::SystemPath resolved = windows::ResolvePath(path);
  if (resolved.path.empty()) return {};
  // A device is settled here, before OpenToLookAt is reached.
  if (resolved.device) {
    FileStamp stamp;
    stamp.state = FileStamp::State::NotAFile;
    return stamp;
  }
  const HANDLE handle = windows::OpenToLookAt(resolved.path);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const FileStamp stamp = StampOf(handle);
  CloseHandle(handle);
  return stamp;
}

FileStamp StampOf(FileHandle handle) {
  if (!IsOpen(handle)) return {};
  FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
  if (!known) {
    stamp.state = FileStamp::State::NotAFile;
    return stamp;
  }
  // A folder on disk still gets its volume, index, size and time below; its state alone marks it.
  stamp.state = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileStamp::State::NotAFile
                                                                       : FileStamp::State::File;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  stamp.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  stamp.modified = Nanoseconds(info.ftLastWriteTime);
  return stamp;
}

std::string LocalMinuteText(std::int64_t modified) {
  // The reverse of Nanoseconds, in whole ticks: 1000000050 / 100 gives 10000000 before the offset
  // is added.
  const std::int64_t ticks = modified / 100 + kFrom1601To1970;
  const FILETIME utc{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  // The null zone means the system's current one; a time either call rejects gives empty text.
  if (!FileTimeToSystemTime(&utc, &universal) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    return {};
  }
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", local.wYear, local.wMonth, local.wDay,
                local.wHour, local.wMinute);
  return text;
}

}  // namespace tobrin
