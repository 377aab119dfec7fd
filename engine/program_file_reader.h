#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/line_source.h"

namespace tobrin {

// A program text file read a block at a time, by the rules of ProgramText:
// every line end (CR LF, CR, LF) ends a line, the text ends at its first
// NUL, a line is cut to its first 4096 bytes, and an empty last line is no
// line. However large the file, only a block and one line are held, which
// spares the time of bringing a whole file into fresh memory.
class ProgramFileReader : public LineSource {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;

  // Opens the file and reads its first block. Throws FileError "cannot be
  // opened" naming path, for a folder too.
  explicit ProgramFileReader(const std::string& path, std::size_t blockSize = kBlockSize);
  ProgramFileReader(const ProgramFileReader&) = delete;
  ProgramFileReader& operator=(const ProgramFileReader&) = delete;
  ~ProgramFileReader() override;

  // Throws FileError "cannot be opened" when a later read fails.
  std::optional<std::string_view> NextLine() override;

 private:
  // Keeps the unfinished line (at most its first 4096 bytes) and reads more
  // behind it. False when the text has ended.
  bool ReadMore();
  // Where the line that starts at begin_ ends: its CR or LF, or end_ when the
  // bytes read hold no line end after scanned_.
  std::size_t NextLineEnd();
  // The first c from from on, or to when there is none before it.
  std::size_t Find(char c, std::size_t from, std::size_t to) const;

  static constexpr std::size_t kNotSought = static_cast<std::size_t>(-1);

  int fd_;
  std::string path_;
  std::size_t blockSize_;
  std::unique_ptr<char[]> buffer_;  // a line's 4096 bytes and a block
  std::size_t begin_ = 0;           // the current line's first byte
  std::size_t scanned_ = 0;         // bytes from begin_ on up to here hold no line end
  std::size_t end_ = 0;             // the bytes read so far end here
  bool textEnded_ = false;          // the file or the text (at a NUL) has ended
  bool afterCr_ = false;            // the last line ended with a CR: an LF next belongs to it
  std::size_t nextLf_ = kNotSought;  // the first LF from scanned_ on, or end_ when none
};

}  // namespace tobrin
