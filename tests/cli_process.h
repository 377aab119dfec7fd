#pragma once

// tobrin-cli run as a child process, without a shell in between: fork and
// exec on POSIX systems, CreateProcessW on Windows.

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

#if defined(_WIN32)
#include <windows.h>

#include "engine/io/system_error.h"
#include "engine/io/windows/wide_text.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tobrin::testing {

struct CliResult {
  int status = -1;
  std::string out;
  // Standard error as UTF-8 with LF, the programs' own form: on Windows the
  // bytes (errBytes) are read from code page 932 with CR LF.
  std::string err;
  std::string errBytes = {};
};

// What one of the child's standard streams is, as a shell would set it up.
struct ChildStream {
  enum Kind {
    Usual,      // output and error captured; input the test's own
    Closed,     // none (>&-)
    Read,       // path opened for reading (<path)
    Write,      // path opened for writing, emptied (>path)
    ReadWrite,  // path opened for reading and writing (<>path)
    Append,     // path opened for appending (>>path)
  };
  Kind kind = Usual;
  std::string path = {};  // from the work folder
};

struct ChildStreams {
  ChildStream in = {}, out = {}, err = {};
};

namespace detail {

#if defined(_WIN32)

// One argument as CommandLineToArgvW reads it back: quoted, with the
// backslashes before a quote doubled.
inline std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

inline HANDLE OpenForChild(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherited, disposition, 0, nullptr);
}

inline HANDLE StreamHandle(const ChildStream& stream, const std::filesystem::path& workDir,
                           const std::filesystem::path& usual, bool output) {
  switch (stream.kind) {
    case ChildStream::Closed:
      return nullptr;
    case ChildStream::Read:
      return OpenForChild(workDir / PathFromUtf8(stream.path), GENERIC_READ, OPEN_EXISTING);
    case ChildStream::Write:
      return OpenForChild(workDir / PathFromUtf8(stream.path), GENERIC_WRITE, CREATE_ALWAYS);
    case ChildStream::ReadWrite:
      return OpenForChild(workDir / PathFromUtf8(stream.path), GENERIC_READ | GENERIC_WRITE,
                          OPEN_EXISTING);
    case ChildStream::Append:
      return OpenForChild(workDir / PathFromUtf8(stream.path), FILE_APPEND_DATA | SYNCHRONIZE,
                          OPEN_EXISTING);
    case ChildStream::Usual:
      break;
  }
  return output ? OpenForChild(usual, GENERIC_WRITE, CREATE_ALWAYS)
                : OpenForChild(L"NUL", GENERIC_READ, OPEN_EXISTING);
}

