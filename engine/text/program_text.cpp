#include "engine/text/program_text.h"

#include "engine/text/program_text_reader.h"

namespace tobrin {

ProgramText ProgramText::FromBytes(std::string_view bytes) {
  ProgramTextReader reader(bytes, ProgramTextReader::kWholeLines);
  ProgramText program;
  program.text_.reserve(bytes.size());
  bool first = true;
  while (const std::optional<std::string_view> line = reader.NextLine()) {
    if (!first) program.text_.push_back('\n');
    program.text_.append(*line);
    first = false;
  }
  // A last line break is kept: a text that ended with one still does.
  const std::size_t textBytes = std::min(bytes.find('\0'), bytes.size());
  if (textBytes > 0 && (bytes[textBytes - 1] == '\n' || bytes[textBytes - 1] == '\r')) {
    program.text_.push_back('\n');
  }
  return program;
}

}  // namespace tobrin
