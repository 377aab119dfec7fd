#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/messages.h"

namespace tobrin {

// What reading a program text tells before any conversion: its size, and
// where the reader does not take the text as it stands.
struct ReadingNotes {
  std::size_t bytes = 0;  // up to the NUL that ends the text, if any
  std::size_t rows = 0;   // lines, as the conversion counts them
  std::vector<Warning> warnings;  // lines cut at 4096 bytes; bytes after a NUL
};

// The rows of text, which ends at its NUL, and each row the reader cuts.
// Where the text ends, and what follows in its file, the file's reader knows.
ReadingNotes NotesOnReading(std::string_view text);

}  // namespace tobrin