inline int RunChild(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                    const std::filesystem::path& outPath, const std::filesystem::path& errPath,
                    const ChildStreams& streams) {
  const std::wstring program = std::filesystem::absolute(TOBRIN_CLI_PATH).wstring();
  std::wstring commandLine = Quoted(program);
  for (const std::string& arg : args) commandLine += L" " + Quoted(windows::WideFromUtf8(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = StreamHandle(streams.in, workDir, {}, false);
  startup.hStdOutput = StreamHandle(streams.out, workDir, outPath, true);
  startup.hStdError = StreamHandle(streams.err, workDir, errPath, true);
  PROCESS_INFORMATION process{};
  int status = -1;
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     workDir.c_str(), &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return status;
}

#else

inline void SetUp(int fd, const ChildStream& stream) {
  switch (stream.kind) {
    case ChildStream::Usual:
      return;
    case ChildStream::Closed:
      ::close(fd);
      return;
    case ChildStream::Read:
    case ChildStream::Write:
    case ChildStream::ReadWrite:
    case ChildStream::Append: {
      const int flags = stream.kind == ChildStream::Read        ? O_RDONLY
                        : stream.kind == ChildStream::Write     ? O_WRONLY | O_CREAT | O_TRUNC
                        : stream.kind == ChildStream::ReadWrite ? O_RDWR
                                                                : O_WRONLY | O_APPEND;
      const int opened = ::open(stream.path.c_str(), flags, 0666);
      ::dup2(opened, fd);
      if (opened != fd) ::close(opened);
      return;
    }
  }
}

inline int RunChild(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                    const std::filesystem::path& outPath, const std::filesystem::path& errPath,
                    const ChildStreams& streams, const std::function<void()>& prepareChild) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    // The C locale, whatever the test's own: list's default form follows
    // the locale. Tests of other locales set theirs in prepareChild.
    for (const char* name : {"LANGUAGE", "LANG", "LC_CTYPE", "LC_MESSAGES"}) ::unsetenv(name);
    ::setenv("LC_ALL", "C", 1);
    SetUp(0, streams.in);
    SetUp(1, streams.out);
    SetUp(2, streams.err);
    if (prepareChild) prepareChild();
    std::vector<char*> argv{const_cast<char*>(TOBRIN_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(TOBRIN_CLI_PATH, argv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

#endif

}  // namespace detail

// Messages as a Windows program writes them to a file, code page 932 with
// CR LF (cli_tests runs as a Japanese user's, tests/CMakeLists.txt), read
// back as UTF-8 with LF; elsewhere as they are.
inline std::string MessagesRead(const std::string& bytes) {
#if defined(_WIN32)
  std::wstring wide(bytes.size(), L'\0');
  const int size = static_cast<int>(bytes.size());
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(932, 0, bytes.data(), size, wide.data(), size)));
  std::string text;
  for (const char c : windows::Utf8FromWide(wide)) {
    if (c == '\n' && !text.empty() && text.back() == '\r') text.pop_back();
    text += c;
  }
  return text;
#else
  return bytes;
#endif
}

// Win32 error codes the tests name, for SystemReason on every system.
inline constexpr unsigned long kWinFileNotFound = 2, kWinPathNotFound = 3, kWinAccessDenied = 5,
                               kWinInvalidHandle = 6, kWinIsAFolder = 336;

// The system's reason for an error as the program gives it: strerror's for
// posixError (the child runs in the C locale), the Japanese Windows
// message for windowsError (the child runs as a Japanese user's).
inline std::string SystemReason(int posixError, unsigned long windowsError) {
#if defined(_WIN32)
  (void)posixError;
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, windowsError, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN),
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  while (!message.empty() &&
         std::wstring_view(L"\r\n .\u3002").find(message.back()) != std::wstring_view::npos) {
    message.pop_back();
  }
  // Where the system has no words (Wine lacks a few), the program's own.
  return message.empty() ? SystemErrorText(static_cast<int>(windowsError))
                         : windows::Utf8FromWide(message);
#else
  (void)windowsError;
  return std::strerror(posixError);
#endif
}

namespace detail {

inline CliResult Finish(int status, const std::filesystem::path& outPath,
                        const std::filesystem::path& errPath) {
  const std::string errBytes = ReadFile(Utf8FromPath(errPath));
  CliResult result{status, ReadFile(Utf8FromPath(outPath)), MessagesRead(errBytes), errBytes};
  std::error_code ignored;
  std::filesystem::remove(outPath, ignored);
  std::filesystem::remove(errPath, ignored);
  return result;
}

}  // namespace detail

// Runs tobrin-cli with args in workDir; its standard output and error are
// captured in captureDir, which may differ so that workDir can be read-only
// or full. streams sets up the standard streams otherwise.
inline CliResult RunCliProcess(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir,
                               const std::filesystem::path& captureDir,
                               const ChildStreams& streams = {}) {
  const std::filesystem::path outPath = captureDir / ".stdout", errPath = captureDir / ".stderr";
#if defined(_WIN32)
  return detail::Finish(detail::RunChild(args, workDir, outPath, errPath, streams), outPath, errPath);
#else
  return detail::Finish(detail::RunChild(args, workDir, outPath, errPath, streams, {}), outPath,
                        errPath);
#endif
}

#if !defined(_WIN32)
// The same, with prepareChild run in the child just before the program
// starts (limits, dropped capabilities, the umask).
inline CliResult RunCliProcess(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir,
                               const std::filesystem::path& captureDir,
                               const ChildStreams& streams,
                               const std::function<void()>& prepareChild) {
  const std::filesystem::path outPath = captureDir / ".stdout", errPath = captureDir / ".stderr";
  return detail::Finish(detail::RunChild(args, workDir, outPath, errPath, streams, prepareChild),
                        outPath, errPath);
}

inline CliResult RunCliProcess(const std::vector<std::string>& args,
                               const std::filesystem::path& workDir,
                               const std::filesystem::path& captureDir,
                               const std::function<void()>& prepareChild) {
  return RunCliProcess(args, workDir, captureDir, {}, prepareChild);
}
#endif

}  // namespace tobrin::testing
