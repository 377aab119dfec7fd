#include "codec/renumbered_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tobrin::codec {

namespace {

// The conversion reads a row up to its first 4096 bytes.
constexpr std::size_t kReadLineBytes = 4096;

// A row's code page 932 bytes, and for each the unit of the row it came
// from (none where the bytes are the units). Of a row only the first 4096
// bytes are read, which come from its first 16384 units at most.
struct Shadow {
  std::string bytes;
  std::vector<std::uint16_t> unitOf;
};

void AddCharacter(Shadow& shadow, std::u16string_view character, std::size_t unit) {
  const std::string encoded = EncodeShiftJis(character);
  for (const char byte : encoded) {
    shadow.bytes.push_back(byte);
    shadow.unitOf.push_back(static_cast<std::uint16_t>(unit));
  }
}

void Utf8Shadow(std::string_view row, Shadow& shadow) {
  for (std::size_t at = 0; at < row.size() && shadow.bytes.size() < kReadLineBytes;) {
    const auto lead = static_cast<unsigned char>(row[at]);
    if (lead < 0x80) {
      shadow.bytes.push_back(static_cast<char>(lead));
      shadow.unitOf.push_back(static_cast<std::uint16_t>(at));
      ++at;
      continue;
    }
    // A whole sequence is one character; anything else one byte of no
    // character, which reads as U+FFFD, written as "?".
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    const std::string_view sequence = row.substr(at, length);
    if (length == 0 || sequence.size() < length || !IsValidUtf8(sequence)) {
      AddCharacter(shadow, u"\uFFFD", at);
      ++at;
      continue;
    }
    AddCharacter(shadow, DecodeUtf8(sequence, false), at);
    at += length;
  }
}

void Utf16Shadow(std::u16string_view row, Shadow& shadow) {
  for (std::size_t at = 0; at < row.size() && shadow.bytes.size() < kReadLineBytes;) {
    const char16_t unit = row[at];
    if (unit < 0x80) {
      shadow.bytes.push_back(static_cast<char>(unit));
      shadow.unitOf.push_back(static_cast<std::uint16_t>(at));
      ++at;
      continue;
    }
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && at + 1 < row.size() && row[at + 1] >= 0xDC00 &&
                      row[at + 1] <= 0xDFFF;
    const bool lone = !pair && unit >= 0xD800 && unit <= 0xDFFF;
    AddCharacter(shadow, lone ? std::u16string_view(u"\uFFFD") : row.substr(at, pair ? 2 : 1), at);
    at += pair ? 2 : 1;
  }
}

template <class Unit>
bool IsAscii(std::basic_string_view<Unit> row) {
  return std::all_of(row.begin(), row.end(), [](Unit unit) { return static_cast<std::uint32_t>(unit) < 0x80; });
}

bool IsBreak(std::uint32_t unit) { return unit == '\r' || unit == '\n'; }

// Renumbers text, up to its first NUL unit, in place of its units. shadowOf
// gives a row's code page 932 bytes: the row itself where it is its own
// shadow, else those it fills shadow with.
template <class Text, class ShadowOf>
Renumbering RenumberUnits(Text& text, const RenumberSettings& settings, const MessageSink& quoting,
                          ShadowOf shadowOf) {
  using Unit = typename Text::value_type;
  const std::size_t end = std::min(text.find(Unit{0}), text.size());
  // The rows' spans, each without its line break.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (std::size_t at = 0; at < end;) {
    std::size_t stop = at;
    while (stop < end && !IsBreak(text[stop])) ++stop;
    spans.emplace_back(at, stop);
    if (stop == end) break;
    at = stop + (text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n' ? 2 : 1);
  }
  // A row that is its own shadow (Shift_JIS, or ASCII alone) keeps none:
  // most rows, which then cost no copy.
  std::vector<Shadow> shadows(spans.size());
  std::vector<std::string_view> lines;
  lines.reserve(spans.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const auto row = std::basic_string_view<Unit>(text).substr(spans[i].first, spans[i].second - spans[i].first);
    lines.push_back(shadowOf(row, shadows[i]));
  }
  Renumbering renumbering = Renumber(lines, settings, quoting);
  if (renumbering.refused || renumbering.changes.empty()) return renumbering;

  Text renumbered;
  renumbered.reserve(text.size() + text.size() / 8);
  std::size_t copied = 0;
  for (const DigitsChange& change : renumbering.changes) {
    const Shadow& shadow = shadows[change.row - 1];
    const std::size_t at = spans[change.row - 1].first +
                           (shadow.unitOf.empty() ? change.at : std::size_t{shadow.unitOf[change.at]});
    renumbered.append(text, copied, at - copied);
    for (const char digit : change.digits) renumbered.push_back(static_cast<Unit>(digit));
    copied = at + change.length;
  }
  renumbered.append(text, copied, std::basic_string<Unit>::npos);
  text = std::move(renumbered);
  return renumbering;
}

Renumbering RenumberBytes(std::string& text, TextEncoding encoding, const RenumberSettings& settings,
                          const MessageSink& quoting) {
  if (encoding == TextEncoding::Utf8) {
    return RenumberUnits(text, settings, quoting, [](std::string_view row, Shadow& shadow) {
      if (IsAscii(row)) return row.substr(0, kReadLineBytes);
      Utf8Shadow(row, shadow);
      return std::string_view(shadow.bytes);
    });
  }
  return RenumberUnits(text, settings, quoting,
                       [](std::string_view row, Shadow&) { return row.substr(0, kReadLineBytes); });
}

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
    std::string text(bytes.substr(mark));
    result.renumbering = RenumberBytes(text, result.encoding, settings, quoting);
    result.bytes.assign(bytes.substr(0, mark)).append(text);
    return result;
  }
  // UTF-16: its units as they are, surrogates alone included, in the byte
  // order read; an odd last byte stays behind them.
  const bool big = result.encoding == TextEncoding::Utf16Be;
  const std::size_t mark = Utf16ByMark(bytes) ? 2 : 0;
  std::u16string units;
  units.reserve((bytes.size() - mark) / 2);
  for (std::size_t at = mark; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    units.push_back(static_cast<char16_t>(big ? first << 8 | second : second << 8 | first));
  }
  result.renumbering = RenumberUtf16(units, settings, quoting);
  result.bytes.assign(bytes.substr(0, mark));
  result.bytes.reserve(mark + units.size() * 2 + 1);
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    result.bytes.push_back(big ? high : low);
    result.bytes.push_back(big ? low : high);
  }
  if ((bytes.size() - mark) % 2 != 0) result.bytes.push_back(bytes.back());
  return result;
}

Renumbering RenumberUtf16(std::u16string& text, const RenumberSettings& settings, const MessageSink& quoting) {
  return RenumberUnits(text, settings, quoting, [](std::u16string_view row, Shadow& shadow) {
    Utf16Shadow(row, shadow);
    if (IsAscii(row)) shadow.unitOf = {};  // its units are its bytes
    return std::string_view(shadow.bytes);
  });
}

}  // namespace tobrin::codec
