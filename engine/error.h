#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Every failure the engine reports is an Error: one catch takes them all,
// and each front end turns them into its own text in one place (with its
// own failures, such as the command line's usage errors). what() is
// the text the user sees (without the full stop the window's error box adds).
namespace tobrin {

enum class ErrorKind {
  File,         // a file cannot be opened, created or written
  SameFile,     // the output would be the input file itself
  TooLarge,     // a file holds more than its reader takes
  OutputFailed, // a sink refused a write; becomes a File error naming the output
  BadRecord,    // an S-record file's record the reader refuses
  BadProgram,   // a line record the listing walk cannot read
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}

  ErrorKind Kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// A file that cannot be opened, created or written. The reason, when there is
// one, is the system's own word for it, which the command line shows behind
// the message as other programs do.
class FileError : public Error {
 public:
  explicit FileError(const std::string& message, std::string reason = {})
      : FileError(ErrorKind::File, message, std::move(reason)) {}

  const std::string& Reason() const { return reason_; }

 protected:
  FileError(ErrorKind kind, const std::string& message, std::string reason)
      : Error(kind, message), reason_(std::move(reason)) {}

 private:
  std::string reason_;
};

// The output would be the input file itself: writing it would lose the input.
class SameFileError : public FileError {
 public:
  explicit SameFileError(const std::string& message, std::string reason = {})
      : FileError(ErrorKind::SameFile, message, std::move(reason)) {}
};

// A file that holds more than a reader takes.
class FileTooLarge : public FileError {
 public:
  explicit FileTooLarge(const std::string& message, std::string reason = {})
      : FileError(ErrorKind::TooLarge, message, std::move(reason)) {}
};

// Thrown by OutputStream when its sink refuses a write; WriteAndClose turns
// it into the user's "cannot be written" error, with the system's reason.
class OutputFailed : public Error {
 public:
  OutputFailed() : Error(ErrorKind::OutputFailed, "output refused a write") {}
};

// The first record an S-record reader refuses: its line in the file (from 1)
// and why.
class BadRecord : public Error {
 public:
  BadRecord(std::size_t line, std::string reason)
      : Error(ErrorKind::BadRecord, reason), line(line), reason(std::move(reason)) {}

  std::size_t line;
  std::string reason;
};

// A line record the listing walk cannot read: where it starts, and why.
class BadProgram : public Error {
 public:
  BadProgram(std::uint64_t address, std::string reason)
      : Error(ErrorKind::BadProgram, reason), address(address), reason(std::move(reason)) {}

  std::uint64_t address;
  std::string reason;
};

}  // namespace tobrin
