#include "cli/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include "cli/message_stream.h"
#include "engine/io/windows/wide_text.h"

namespace tobrin::cli {

namespace {

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return Valid(handle) && GetConsoleMode(handle, &mode);
}

// Shown as the characters they are whatever the console's code page (932
// on a Japanese system), through the console's own UTF-16 calls.
bool WriteConsoleText(HANDLE console, std::string_view utf8) {
  const std::wstring wide = windows::WideFromUtf8(utf8);
  DWORD written = 0;
  return wide.empty() ||
         WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  // argv went through the ANSI code page, which may lack a name's
  // characters: the command line is read again as the UTF-16 it came as.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) args.push_back(windows::Utf8FromWide(wide[i]));
  LocalFree(wide);
  return args;
}

void PrepareStandardStreams() {
  // Text mode would write CR LF for every LF, and CR CR LF for CR LF. A
  // stream the process was started without is left alone: the C library
  // would take it for a wrong argument.
  if (Valid(GetStdHandle(STD_OUTPUT_HANDLE))) _setmode(_fileno(stdout), _O_BINARY);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (!Valid(error)) return;
  _setmode(_fileno(stderr), _O_BINARY);
  if (IsConsole(error)) {
    // Never destroyed, as below.
    static MessageBuffer* const console =
        new MessageBuffer([error](std::string_view utf8) { return WriteConsoleText(error, utf8); });
    std::cerr.rdbuf(console);
  } else {
    // A file or a pipe (2> err.txt, 2>&1 | more): what `type` and Notepad
    // read, the console's code page (932 on a Japanese system) with CR LF.
    // Never destroyed: the standard streams are flushed once more after
    // every static object has gone, and std::cerr must still have its buffer.
    static MessageBuffer* const file = new MessageBuffer(EncodedWriter(stderr, MessageEncoding::User()));
    std::cerr.rdbuf(file);
  }
}

std::optional<bool> WriteToConsoleOutput(std::string_view text) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsConsole(output)) return std::nullopt;
  return WriteConsoleText(output, text);
}

// Notepad and the programs of a Japanese Windows read code page 932 with CR LF.
ListingForm LocaleListingForm() { return {OutputEncoding::ShiftJis, LineEnds::CrLf}; }

}  // namespace tobrin::cli
