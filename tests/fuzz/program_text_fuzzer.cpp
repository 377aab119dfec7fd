// The program-text reader agrees with a plain split of the normalized text,
// over the bytes in memory and over a file of them read in small blocks (1 to
// 64 bytes, chosen by the first byte), so that line ends, NUL bytes and long
// lines fall across block boundaries. The window's pane, filled from the
// bytes, hands back the text the command line reads from them, normalized,
// and the same lines, whether its rows come a row at a time or all at once,
// and saved unedited it gives back the bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decoding_source.h"
#include "codec/text_codec.h"
#include "engine/io/file_source.h"
#include "engine/text/program_text_reader.h"
#include "../memory_source.h"
#include "fuzz_check.h"
#include "ui/pane_text.h"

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

// The code page 932 bytes the command line converts.
std::string CommandLineBytes(std::string_view bytes) {
  tobrin::MemorySource file(bytes);
  tobrin::codec::DecodingSource decoding(file);
  std::string text;
  char block[4096];
  while (const std::size_t n = decoding.Read(block, sizeof block)) text.append(block, n);
  return text;
}

// A pane's text a row at a time (as a line-based control hands it over), or whole.
class PaneRowReader : public tobrin::ui::PanePieces {
 public:
  PaneRowReader(std::u16string_view text, bool whole) : text_(text), whole_(whole) {}
  std::optional<std::u16string_view> Next() override {
    if (ended_) return std::nullopt;
    const std::size_t end = whole_ ? text_.size() : std::min(text_.find(u'\n', pos_), text_.size());
    const std::u16string_view row = text_.substr(pos_, end - pos_);
    ended_ = end == text_.size();
    pos_ = end + 1;
    return row;
  }

 private:
  std::u16string_view text_;
  bool whole_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

void CheckThePane(std::string_view bytes) {
  const std::string cp932 = CommandLineBytes(bytes);
  tobrin::MemorySource file(bytes);
  const tobrin::ui::PaneFile pane = tobrin::ui::ReadPaneText(file);
  FUZZ_CHECK(tobrin::codec::EncodeShiftJis(pane.text) == Normalized(cp932),
             "the pane's text differs from the command line's");

  tobrin::ProgramTextReader commandLine(cp932);
  const std::vector<std::string> expected = ReadAll(commandLine);
  for (const bool whole : {false, true}) {
    PaneRowReader rows(pane.text, whole);
    tobrin::ui::PaneLineSource lines(rows);
    std::vector<std::string> read;
    while (const auto line = lines.NextLine()) read.emplace_back(*line);
    FUZZ_CHECK(read == expected, "the pane gave %zu lines, the command line %zu (%s)", read.size(),
               expected.size(), whole ? "whole" : "a row at a time");
  }

  // Shown as Qt's pane shows it, the text comes back exactly.
  std::u16string shown = pane.text;
  tobrin::ui::ShowSeparatorsAsStandIns(shown);
  FUZZ_CHECK(tobrin::ui::TakeBackStandIns(shown) == pane.text, "the stand-ins did not give the text back");

  // Unedited, saving gives the file back: but for bytes reading replaced,
  // bytes from a NUL on, and line breaks of several kinds (the first one's
  // is written for all).
  if (!pane.bytesReplaced && !pane.mixedLineBreaks && pane.notes.bytes == bytes.size()) {
    for (const bool whole : {false, true}) {
      PaneRowReader rows(pane.text, whole);
      FUZZ_CHECK(tobrin::ui::PaneFileBytes(rows, pane) == bytes, "saving did not give the file back (%s)",
                 whole ? "whole" : "a row at a time");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitLines(Normalized(bytes));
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
  CheckThePane(bytes);
  return 0;
}
