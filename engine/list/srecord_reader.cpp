#include "engine/list/srecord_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/srecord/hex_digits.h"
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

// The bytes of hex digits (an even count, two for each byte) at out, sixteen
// digits at once where SSE2 is; returns the sum of the bytes, or nothing when
// a character is no hex digit.
std::optional<unsigned> HexBytes(std::string_view digits, char* out) {
  std::size_t i = 0;
  unsigned sum = 0;
#if defined(__SSE2__)
  if (digits.size() >= 16) {
    unsigned bad = 0;
    __m128i sums = _mm_setzero_si128();
    // The bytes of sixteen digits from at on, but for the first skip of them.
    const auto block = [&](std::size_t at, std::size_t skip) {
      const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits.data() + at));
      // Below 10 after '0' is taken away: a digit; below 6 after 'a' is
      // taken from the small letter: a letter. Bytes wrap, so nothing else is.
      const __m128i digit = _mm_sub_epi8(text, _mm_set1_epi8('0'));
      const __m128i letter =
          _mm_sub_epi8(_mm_or_si128(text, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
      const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
      const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
      bad |= ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter))) & 0xFFFFu;
      const __m128i value = _mm_or_si128(
          _mm_and_si128(isDigit, digit), _mm_and_si128(isLetter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
      // A pair is one 16-bit lane, its first digit in the low byte.
      const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0xFF)), 4),
                                         _mm_srli_epi16(value, 8));
      const __m128i bytes = _mm_packus_epi16(pairs, _mm_setzero_si128());
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at / 2), bytes);
      // Ones from byte skip on (the upper half of bytes is zero).
      static constexpr std::uint8_t kFrom[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
      const __m128i counted = _mm_and_si128(
          bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFrom + 8 - skip)));
      sums = _mm_add_epi64(sums, _mm_sad_epu8(counted, _mm_setzero_si128()));
    };
    for (; i + 16 <= digits.size(); i += 16) block(i, 0);
    // The last digits: the last sixteen, without the bytes already counted.
    if (i < digits.size()) block(digits.size() - 16, (i - (digits.size() - 16)) / 2);
    if (bad != 0) return std::nullopt;
    return static_cast<unsigned>(_mm_cvtsi128_si32(sums));
  }
#endif
  for (; i + 1 < digits.size(); i += 2) {
    const unsigned high = HexValue(digits[i]);
    const unsigned low = HexValue(digits[i + 1]);
    if ((high | low) > 0xF) return std::nullopt;
    out[i / 2] = static_cast<char>(high << 4 | low);
    sum += high << 4 | low;
  }
  return sum;
}

// A whole line that is a good S1, S2 or S3 record, read at once. Nothing for
// any other line, bad or not, which RecordLineParser then reads or refuses
// with its reason: this only saves it the work on the lines of nearly every
// file.
std::optional<Record> ReadDataRecord(std::string_view line, RecordBytes& bytes) {
  if (line.size() < 2 || line[0] != 'S' || line[1] < '1' || line[1] > '3') return std::nullopt;
  const std::size_t addressBytes = static_cast<std::size_t>(line[1] - '0') + 1;
  const std::string_view digits = line.substr(2);
  if (digits.size() % 2 != 0 || digits.size() > 2 * bytes.size()) return std::nullopt;
  const std::size_t size = digits.size() / 2;
  const std::optional<unsigned> sum = HexBytes(digits, bytes.data());
  if (!sum || size == 0 || *sum % 256 != 0xFF) return std::nullopt;
  const auto count = static_cast<std::uint8_t>(bytes[0]);
  if (count != size - 1 || count < addressBytes + 1) return std::nullopt;
  Record record{RecordRole::Data, 0, {}};
  for (std::size_t i = 1; i <= addressBytes; ++i) {
    record.address = record.address << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  record.data = std::string_view(bytes.data() + 1 + addressBytes, count - addressBytes - 1);
  return record;
}

void PlaceData(SRecordFile& file, const Record& record, std::size_t lineNumber) {
  if (std::uint64_t{record.address} + record.data.size() > 0x100000000u) {
    throw BadRecord{lineNumber, i18n::Translate("data runs past address 0xFFFFFFFF")};
  }
  if (const auto conflict = file.image.Place(record.address, record.data)) {
    throw BadRecord{lineNumber, Format(i18n::Translate("data conflicts with an earlier record at %s"),
                                       {HexAddress(conflict->address)})};
  }
}

SRecordFile ReadAll(RecordLines& lines) {
  SRecordFile file;
  // Every data byte takes two digits of text: the image is never larger.
  file.image.Reserve(lines.BytesLeft() / 2);
  RecordBytes buffer;
  std::size_t lineNumber = 0;
  while (const std::optional<RecordLines::Piece> first = lines.Next()) {
    ++lineNumber;
    if (file.endLine == 0 && first->endsLine) {
      if (const std::optional<Record> record = ReadDataRecord(first->text, buffer)) {
        PlaceData(file, *record, lineNumber);
        continue;
      }
    }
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
      PlaceData(file, record, lineNumber);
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
