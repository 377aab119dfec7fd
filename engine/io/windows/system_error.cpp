#include "engine/io/system_error.h"

#include <windows.h>

#include <string_view>

#include "engine/io/windows/wide_text.h"
#include "engine/io/windows/win32_errors.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

// Words for the errors the programs meet most, where the system has none
// of its own (an older system, or Wine, lacks some): those the C library
// uses on Linux for their POSIX counterparts.
std::string_view PosixText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return "No such file or directory";
    // Not a sharing violation: "used by another process", in the system's
    // words, says what to do about it.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
      return "Permission denied";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_FILE_TOO_LARGE:
      return "File too large";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "Broken pipe";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "File exists";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "Cannot allocate memory";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_NOT_SAME_DEVICE:
      return "Invalid cross-device link";
    case ERROR_DIRECTORY:
      return "Not a directory";
    case windows::kErrorIsAFolder:
      return "Is a directory";
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return "Invalid argument";
    case ERROR_CANT_RESOLVE_FILENAME:
      return "Too many levels of symbolic links";
    default:
      return {};
  }
}

// The system's message for code in language (0: the system's choice, the
// user's display language first), as one line; empty when it has none.
std::wstring SystemMessage(DWORD code, LANGID language) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  // Without the full stop (。 in Japanese): it follows the file's message.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.' ||
                              message.back() == L'\u3002')) {
    message.pop_back();
  }
  for (wchar_t& c : message) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  return message;
}

}  // namespace

std::string SystemErrorText(int error) {
  const DWORD code = static_cast<DWORD>(error);
  // The run's language where the system has it, so that the reason reads
  // as the message before it; else the system's choice.
  std::wstring message;
  if (i18n::CatalogsInUse()) {
    message = SystemMessage(code, i18n::CurrentLanguage() == i18n::Language::Japanese
                                      ? MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
                                      : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  }
  if (message.empty()) message = SystemMessage(code, 0);
  if (!message.empty()) return windows::Utf8FromWide(message);
  if (const std::string_view text = PosixText(code); !text.empty()) return std::string(text);
  return "error " + std::to_string(code);
}

}  // namespace tobrin
