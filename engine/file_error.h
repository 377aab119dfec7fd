#pragma once

#include <stdexcept>
#include <string>

namespace tobrin {

// A file that cannot be opened, created or written. The message is the text
// the user sees (without the full stop the window's error box adds); the
// reason, when there is one, is the system's own word for it, which the
// command line shows behind the message as other programs do.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}

  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The output would be the input file itself: writing it would lose the input.
class SameFileError : public FileError {
 public:
  using FileError::FileError;
};

}  // namespace tobrin
