#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/byte_streams.h"
#include "engine/text/line_source.h"

namespace tobrin {

// The reader of program text, for files and for text in memory alike (the
// window's pane gives its rows through PaneLineSource, which keeps the same rules):
// every line end (CR LF, CR, LF) ends a line, the text ends at its first
// NUL, a line is cut to its first 4096 bytes, and an empty last line is no
// line. From a source only a block and one line are held, however large the
// text, which spares the time of bringing a whole file into fresh memory.
class ProgramTextReader : public LineSource {
 public:
  static constexpr std::size_t kMaxLineBytes = 4096;
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();

  // Reads the first block. Throws what source throws.
  explicit ProgramTextReader(ByteSource& source, std::size_t blockSize = kBlockSize);
  // Text that is already in memory, which must outlive the reader; its lines
  // are cut to maxLineBytes (kWholeLines: not at all).
  explicit ProgramTextReader(std::string_view text, std::size_t maxLineBytes = kMaxLineBytes);
  ProgramTextReader(const ProgramTextReader&) = delete;
  ProgramTextReader& operator=(const ProgramTextReader&) = delete;

  // Throws what the source throws when a later read fails.
  std::optional<std::string_view> NextLine() override;
  std::size_t CutBytes() const override { return cutBytes_; }
  std::size_t BytesAfterNul() const override { return bytesAfterNul_; }
  // Read from a source, every line lies in the reader's own buffer, which
  // keeps the margin on both sides.
  bool MarginAroundLines() const override { return source_ != nullptr; }

 private:
  // Keeps the unfinished line (at most its first maxLineBytes_) and reads
  // more behind it. False when the text has ended.
  bool ReadMore();
  // Where the line that starts at begin_ ends: its CR or LF, or end_ when the
  // bytes read hold no line end after scanned_.
  std::size_t NextLineEnd() const;
  // The line from begin to end, cut to maxLineBytes_; notes what was cut.
  std::string_view LineBetween(std::size_t begin, std::size_t end);

  ByteSource* source_ = nullptr;    // none for text in memory
  std::size_t blockSize_ = 0;
  std::size_t maxLineBytes_ = kMaxLineBytes;
  // When reading a source: a line's first bytes and a block, between two
  // margins of kLineMargin bytes.
  std::unique_ptr<char[]> buffer_;
  char* block_ = nullptr;           // buffer_'s bytes behind the first margin
  const char* data_ = nullptr;      // block_, or the text in memory
  std::size_t begin_ = 0;           // the current line's first byte
  std::size_t scanned_ = 0;         // bytes from begin_ on up to here hold no line end
  std::size_t end_ = 0;             // the bytes read so far end here
  bool textEnded_ = false;          // the source or the text (at a NUL) has ended
  bool afterCr_ = false;            // the last line ended with a CR: an LF next belongs to it
  std::size_t dropped_ = 0;         // bytes of the current line not kept in the buffer
  std::size_t cutBytes_ = 0;        // bytes of the last line not handed over
  std::size_t bytesAfterNul_ = 0;   // bytes that followed the NUL that ended the text
};

}  // namespace tobrin
