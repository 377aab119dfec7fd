#pragma once

#include <cstddef>
#include <string>

#include "engine/io/file_source.h"

namespace tobrin {

// A file's bytes read whole through FileSource, with its checks and its
// errors, as the programs read a file a block at a time.
inline std::string ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                 NonRegularFiles nonRegular = NonRegularFiles::Allow) {
  FileSource file(path, maxBytes, nonRegular);
  return ReadToEnd(file);
}

}  // namespace tobrin
