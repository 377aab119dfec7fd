#include "engine/list/srecord_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "engine/text/byte_search.h"

namespace tobrin {

namespace {

enum class Role { Ignored, Data, EndOfData };

struct RecordType {
  std::size_t addressBytes;
  Role role;
};

std::optional<RecordType> TypeOf(char digit) {
  switch (digit) {
    case '0': return RecordType{2, Role::Ignored};
    case '1': return RecordType{2, Role::Data};
    case '2': return RecordType{3, Role::Data};
    case '3': return RecordType{4, Role::Data};
    case '5': return RecordType{2, Role::Ignored};
    case '6': return RecordType{3, Role::Ignored};
    case '7': return RecordType{4, Role::EndOfData};
    case '8': return RecordType{3, Role::EndOfData};
    case '9': return RecordType{2, Role::EndOfData};
    default: return std::nullopt;
  }
}

// The value of every hex digit (either case); kNotHex for any other character.
constexpr std::uint8_t kNotHex = 0xFF;
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotHex);
  for (unsigned c = '0'; c <= '9'; ++c) values[c] = static_cast<std::uint8_t>(c - '0');
  for (unsigned c = 'A'; c <= 'F'; ++c) values[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (unsigned c = 'a'; c <= 'f'; ++c) values[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return values;
}();

unsigned HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The lines of a text in memory or of a source read a block at a time, split
// at every line end (CR LF, CR, LF); an empty last line is no line. Every
// byte is kept as it is, a NUL too. A line comes whole when it is held whole:
// always from memory, from a source up to kHeldLine bytes. A longer one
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

  explicit RecordLines(std::string_view text)
      : data_(text.data()), end_(text.size()), sourceEnded_(true) {}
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
  std::size_t BytesLeft() const { return source_ ? source_->BytesLeft() : end_; }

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

  ByteSource* source_ = nullptr;    // none for text in memory
  std::unique_ptr<char[]> buffer_;  // a line's first bytes and a block, when reading a source
  const char* data_ = nullptr;      // buffer_, or the text in memory
  std::size_t begin_ = 0;           // the next piece's first byte
  std::size_t end_ = 0;             // the bytes held end here
  bool sourceEnded_ = false;
  bool afterCr_ = false;  // the last line ended with a CR: an LF next belongs to it
  bool inLine_ = false;   // a piece that did not end its line was handed out
};

struct Record {
  Role role;
  std::uint32_t address;
  std::string_view data;  // into the RecordDigits' bytes
};

// A record's bytes: the count, the address, the data and the checksum.
using RecordBytes = std::array<char, 256>;

// Checks one line as a record and reads it, given in one piece or in
// several. Throws BadRecord.
class RecordDigits {
 public:
  // The line's first piece, which holds the whole line or at least its first
  // two characters.
  RecordDigits(std::string_view first, std::size_t lineNumber, RecordBytes& bytes)
      : lineNumber_(lineNumber), bytes_(bytes) {
    if (first.size() < 2 || first[0] != 'S' || first[1] < '0' || first[1] > '9') {
      throw Refuse("not an S-record");
    }
    typeDigit_ = first[1];
    const std::optional<RecordType> type = TypeOf(typeDigit_);
    if (!type) throw Refuse("unknown record type S" + std::string(1, typeDigit_));
    type_ = *type;
    column_ = 2;
    Add(first.substr(2));
  }

  // The hex digits of the next piece of the line.
  void Add(std::string_view digits) {
    std::size_t i = 0;
    if (high_ != kNotHex && !digits.empty()) {
      const unsigned low = HexValue(digits[0]);
      if (low == kNotHex) throw BadDigit(column_);
      Keep(high_ * 16 + low);
      high_ = kNotHex;
      i = 1;
    }
    for (; i + 1 < digits.size(); i += 2) {
      const unsigned high = HexValue(digits[i]);
      if (high == kNotHex) throw BadDigit(column_ + i);
      const unsigned low = HexValue(digits[i + 1]);
      if (low == kNotHex) throw BadDigit(column_ + i + 1);
      Keep(high * 16 + low);
    }
    if (i < digits.size()) {
      high_ = HexValue(digits[i]);
      if (high_ == kNotHex) throw BadDigit(column_ + i);
    }
    column_ += digits.size();
  }

  // Once the line has ended.
  Record Finish() {
    if (high_ != kNotHex) throw Refuse("odd number of hex digits");
    if (size_ == 0) throw Refuse("no byte count");
    const std::string_view bytes(bytes_.data(), std::min(size_, bytes_.size()));

    const auto count = static_cast<std::uint8_t>(bytes[0]);
    if (count != size_ - 1) {
      throw Refuse("byte count " + std::to_string(count) + " does not match the " +
                   std::to_string(size_ - 1) + " bytes that follow");
    }
    if (count < type_.addressBytes + 1) {
      throw Refuse("byte count " + std::to_string(count) + " is too small for an S" +
                   std::string(1, typeDigit_) + " record");
    }
    unsigned sum = 0;
    for (char b : bytes) sum += static_cast<std::uint8_t>(b);
    if (sum % 256 != 0xFF) throw Refuse("bad checksum");

    Record record{type_.role, 0, {}};
    for (std::size_t i = 1; i <= type_.addressBytes; ++i) {
      record.address = record.address << 8 | static_cast<std::uint8_t>(bytes[i]);
    }
    record.data = bytes.substr(1 + type_.addressBytes, count - type_.addressBytes - 1);
    return record;
  }

 private:
  BadRecord Refuse(std::string reason) const { return BadRecord{lineNumber_, std::move(reason)}; }
  // index: from 0 in the line.
  BadRecord BadDigit(std::size_t index) const {
    return Refuse("bad hex digit in column " + std::to_string(index + 1));
  }
  // More than a count of 255 can announce is a mismatch, found once the
  // digits are checked; only the first bytes need room.
  void Keep(unsigned byte) {
    if (size_ < bytes_.size()) bytes_[size_] = static_cast<char>(byte);
    ++size_;
  }

  std::size_t lineNumber_;
  RecordBytes& bytes_;
  char typeDigit_ = 0;
  RecordType type_{};
  std::size_t column_ = 0;    // the index in the line of the next piece's first digit
  unsigned high_ = kNotHex;   // the first digit of a pair the last piece ended in
  std::size_t size_ = 0;      // the bytes of the line so far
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
      throw BadRecord{lineNumber, "not an S-record"};  // it begins with a blank
    }
    if (file.endLine != 0) {
      ++file.linesAfterEnd;
      SkipRestOfLine(lines, *first);
      continue;
    }
    RecordDigits digits(first->text, lineNumber, buffer);
    for (RecordLines::Piece piece = *first; !piece.endsLine;) {
      piece = *lines.Next();
      digits.Add(piece.text);
    }
    const Record record = digits.Finish();
    if (record.role == Role::EndOfData) {
      file.endLine = lineNumber;
    } else if (record.role == Role::Data) {
      if (std::uint64_t{record.address} + record.data.size() > 0x100000000u) {
        throw BadRecord{lineNumber, "data runs past address 0xFFFFFFFF"};
      }
      if (const auto conflict = file.image.Place(record.address, record.data)) {
        throw BadRecord{lineNumber, "disagrees with an earlier record at " +
                                        HexAddress(conflict->address)};
      }
    }
  }
  return file;
}

}  // namespace

SRecordFile ReadSRecords(std::string_view text) {
  RecordLines lines(text);
  return ReadAll(lines);
}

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
