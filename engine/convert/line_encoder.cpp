#include "engine/convert/line_encoder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/convert/line_preparation.h"
#include "engine/convert/srecord_writer.h"
#include "engine/text/byte_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tobrin {

namespace {

using basic::NumberDigits;

bool Refused(const NumberDigits& number, const CpuTraits& cpu) {
  return number.Beyond31Bits() || number.lowBits > cpu.largestLineNumber;
}

// The line number at the start of line, which holds length bytes and is
// readable sixteen bytes on (basic::ReadNumberDigits). Most numbers have at
// most eight digits: found in one comparison of sixteen bytes, and read at
// once from a word of eight.
NumberDigits ReadLineNumberAt(const char* line, std::size_t length) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
  // Signed comparisons: a byte of 128 or more is below '0'.
  const auto digitBits = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8('0' - 1)),
                    _mm_cmplt_epi8(chunk, _mm_set1_epi8('9' + 1)))));
  const std::size_t digits =
      std::min<std::size_t>(static_cast<std::size_t>(std::countr_zero(~digitBits)), length);
  if (digits > 0 && digits <= 8) {
    NumberDigits number;
    number.length = digits;
    number.lowBits = detail::EightDigitsValue(line, digits);
    number.value = number.lowBits;
    return number;
  }
#endif
  return basic::ReadNumberDigits(std::string_view(line, length));
}

#if defined(__SSE2__)
// The sixteen bits of bits from bit at on.
unsigned SixteenBitsAt(const basic::StringBits& bits, std::size_t at) {
  const std::size_t word = at / 64;
  const std::size_t shift = at % 64;
  std::uint64_t found = bits[word] >> shift;
  if (shift > 48 && word + 1 < bits.size()) found |= bits[word + 1] << (64 - shift);
  return static_cast<unsigned>(found & 0xFFFF);
}
#endif

// Writes the line record of the stored text at stored, which has five bytes
// of room in front of it for the number and S, and sixteen readable bytes
// behind its NULs: its records are formed sixteen bytes at a time.
void WriteLineRecordOf(RunState& state, std::uint8_t* stored, std::size_t textLength,
                       const NumberDigits& number) {
  const std::size_t numberBytes = state.Cpu.numberBytes;
  const std::size_t storedLength = textLength % 2 == 0 ? textLength + 1 : textLength + 2;
  const bool refused = Refused(number, state.Cpu);
  // The number and S in front of the text: the number as four bytes
  // big-endian, of which a two-byte number is the last two; the buffer has
  // room for all four.
  const std::uint32_t n = number.lowBits;
  const std::uint8_t bigEndian[4] = {static_cast<std::uint8_t>(n >> 24),
                                     static_cast<std::uint8_t>(n >> 16),
                                     static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
  std::memcpy(stored - 5, bigEndian, 4);
  stored[-1] = refused ? 0 : static_cast<std::uint8_t>(storedLength);
  std::uint8_t* const head = stored - numberBytes - 1;
  stored[textLength] = 0;
  stored[storedLength - 1] = 0;
  const std::span<const std::uint8_t> record(head, numberBytes + 1 + storedLength);

  // Records of 16 bytes hold the line record: a first of the number, the
  // length byte and as much of the text as fills it, then the rest. Of a
  // refused line only the first is written, its length byte 0; its message
  // follows any address message of that record.
  if (refused) {
    WriteFirstRecordOf(state, record);
    state.ShowMessage(kLineNumberMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  } else {
    state.LineStored = WriteLineRecord(state, record, true);
  }
}

}  // namespace

void ConvertPreparedLine(RunState& state, PreparedLineBuffer& buffer, std::size_t length) {
  state.LineStored = state.TabsAsBlanks = false;
  state.TabsInStrings = 0;
  char* const line = buffer.Line();
  length = std::min(length, kMaxPreparedLine);
  if (length == 0 || !basic::IsDigit(line[0])) return;
  const NumberDigits number = ReadLineNumberAt(line, length);
  std::size_t at = number.length;
  // For the messages, and the run's checks: the number as written, when it fits.
  if (number.Beyond32Bits()) {
    state.Place.lineNumber.reset();
  } else {
    state.Place.lineNumber = number.lowBits;
  }
#if defined(__SSE2__)
  {
    // Most lines: a blank or two, found in one comparison of sixteen bytes.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(chunk, _mm_setzero_si128()), _mm_cmplt_epi8(chunk, _mm_set1_epi8(33)))));
    at = std::min(at + static_cast<std::size_t>(std::countr_zero(~blanks)), length);
  }
#endif
  at = basic::BlanksEnd(std::string_view(line, length), at);
  auto* const stored = reinterpret_cast<std::uint8_t*>(line + at);
  const std::size_t size = length - at;
  if (size == 0) return;

  // The text ends in front of a Ctrl-Z, so the record stays consistent:
  // found in the same pass that finds the tabs, which become blanks, in
  // place (basic::StoreText); most lines hold neither, as their
  // preparation found.
  std::size_t textLength = size;
  bool endsAtCtrlZ = false;
#if defined(__SSE2__)
  for (std::size_t from = 0; buffer.mayHoldTabOrEnd && from < size; from += 16) {
    auto* const chunk = reinterpret_cast<__m128i*>(stored + from);
    // The buffer goes on behind the text: only its own bytes count.
    const unsigned own = size - from >= 16 ? 0xFFFFu : (1u << (size - from)) - 1;
    const __m128i bytes = _mm_loadu_si128(chunk);
    const __m128i tabMask = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
    unsigned tabs = static_cast<unsigned>(_mm_movemask_epi8(tabMask)) & own;
    const auto ends = static_cast<unsigned>(
                          _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(basic::kCtrlZ)))) &
                      own;
    if (ends != 0) tabs &= (1u << std::countr_zero(ends)) - 1;
    if (tabs != 0) {
      // Tabs behind a Ctrl-Z or the text become blanks too, but are never stored.
      _mm_storeu_si128(chunk, _mm_or_si128(_mm_andnot_si128(tabMask, bytes),
                                           _mm_and_si128(tabMask, _mm_set1_epi8(' '))));
      state.TabsAsBlanks = true;
      state.TabsInStrings += static_cast<std::size_t>(
          std::popcount(tabs & SixteenBitsAt(buffer.strings, at + from)));
    }
    if (ends != 0) {
      textLength = from + static_cast<std::size_t>(std::countr_zero(ends));
      endsAtCtrlZ = true;
      break;
    }
  }
