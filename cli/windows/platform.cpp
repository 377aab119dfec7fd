#include "cli/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <streambuf>

#include "engine/io/windows/wide_text.h"

namespace tobrin::cli {

namespace {

// Standard error when it is a console: the messages, in UTF-8, shown as the
// characters they are whatever the console's code page (932 on a Japanese
// system), through the console's own UTF-16 calls.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') sync();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    return count;
  }
  int sync() override {
    // Up to the last whole character; the rest waits for its other bytes.
    std::size_t end = pending_.size();
    for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
      const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
      if (byte < 0x80) break;
      if (byte >= 0xC0) {
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (length > back) end = pending_.size() - back;
        break;
      }
    }
    const std::wstring wide = windows::WideFromUtf8(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
    DWORD written = 0;
    return wide.empty() || WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                                         nullptr)
               ? 0
               : -1;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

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
  if (Valid(GetStdHandle(STD_ERROR_HANDLE))) _setmode(_fileno(stderr), _O_BINARY);
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (Valid(error) && GetConsoleMode(error, &mode)) {
    static ConsoleBuffer console(error);
    std::cerr.rdbuf(&console);
  }
}

// Notepad and the programs of a Japanese Windows read code page 932 with CR LF.
ListingForm LocaleListingForm() { return {OutputEncoding::ShiftJis, LineEnds::CrLf}; }

}  // namespace tobrin::cli
