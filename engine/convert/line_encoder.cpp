#include "engine/convert/line_encoder.h"

#include <algorithm>
#include <array>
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

constexpr char kEndOfFile = 26;  // Ctrl-Z: the interpreter would stop reading here
// Above this a line number is refused under every CPU type.
constexpr std::uint64_t kLargestLineNumber = 2147483647;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct LineNumber {
  std::uint32_t lowBits = 0;  // the exact number modulo 2^32
  bool tooLarge = false;      // above 2147483647
  bool beyond32Bits = false;  // above 4294967295: lowBits is not the number written
};

// Reads the digits at the start of text and removes them from it.
LineNumber TakeLineNumber(std::string_view& text) {
  LineNumber number;
  // The common case: at most nine digits, below 10^9, neither too large nor wrapping.
  std::size_t digits = 0;
  const std::size_t most = std::min<std::size_t>(text.size(), 9);
  for (; digits < most; ++digits) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[digits]) - '0');
    if (digit > 9) break;
    number.lowBits = number.lowBits * 10u + digit;
  }
  if (digits == text.size() || !IsDigit(text[digits])) {
    text.remove_prefix(digits);
    return number;
  }
  number.lowBits = 0;
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<std::uint32_t>(text[i] - '0');
    number.lowBits = number.lowBits * 10u + digit;
    if (!number.beyond32Bits) {
      value = value * 10 + digit;
      number.tooLarge = value > kLargestLineNumber;
      number.beyond32Bits = value > 0xFFFFFFFF;
    }
  }
  text.remove_prefix(i);
  return number;
}

void SkipBlanksAndControls(std::string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] >= 1 && text[i] <= 32) ++i;
  text.remove_prefix(i);
}

bool Refused(const LineNumber& number, const CpuTraits& cpu) {
  return number.tooLarge || number.lowBits > cpu.largestLineNumber;
}

}  // namespace

void ConvertLine(RunState& state, std::string_view text, bool final) {
  const std::size_t numberBytes = state.Cpu.numberBytes;
  // The line record's bytes: the number, the length byte S, then the stored
  // text (tabs as blanks) and its NULs. The text goes in first, as it is
  // read; the number and S in front of it once its length is known.
  // Sixteen bytes more: the text is searched, and its records formed,
  // sixteen bytes at a time.
  std::array<std::uint8_t, 4 + 1 + kMaxPreparedLine + 2 + 16> bytes;
  std::uint8_t* const stored = bytes.data() + numberBytes + 1;
  std::size_t textLength = 0;
  LineNumber number;
  bool endsAtCtrlZ = false;
  state.LineStored = state.TabsAsBlanks = false;
  if (!final) {
    text = text.substr(0, kMaxPreparedLine);
    if (text.empty() || !IsDigit(text.front())) return;
    number = TakeLineNumber(text);
    // For the messages, and the run's checks: the number as written, when it fits.
    if (number.beyond32Bits) {
      state.Place.lineNumber.reset();
    } else {
      state.Place.lineNumber = number.lowBits;
    }
    SkipBlanksAndControls(text);
    // The text ends in front of a Ctrl-Z, so the record stays consistent:
    // found in the same pass that finds the tabs, which become blanks.
#if defined(__SSE2__)
    // Copied whole, then searched in place: zeros behind it are neither.
    const std::size_t size = std::min(text.size(), kMaxPreparedLine);
    if (size > 0) std::memcpy(stored, text.data(), size);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(stored + size), _mm_setzero_si128());
    textLength = size;
    for (std::size_t at = 0; at < size; at += 16) {
      auto* const chunk = reinterpret_cast<__m128i*>(stored + at);
      const __m128i bytes = _mm_loadu_si128(chunk);
      const __m128i tabMask = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'));
      unsigned tabs = static_cast<unsigned>(_mm_movemask_epi8(tabMask));
      const auto ends = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndOfFile))));
      if (ends != 0) tabs &= (1u << std::countr_zero(ends)) - 1;
      if (tabs != 0) {
        // Tabs behind a Ctrl-Z become blanks too, but are never stored.
        _mm_storeu_si128(chunk, _mm_or_si128(_mm_andnot_si128(tabMask, bytes),
                                             _mm_and_si128(tabMask, _mm_set1_epi8(' '))));
        state.TabsAsBlanks = true;
      }
      if (ends != 0) {
        textLength = at + static_cast<std::size_t>(std::countr_zero(ends));
        endsAtCtrlZ = true;
        break;
      }
    }
#else
    for (;;) {
      const std::size_t next = FindEither(text, textLength, '\t', kEndOfFile);
      std::memcpy(stored + textLength, text.data() + textLength, next - textLength);
      textLength = next;
      if (next == text.size()) break;
      if (text[next] == kEndOfFile) {
        endsAtCtrlZ = true;
        break;
      }
      stored[textLength++] = ' ';
      state.TabsAsBlanks = true;
    }
#endif
    if (textLength == 0) return;
  }
  // else the end record: line 0, a stored text of one NUL

  const std::size_t storedLength = textLength % 2 == 0 ? textLength + 1 : textLength + 2;
  const bool refused = Refused(number, state.Cpu);
  std::size_t size = 0;
  if (numberBytes == 4) {
    bytes[size++] = static_cast<std::uint8_t>(number.lowBits >> 24);
    bytes[size++] = static_cast<std::uint8_t>(number.lowBits >> 16);
  }
  bytes[size++] = static_cast<std::uint8_t>(number.lowBits >> 8);
  bytes[size++] = static_cast<std::uint8_t>(number.lowBits);
  bytes[size++] = refused ? 0 : static_cast<std::uint8_t>(storedLength);
  stored[textLength] = 0;
  stored[storedLength - 1] = 0;
  size += storedLength;
  const std::span<const std::uint8_t> record(bytes.data(), size);

  // Records of 16 bytes hold the line record: a first of the number, S and
  // the text's first firstRecordTextBytes, then the rest. Of a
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

  if (endsAtCtrlZ) state.AbortRun = state.TextEnded = true;
  if (final) WriteTermination(state);
}

}  // namespace tobrin
