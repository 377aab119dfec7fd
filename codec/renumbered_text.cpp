#include "codec/renumbered_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/text/program_text_reader.h"

namespace tobrin::codec {

namespace {

// The conversion reads a row up to its first bytes.
constexpr std::size_t kReadLineBytes = ProgramTextReader::kMaxLineBytes;

bool IsBreak(std::uint32_t unit) { return unit == '\r' || unit == '\n'; }

// Calls row(from, to) for each row of units, up to the first NUL unit (the
// text's end for the conversion), without its line break.
template <class Unit, class Row>
void ForEachSpan(std::basic_string_view<Unit> text, Row row) {
  const std::size_t end = std::min(text.find(Unit{0}), text.size());
  for (std::size_t at = 0; at < end;) {
    std::size_t stop = at;
    while (stop < end && !IsBreak(text[stop])) ++stop;
    row(at, stop);
    if (stop == end) break;
    at = stop + (text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n' ? 2 : 1);
  }
}

// A row as the conversion reads it: its code page 932 bytes, and for each
// the unit of the row it came from, through the codec's own decoding and
// encoding (a broken UTF-8 sequence reads as one U+FFFD, and so as one
// "?", as it does for a run). The storage is used again from row to row.
class RowReading {
 public:
  // A row of code page 932 bytes is its own reading.
  std::string_view Of(std::string_view row, TextEncoding encoding) {
    if (encoding == TextEncoding::ShiftJis || IsAscii(row)) {
      ascii_ = true;
      return row.substr(0, kReadLineBytes);
    }
    ascii_ = false;
    characters_ = DecodeUtf8(row, false);
    return Encoded();
  }
  std::string_view Of(std::u16string_view row) {
    ascii_ = false;
    characters_.assign(row);
    return Encoded();
  }

  // The unit of the row that the reading's byte at came from; for UTF-8, of
  // the characters decoded from it.
  std::size_t UnitOf(std::size_t at) const { return ascii_ ? at : unitOf_[at]; }
  // Where the character at unit `at` of the characters decoded stands in
  // the UTF-8 row: a digit is ASCII, and every ASCII byte of a row is one
  // character of its decoding, in the same order.
  static std::size_t ByteOfAscii(std::string_view row, std::u16string_view characters, std::size_t at) {
    const auto before = static_cast<std::size_t>(
        std::count_if(characters.begin(), characters.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char16_t unit) { return unit < 0x80; }));
    std::size_t seen = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (static_cast<unsigned char>(row[i]) < 0x80 && seen++ == before) return i;
    }
    return row.size();
  }
  bool Ascii() const { return ascii_; }
  std::u16string_view Characters() const { return characters_; }

 private:
  template <class Unit>
  static bool IsAscii(std::basic_string_view<Unit> row) {
    return std::all_of(row.begin(), row.end(), [](Unit unit) { return static_cast<std::uint32_t>(unit) < 0x80; });
  }
  std::string_view Encoded() {
    bytes_ = EncodeShiftJis(characters_, unitOf_);
    return std::string_view(bytes_).substr(0, kReadLineBytes);
  }

  bool ascii_ = true;
  std::u16string characters_;
  std::string bytes_;
  std::vector<std::uint32_t> unitOf_;
};

// The rows of a text of units (bytes of Shift_JIS or UTF-8, or UTF-16
// units) as renumbering reads them.
template <class Unit>
class TextRows : public RenumberRows {
 public:
  TextRows(std::basic_string_view<Unit> text, TextEncoding encoding) : text_(text), encoding_(encoding) {}

  void ForEachRow(const std::function<void(std::string_view)>& row) const override {
    ForEachSpan(text_, [&](std::size_t from, std::size_t to) { row(Read(from, to)); });
  }

  // The text with the changes made: only their digits are written anew,
  // in the text's own units.
  std::basic_string<Unit> Changed(const std::vector<DigitsChange>& changes) const {
    std::basic_string<Unit> changed;
    changed.reserve(text_.size() + text_.size() / 8);
    std::size_t copied = 0;
    std::size_t row = 0;
    auto change = changes.begin();
    ForEachSpan(text_, [&](std::size_t from, std::size_t to) {
      ++row;
      if (change == changes.end() || change->row != row) return;
      Read(from, to);
      for (; change != changes.end() && change->row == row; ++change) {
        const std::size_t at = from + UnitOf(from, to, change->at);
        changed.append(text_, copied, at - copied);
        for (const char digit : change->Digits()) changed.push_back(static_cast<Unit>(digit));
        copied = at + change->length;
      }
    });
    changed.append(text_, copied);
    return changed;
  }

 private:
  std::string_view Read(std::size_t from, std::size_t to) const {
    const std::basic_string_view<Unit> units = text_.substr(from, to - from);
    if constexpr (sizeof(Unit) == 1) {
      return reading_.Of(units, encoding_);
    } else {
      return reading_.Of(units);
    }
  }
  // The unit of the row [from, to) that byte at of its reading came from.
  std::size_t UnitOf(std::size_t from, std::size_t to, std::size_t at) const {
    const std::size_t unit = reading_.UnitOf(at);
    if constexpr (sizeof(Unit) == 1) {
      if (!reading_.Ascii()) return RowReading::ByteOfAscii(text_.substr(from, to - from), reading_.Characters(), unit);
    }
    return unit;
  }

  std::basic_string_view<Unit> text_;
  TextEncoding encoding_;
  mutable RowReading reading_;
};

}  // namespace

RenumberedText RenumberText(std::string_view bytes, std::optional<TextEncoding> forced,
                            const RenumberSettings& settings, const MessageSink& quoting) {
  RenumberedText result;
  if (!forced) {
    result.encoding = DetectEncoding(bytes);
  } else if (IsUtf16(*forced)) {
    result.encoding = Utf16ByMark(bytes).value_or(*forced);
  } else {
    result.encoding = *forced;
  }
  if (!IsUtf16(result.encoding)) {
    // A byte order mark is three bytes of no number: kept as they are.
    const std::size_t mark = result.encoding == TextEncoding::Utf8 && bytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
    const TextRows<char> rows(bytes.substr(mark), result.encoding);
    result.renumbering = Renumber(rows, settings, quoting);
    if (result.renumbering.refused || result.renumbering.changes.empty()) {
      result.bytes.assign(bytes);
    } else {
      result.bytes.assign(bytes.substr(0, mark)).append(rows.Changed(result.renumbering.changes));
    }
    return result;
  }
  // UTF-16: its units as they are, surrogates alone included, in the byte
  // order read; an odd last byte stays behind them.
  const std::size_t mark = Utf16ByMark(bytes) ? 2 : 0;
  const std::string_view body = bytes.substr(mark);
  std::u16string units = Utf16Units(body.substr(0, body.size() / 2 * 2), result.encoding);
  result.renumbering = RenumberUtf16(units, settings, quoting);
  result.bytes.assign(bytes.substr(0, mark));
  result.bytes += EncodeUtf16(units, result.encoding);
  if (body.size() % 2 != 0) result.bytes.push_back(bytes.back());
  return result;
}

Renumbering RenumberUtf16(std::u16string& text, const RenumberSettings& settings, const MessageSink& quoting) {
  const TextRows<char16_t> rows(text, TextEncoding::Utf16Le);
  Renumbering renumbering = Renumber(rows, settings, quoting);
  if (!renumbering.refused && !renumbering.changes.empty()) text = rows.Changed(renumbering.changes);
  return renumbering;
}

}  // namespace tobrin::codec
