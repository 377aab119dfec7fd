#include "engine/convert/line_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/convert/line_preparation.h"
#include "engine/convert/srecord_writer.h"
#include "engine/text/byte_search.h"

namespace tobrin {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z: the interpreter would stop reading here
constexpr std::uint64_t kLargestLineNumber = 2147483647;
constexpr std::uint32_t kLargestH8LineNumber = 65534;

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
  for (; digits < std::min<std::size_t>(text.size(), 9) && IsDigit(text[digits]); ++digits) {
    number.lowBits = number.lowBits * 10u + static_cast<std::uint32_t>(text[digits] - '0');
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

bool Refused(const LineNumber& number, CpuProfile profile) {
  if (number.tooLarge) return true;
  return profile == CpuProfile::H8_3664 && number.lowBits > kLargestH8LineNumber;
}

}  // namespace

void ConvertLine(RunState& state, std::string_view text, bool final) {
  const bool h8 = state.Profile == CpuProfile::H8_3664;
  const std::size_t numberBytes = h8 ? 2 : 4;
  // The line record's bytes: the number, the length byte S, then the stored
  // text (tabs as blanks) and its NULs. The text goes in first, as it is
  // read; the number and S in front of it once its length is known.
  std::array<std::uint8_t, 4 + 1 + kMaxPreparedLine + 2> bytes;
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
    if (textLength == 0) return;
  }
  // else the end record: line 0, a stored text of one NUL

  const std::size_t storedLength = textLength % 2 == 0 ? textLength + 1 : textLength + 2;
  const bool refused = Refused(number, state.Profile);
  std::size_t size = 0;
  for (int shift = 8 * (static_cast<int>(numberBytes) - 1); shift >= 0; shift -= 8) {
    bytes[size++] = static_cast<std::uint8_t>(number.lowBits >> shift);
  }
  bytes[size++] = refused ? 0 : static_cast<std::uint8_t>(storedLength);
  stored[textLength] = 0;
  stored[storedLength - 1] = 0;
  size += storedLength;
  const std::span<const std::uint8_t> record(bytes.data(), size);

  // Records of 16 bytes hold the line record: a first of the number, S and
  // the text's first 11 bytes (13 under H8/3664), then the rest. Of a
  // refused line only the first is written, its length byte 0; its message
  // follows any address message of that record.
  if (refused) {
    WriteFirstRecordOf(state, record);
    state.ShowMessage(kLineNumberMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  } else {
    state.LineStored = WriteLineRecord(state, record);
  }

  if (endsAtCtrlZ) state.AbortRun = state.TextEnded = true;
  if (final) WriteTermination(state);
}

}  // namespace tobrin
