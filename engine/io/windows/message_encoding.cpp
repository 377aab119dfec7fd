#include <windows.h>

#include <charconv>
#include <string>

#include "engine/io/message_encoding.h"
#include "engine/io/message_encoding_system.h"
#include "engine/io/windows/wide_text.h"

namespace tobrin {

namespace system_encoding {

const std::string_view kUtf8Name = "65001";

namespace {

UINT CodePage(const std::string& name) {
  UINT codePage = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), codePage);
  return error == std::errc() && end == name.data() + name.size() ? codePage : 0;
}

// wide in the code page; false when it lacks one of its characters.
bool Convert(UINT codePage, std::wstring_view wide, std::string& out) {
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  // No best fit: a character the code page lacks must not pass as a
  // look-alike ("a" for "à"), and is told by the default character.
  DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (length == 0 &&
      (GetLastError() == ERROR_INVALID_FLAGS || GetLastError() == ERROR_INVALID_PARAMETER)) {
    // The code pages that take neither the flag nor the question (GB18030,
    // the ISO-2022 ones) have every character, or cannot say which they lack.
    flags = 0;
    length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  }
  if (length == 0 || usedDefault) return false;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length));
  WideCharToMultiByte(codePage, flags, wide.data(), size, out.data() + at, length, nullptr,
                      flags != 0 ? &usedDefault : nullptr);
  return true;
}

}  // namespace

bool IsUtf8(const std::string& name) { return CodePage(name) == CP_UTF8; }

bool Known(const std::string& name) {
  const UINT codePage = CodePage(name);
  CPINFO info;
  return codePage != 0 && GetCPInfo(codePage, &info);
}

std::size_t EncodeUpToMissing(const std::string& name, std::string_view utf8, std::string& out) {
  const UINT codePage = CodePage(name);
  if (Convert(codePage, windows::WideFromUtf8(utf8), out)) return utf8.size();
  // Some character is missing: one at a time, to find where.
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (!Convert(codePage, windows::WideFromUtf8(utf8.substr(at, length)), out)) break;
    at += length;
  }
  return at;
}

}  // namespace system_encoding

MessageEncoding MessageEncoding::User() {
  // Zero without a console; the ANSI code page is then what Notepad takes.
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetACP();
  return MessageEncoding(std::to_string(codePage), true);
}

}  // namespace tobrin