#else
  if (buffer.mayHoldTabOrEnd) {
    const basic::StoredText text =
        basic::StoreText(reinterpret_cast<char*>(stored), size, [&](std::size_t i) {
          return basic::InString(buffer.strings, at + i);
        });
    textLength = text.length;
    endsAtCtrlZ = text.endsAtCtrlZ;
    state.TabsAsBlanks = text.tabs != 0;
    state.TabsInStrings = text.tabsInStrings;
  }
#endif
  state.TextStart = at;
  state.StoredEnd = at + textLength;
  if (textLength == 0) return;
  WriteLineRecordOf(state, stored, textLength, number);
  if (endsAtCtrlZ) state.AbortRun = state.TextEnded = true;
}

#if defined(__SSE2__)
bool TryConvertShortLine(RunState& state, std::string_view line) {
  const std::size_t size = line.size();
  if (size == 0 || size > kShortLineBytes) return false;
  const char* const bytes = line.data();
  const auto bitsOf = [](__m128i found) {
    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found))};
  };
  // Signed comparisons: a byte of 128 or more is below every low here.
  const auto between = [](__m128i chunk, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(chunk, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  // The bytes behind the line are not its own.
  const std::uint64_t own = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;

  // A number of one to eight digits and its blanks, within the first sixteen
  // bytes, and a text behind them.
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const std::uint64_t digits = bitsOf(between(first, '0', '9')) & own;
  const auto numberDigits = static_cast<std::size_t>(std::countr_zero(~digits));
  if (numberDigits == 0 || numberDigits > 8) return false;
  const std::uint64_t blanks = bitsOf(between(first, 1, 32)) & own;
  const std::size_t at =
      numberDigits + static_cast<std::size_t>(std::countr_zero(~(blanks >> numberDigits)));
  if (at >= size || at >= 16) return false;

  // Per byte of the line, a bit of each kind, as NormalizeLine finds them.
  // And where a keyword may begin, for the references the run reads.
  std::uint64_t quotes = 0, apostrophes = 0, highs = 0, smalls = 0, tabsOrEnds = 0, starts = 0;
  for (std::size_t c = 0; 16 * c < size; ++c) {
    const __m128i chunk =
        c == 0 ? first : _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * c));
    const unsigned shift = 16 * static_cast<unsigned>(c);
    starts |= std::uint64_t{detail::KeywordStarts(
                  chunk, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * c + 1)))}
              << shift;
    quotes |= bitsOf(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'))) << shift;
    apostrophes |= bitsOf(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\''))) << shift;
    highs |= bitsOf(chunk) << shift;
    smalls |= bitsOf(between(chunk, 'a', 'z')) << shift;
    tabsOrEnds |= bitsOf(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')),
                                      _mm_cmpeq_epi8(chunk, _mm_set1_epi8(basic::kCtrlZ))))
                  << shift;
  }
  const std::uint64_t strings = detail::PrefixParity(quotes & own);

  // The text ends in front of a comment, unless that leaves none. A line
  // with an R might hold a REM statement, which its checks look into.
  std::size_t cut = size;
  if (const std::uint64_t comments = apostrophes & own & ~strings) {
    cut = static_cast<std::size_t>(std::countr_zero(comments));
    if (cut <= at || FindEither(line.substr(0, cut), 0, 'R', 'r') < cut) return false;
  }
  const std::uint64_t beforeCut = cut == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << cut) - 1;
  const std::uint64_t text = beforeCut & ~((std::uint64_t{1} << at) - 1);
  // Tabs are stored as blanks; a Ctrl-Z, which ends the text, is left to
  // the line-by-line path, and so are tabs in front of a comment.
  const bool textTabs = (tabsOrEnds & text) != 0;
  if (textTabs && (cut < size || std::string_view(bytes + at, cut - at).find(basic::kCtrlZ) !=
                                     std::string_view::npos)) {
    return false;
  }
  const std::uint32_t number = detail::EightDigitsValue(bytes, numberDigits);
  if (number > state.Cpu.largestLineNumber) return false;
  const std::size_t textLength = cut - at;
  const std::size_t storedLength = textLength % 2 == 0 ? textLength + 1 : textLength + 2;
  const std::size_t headBytes = state.Cpu.numberBytes + 1;
  const std::size_t recordSize = headBytes + storedLength;
  if (!detail::AllRecordsAccepted(state, recordSize)) return false;

  // Small letters outside strings are raised, but not the trail byte of a
  // double-byte character.
  std::uint64_t raise = smalls & beforeCut & ~strings;
  if (const std::uint64_t outside = highs & beforeCut & ~strings; raise != 0 && outside != 0) {
    std::uint64_t kept = 0;
    detail::MarkTrailBytes(bytes, static_cast<std::size_t>(std::countr_zero(outside)), cut, &kept);
    raise &= ~kept;
  }

  // The line record: the number big-endian and the length byte in front of
  // the text, where the number and blanks lie in the line, and NULs behind
  // it. Its byte i is the line's byte i + from, read where the line lies.
  const std::uint32_t bigEndian = (number >> 24) | ((number >> 8) & 0xFF00u) |
                                  ((number << 8) & 0xFF0000u) | (number << 24);
  const std::uint64_t head =
      (std::uint64_t{bigEndian} >> (8 * (4 - state.Cpu.numberBytes))) |
      (std::uint64_t{storedLength} << (8 * state.Cpu.numberBytes));
  const __m128i headChunk = _mm_cvtsi64_si128(static_cast<long long>(head));
  const __m128i headPlace =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytesMasks + 16 - headBytes));
  const auto from = static_cast<std::ptrdiff_t>(at) - static_cast<std::ptrdiff_t>(headBytes);
  const std::size_t textEnd = headBytes + textLength;
  detail::WriteAcceptedRecords(state, recordSize, [&](std::size_t first) {
    const std::ptrdiff_t start = from + static_cast<std::ptrdiff_t>(first);
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start));
    if (raise != 0) {
      const std::uint64_t bits =
          start < 0 ? raise << -start : (start < 64 ? raise >> start : 0);
      chunk = _mm_sub_epi8(chunk, _mm_and_si128(detail::ByteMaskOf(static_cast<unsigned>(bits)),
                                                _mm_set1_epi8(0x20)));
    }
    if (textTabs) {
      // Only the text's own tabs are left: the rest of the line's bytes here
      // are the head's place, or behind the text.
      const __m128i tab = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'));
      chunk = _mm_or_si128(_mm_andnot_si128(tab, chunk), _mm_and_si128(tab, _mm_set1_epi8(' ')));
    }
    const std::size_t textHere = textEnd > first ? std::min<std::size_t>(textEnd - first, 16) : 0;
    chunk = _mm_and_si128(
        chunk, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytesMasks + 16 - textHere)));
    if (first == 0) chunk = _mm_or_si128(_mm_andnot_si128(headPlace, chunk), headChunk);
    return chunk;
  });
  state.Place.lineNumber = number;
  state.LineStored = true;
  state.TabsAsBlanks = textTabs;
  // A taken line's text holds no Ctrl-Z: its tabs are those bits.
  state.TabsInStrings =
      textTabs ? static_cast<std::size_t>(std::popcount(tabsOrEnds & text & strings)) : 0;
  state.TextStart = at;
  state.StoredEnd = cut;
  state.ShortLine = {starts & text & ~strings, strings, highs & beforeCut, cut, at};
  return true;
}
#else
bool TryConvertShortLine(RunState&, std::string_view) { return false; }
#endif

void ConvertLine(RunState& state, std::string_view text, bool final) {
  PreparedLineBuffer buffer;
  if (final) {
    // The end record: line 0, a stored text of one NUL.
    state.LineStored = state.TabsAsBlanks = false;
    state.TabsInStrings = 0;
    WriteLineRecordOf(state, reinterpret_cast<std::uint8_t*>(buffer.Line()), 0, NumberDigits{});
    WriteTermination(state);
    return;
  }
  text = text.substr(0, kMaxPreparedLine);
  if (!text.empty()) std::memcpy(buffer.Line(), text.data(), text.size());
  ConvertPreparedLine(state, buffer, text.size());
}

}  // namespace tobrin
