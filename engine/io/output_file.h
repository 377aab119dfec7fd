#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/byte_streams.h"
#include "engine/io/file_handle.h"
#include "engine/io/file_source.h"
#include "engine/io/non_regular_files.h"
#include "engine/io/output_primitives.h"

// The output policy: the one place that decides how an output replaces what
// was there. A regular file is written as a new file beside it and only takes
// its place once complete, so the old file stays until then; anything else
// (a device, a pipe, standard output) is written in place and never removed.
namespace tobrin {

class OutputFile : public ByteSink {
 public:
  // Prepares to replace destination. Throws SameFileError when what would be
  // written is the file mustNotBe (the input, however spelled or opened),
  // and FileError "cannot be created" naming destination when it is empty,
  // when no new file can be made beside it, when it is a folder, or when it
  // is not a regular file and nonRegular is Refuse. A symbolic link is
  // followed: its target is replaced, or made when missing; when the
  // target's folder is missing, the error names the target. The names
  // /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N are written
  // through the descriptor the process already holds, as "-" is. On Windows
  // links are followed too; every form of path (\\.\, \\?\, UNC,
  // drive-relative, 8.3 names, trailing dots) is looked up once, as the input
  // is: a regular file reached through any of them is replaced as any
  // regular file, and only a device (NUL, CON, COM1, \\.\COM1, or a handle
  // that is not a disk file's) is written in place. An empty mustNotBe names
  // no file.
  static OutputFile Open(const std::string& destination, const std::string& mustNotBe,
                         NonRegularFiles nonRegular);
  // The same for an input already open (standard input among them).
  static OutputFile Open(const std::string& destination, const FileSource& mustNotBe,
                         NonRegularFiles nonRegular);
  // The same over other primitives than the system's (a test's fake).
  static OutputFile Open(const std::string& destination, const std::string& mustNotBe,
                         NonRegularFiles nonRegular, OutputPrimitives& system);
  // The process's standard output ("-"), written but never closed or
  // removed. Every write fails with EBADF when it was closed at start (on
  // Windows: when the process was started without one).
  static OutputFile StandardOutput();

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  // Discards what was written unless it was committed.
  ~OutputFile() override;

  const std::string& Path() const { return path_; }
  // Written where it goes (a device, a pipe, standard output): what is
  // written cannot be taken back.
  bool WritesInPlace() const { return target_.empty(); }
  // A regular file was there when it was opened; it stays until Commit.
  bool ReplacesFile() const { return replaces_; }

  bool Write(std::string_view bytes) override;
  // Closes the new file and puts it in the destination's place. Throws
  // FileError "cannot be written" naming the destination (also when
  // another process holds it open without letting it be replaced); the
  // destination is then as it was, and no new or scratch file is left.
  void Commit();
  // What Commit left where the output goes, as StampOf tells it: taken from
  // the file written, not from its name, which another program may have
  // taken over since. Missing before Commit.
  const FileStamp& Stamp() const { return stamp_; }
  // Forgets what was written: the new file is removed and the destination
  // left as it was. Output written in place cannot be taken back.
  void Discard() noexcept;
  // The system's error number (a Win32 error code on Windows) of the first
  // write that failed; 0 when none did.
  int WriteError() const { return error_; }

 private:
  OutputFile(OutputPrimitives& system, FileHandle handle, std::string path, bool owned);
  static OutputFile Open(const std::string& destination, const std::optional<FileIdentity>& mustNotBe,
                         NonRegularFiles nonRegular, OutputPrimitives& system);
  // A descriptor the process holds, written in place.
  static OutputFile Held(OutputPrimitives& system, const HeldOutput& held, const std::string& path);

  OutputPrimitives* system_;
  FileHandle handle_;
  std::string path_;   // as the user named it
  bool owned_;         // ours to close
  std::string target_;    // the regular file to replace; empty when written in place
  bool replaces_ = false; // target_ existed
  std::string tempName_;  // the new file's name; empty while it has none
  int error_ = 0;         // the first write's failure
  std::uint64_t written_ = 0;      // bytes of a new file written
  std::uint64_t onTheirWay_ = 0;   // of them, those the disk was asked to take
  FileStamp stamp_;                // the file written, once committed
};

// Lets write fill output, then commits it. When a write or the commit fails,
// or write throws, the new file is discarded and the destination keeps what
// it held; a failed write or commit becomes FileError "cannot be written"
// naming the file, with the system's reason.
void WriteAndClose(OutputFile& output, const std::function<void(ByteSink&)>& write);
// The same, but what write returns decides: true commits, false discards
// what was written (unless it was written in place), the destination kept
// as it was. Returns what write returned.
bool WriteAndCloseIf(OutputFile& output, const std::function<bool(ByteSink&)>& write);

// Removes a new file that is not yet in place when the process is stopped
// by SIGINT, SIGTERM or SIGHUP (on Windows: Ctrl+C, Ctrl+Break, the console
// closed, logoff, shutdown), then lets the signal end it. For programs
// that may be interrupted part way (the command line).
void RemoveNewFilesOnSignals();

}  // namespace tobrin
