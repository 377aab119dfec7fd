#include "engine/list/srecord_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/srecord/record_check.h"
#include "engine/text/byte_search.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The lines of a source read a block at a time, split at every line end
// (CR LF, CR, LF); an empty last line is no line. Every byte is kept as it
// is, a NUL too. A line of up to kHeldLine bytes comes whole; a longer one
// comes in pieces, the first at least kHeldLine bytes long; longer than any
// record, it is always refused, but only once all of it has been seen.
class RecordLines {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  static constexpr std::size_t kHeldLine = 1024;  // a record has at most 514 characters

  struct Piece {
    std::string_view text;
    bool endsLine;
  };

  explicit RecordLines(ByteSource& source)
      : source_(&source), buffer_(new char[kHeldLine + kBlockSize]), data_(buffer_.get()) {}

  // The next piece: the first of a line, or of the rest of the line whose
  // last piece did not end it. Nothing after the last line. The view stays
  // valid until the next call. Throws what the source throws.
  std::optional<Piece> Next() {
    for (;;) {
      if (afterCr_ && begin_ < end_) {
        if (data_[begin_] == '\n') ++begin_;  // the LF of a CR LF
        afterCr_ = false;
      }
      if (begin_ < end_ || sourceEnded_) {
        const std::string_view held(data_ + begin_, end_ - begin_);
        const std::size_t lineEnd = FindEither(held, 0, '\r', '\n');
        if (lineEnd < held.size()) {
          afterCr_ = held[lineEnd] == '\r';
          begin_ += lineEnd + 1;
          inLine_ = false;
          return Piece{held.substr(0, lineEnd), true};
        }
        if (sourceEnded_) {
          if (held.empty() && !inLine_) return std::nullopt;
          begin_ = end_;
          inLine_ = false;
          return Piece{held, true};
        }
        if (inLine_ || held.size() >= kHeldLine) {
          begin_ = end_;
          inLine_ = true;
          return Piece{held, false};
        }
      }
      ReadMore();
    }
  }

  // Reads the source to its end. Throws what the source throws.
  void Drain() {
    while (!sourceEnded_) {
      begin_ = end_ = 0;
      ReadMore();
    }
  }

  // How many bytes are still to come, where the source knows.
  std::size_t BytesLeft() const { return source_->BytesLeft(); }

 private:
  // Keeps the unfinished line (shorter than kHeldLine) and reads more behind it.
  void ReadMore() {
    const std::size_t kept = end_ - begin_;
    std::memmove(buffer_.get(), data_ + begin_, kept);
    begin_ = 0;
    end_ = kept;
    const std::size_t count = source_->Read(buffer_.get() + end_, kHeldLine + kBlockSize - end_);
    if (count == 0) sourceEnded_ = true;
    end_ += count;
  }

  ByteSource* source_;
  std::unique_ptr<char[]> buffer_;  // a line's first bytes and a block
  const char* data_ = nullptr;      // buffer_
  std::size_t begin_ = 0;           // the next piece's first byte
  std::size_t end_ = 0;             // the bytes held end here
  bool sourceEnded_ = false;
  bool afterCr_ = false;  // the last line ended with a CR: an LF next belongs to it
  bool inLine_ = false;   // a piece that did not end its line was handed out
};

// Whether the rest of a line that began with a blank piece is blank too.
// Reads the line to its end.
bool RestIsBlank(RecordLines& lines, RecordLines::Piece piece) {
  bool blank = true;
  while (!piece.endsLine) {
    piece = *lines.Next();
    blank = blank && IsBlankLine(piece.text);
  }
  return blank;
}

void SkipRestOfLine(RecordLines& lines, RecordLines::Piece piece) {
  while (!piece.endsLine) piece = *lines.Next();
}

SRecordFile ReadAll(RecordLines& lines) {
  SRecordFile file;
  // Every data byte takes two digits of text: the image is never larger.
  file.image.Reserve(lines.BytesLeft() / 2);
  RecordBytes buffer;
  std::size_t lineNumber = 0;
  while (const std::optional<RecordLines::Piece> first = lines.Next()) {
    ++lineNumber;
    if (IsBlankLine(first->text)) {
      // A longer line of blanks comes in pieces: blank only if all of them are.
      if (first->endsLine || RestIsBlank(lines, *first)) continue;
      if (file.endLine != 0) {
        ++file.linesAfterEnd;
        continue;
      }
      throw BadRecord{lineNumber, i18n::Translate("not an S-record")};  // it begins with a blank
    }
    if (file.endLine != 0) {
      ++file.linesAfterEnd;
      SkipRestOfLine(lines, *first);
      continue;
    }
    RecordLineParser parser(first->text, lineNumber, buffer);
    for (RecordLines::Piece piece = *first; !piece.endsLine;) {
      piece = *lines.Next();
      parser.Add(piece.text);
    }
    const Record record = parser.Finish();
    if (record.role == RecordRole::EndOfData) {
      file.endLine = lineNumber;
    } else if (record.role == RecordRole::Data) {
      if (std::uint64_t{record.address} + record.data.size() > 0x100000000u) {
        throw BadRecord{lineNumber, i18n::Translate("data runs past address 0xFFFFFFFF")};
      }
      if (const auto conflict = file.image.Place(record.address, record.data)) {
        throw BadRecord{lineNumber, Format(i18n::Translate("data conflicts with an earlier record at %s"),
                                           {HexAddress(conflict->address)})};
      }
    }
  }
  return file;
}

}  // namespace

SRecordFile ReadSRecords(ByteSource& source) {
  RecordLines lines(source);
  try {
    return ReadAll(lines);
  } catch (const BadRecord&) {
    lines.Drain();
    throw;
  }
}

}  // namespace tobrin
