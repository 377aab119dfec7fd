#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tobrin {

// A program text as the window's pane and the command line read it: every
// line end (CR LF, CR, LF) is one "\n", and the text ends at its first NUL.
class ProgramText {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;

  ProgramText() = default;
  // Reads raw file bytes by the rules above.
  static ProgramText FromBytes(std::string_view bytes);
  // The same, taking over the bytes rather than copying them.
  static ProgramText FromBytes(std::string&& bytes);

  // The text with "\n" line breaks.
  const std::string& Text() const { return text_; }

  // Line breaks plus one, less one when the last line is empty: an empty
  // text has no line, a text of one line break has one.
  std::size_t LineCount() const { return lineCount_; }
  // Line i without its break, cut to its first 4096 bytes; empty past the end.
  std::string_view Line(std::size_t i) const;
  // Every counted line, in order.
  std::vector<std::string_view> Lines() const;

 private:
  void IndexLines();

  std::string text_;
  std::vector<std::size_t> lineStarts_;
  std::size_t lineCount_ = 0;
};

// Reads a whole file. Throws FileError "cannot be opened" naming path.
std::string ReadWholeFile(const std::string& path);

}  // namespace tobrin
