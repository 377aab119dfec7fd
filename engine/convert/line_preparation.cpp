#include "engine/convert/line_preparation.h"

#include <algorithm>

namespace tobrin {

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

char RaisedLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view TrimLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && IsBlankOrControl(line[begin])) ++begin;
  while (end > begin && IsBlankOrControl(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

std::string_view NormalizeLine(std::string_view line, PreparedLineBuffer& buffer) {
  line = line.substr(0, kMaxPreparedLine);
  // Nothing is left out before the cut, so each character keeps its place.
  char* const prepared = buffer.data();
  // The first apostrophe from i on; sought again only once i has passed it
  // (inside a string), so that a line of many strings is not searched over and over.
  std::size_t apostrophe = line.find('\'');
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\'') break;  // a comment: nothing of it reaches the image
    if (line[i] == '"') {
      // A string literal is kept as written, up to and with its closing quote.
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close + 1;
      std::copy(line.begin() + i, line.begin() + end, prepared + i);
      i = end;
    } else {
      // Outside a string letters are raised, up to the next quote or apostrophe.
      if (apostrophe < i) apostrophe = line.find('\'', i);
      const std::size_t end = std::min({line.find('"', i), apostrophe, line.size()});
      for (; i < end; ++i) prepared[i] = RaisedLetter(line[i]);
    }
  }
  return std::string_view(prepared, i);
}

}  // namespace tobrin
