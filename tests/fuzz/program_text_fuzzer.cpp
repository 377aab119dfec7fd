// The program-text reader agrees with a plain split of the normalized text,
// over the bytes in memory and over a file of them read in small blocks (1 to
// 64 bytes, chosen by the first byte), so that line ends, NUL bytes and long
// lines fall across block boundaries; the pane's text is the normalized text.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file_source.h"
#include "engine/text/program_text.h"
#include "engine/text/program_text_reader.h"
#include "fuzz_check.h"

namespace {

constexpr std::size_t kMaxLineBytes = tobrin::ProgramTextReader::kMaxLineBytes;

// Up to the first NUL, with CR LF and CR as LF.
std::string Normalized(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i] == '\r' ? '\n' : bytes[i]);
  }
  return text;
}

// Split at every LF; an empty piece at the very end is no line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) {
      if (begin < text.size()) lines.push_back(text.substr(begin));
      return lines;
    }
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

std::vector<std::string> ReadAll(tobrin::ProgramTextReader& reader) {
  std::vector<std::string> lines;
  while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// The lines the reader reads from a file holding bytes.
std::vector<std::string> ReadFromFile(std::string_view bytes, std::size_t blockSize) {
  const int fd = ::memfd_create("program", 0);
  FUZZ_CHECK(fd >= 0, "no memfd");
  FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
             "write to memfd");
  std::vector<std::string> lines;
  {
    tobrin::FileSource file("/proc/self/fd/" + std::to_string(fd));
    tobrin::ProgramTextReader reader(file, blockSize);
    lines = ReadAll(reader);
  }
  ::close(fd);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tobrin::ProgramText program = tobrin::ProgramText::FromBytes(bytes);
  const std::string text = Normalized(bytes);
  std::vector<std::string> lines = SplitLines(text);

  FUZZ_CHECK(program.Text() == text, "text differs");
  for (std::string& line : lines) line.resize(std::min(line.size(), kMaxLineBytes));
  tobrin::ProgramTextReader inMemory(bytes);
  FUZZ_CHECK(ReadAll(inMemory) == lines, "the lines read in memory differ");

  const std::size_t blockSize = size == 0 ? 1 : 1 + data[0] % 64;
  const std::vector<std::string> fromFile = ReadFromFile(bytes, blockSize);
  FUZZ_CHECK(fromFile.size() == lines.size(), "the file reader gave %zu lines, expected %zu",
             fromFile.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(fromFile[i] == lines[i],
               "the file reader's line %zu differs (blocks of %zu)", i, blockSize);
  }
  return 0;
}
