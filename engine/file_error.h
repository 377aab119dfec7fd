#pragma once

#include <stdexcept>
#include <string>

namespace tobrin {

// A file that cannot be opened, created or written. The message is the text
// the user sees (without the full stop the window's error box adds).
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tobrin
