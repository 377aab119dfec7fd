/*
 * Prepares a source line for conversion: TrimLine narrows the view at both ends without copying,
 * NormalizeLine copies the line up to a comment, with letters outside strings in upper case.
 */
#include "engine/line_preparation.h"

namespace tobrin {

namespace {

// The cast keeps bytes from 128 up, such as those of UTF-8 text, from counting as negative and
// being trimmed.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view TrimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && IsBlankOrControl(line[begin])) ++begin;
  while (end > begin && IsBlankOrControl(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

std::string NormalizeLine(std::string_view line) {
  line = line.substr(0, kMaxPreparedLine);
  std::string prepared;
  prepared.reserve(line.size());
  bool inString = false;
  for (char c : line) {
    if (inString) {
      if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '\'') {
      break;  // a comment: nothing of it reaches the image
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    prepared.push_back(c);
  }
  return prepared;
}

}  // namespace tobrin
