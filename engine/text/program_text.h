#pragma once

#include <string>
#include <string_view>

namespace tobrin {

// A program text as the window's pane holds it: every line end (CR LF, CR,
// LF) is one "\n", the text ends at its first NUL, and lines are whole. The
// conversion reads it through ProgramTextReader like any other text.
class ProgramText {
 public:
  ProgramText() = default;
  // Reads raw file bytes by the rules above.
  static ProgramText FromBytes(std::string_view bytes);

  // The text with "\n" line breaks.
  const std::string& Text() const { return text_; }
  // No line at all: an empty text (a text of one line break has one line).
  bool Empty() const { return text_.empty(); }

 private:
  std::string text_;
};

}  // namespace tobrin
