/*
 * Turns one prepared program line into S-record data: line number, length byte and stored text,
 * split over as many records as the text needs. ConvertLine takes the number off the text, checks
 * it against the profile's limit and puts the bytes out through the RunState, which also carries
 * the flags that stop the run. The call with final set must come last, since it writes the end
 * record and the termination.
 */
#include "engine/line_encoder.h"

#include <algorithm>
#include <cstdint>

#include "engine/line_preparation.h"
#include "engine/srecord_writer.h"

namespace tobrin {

namespace {

constexpr char kEndOfFile = 26;  // Ctrl-Z: the interpreter would stop reading here
constexpr std::uint64_t kLargestLineNumber = 2147483647;
constexpr std::uint32_t kLargestH8LineNumber = 65534;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct LineNumber {
  std::uint32_t lowBits = 0;  // the exact number modulo 2^32
  bool tooLarge = false;      // above 2147483647
};

// Reads the digits at the start of text and removes them from it.
LineNumber TakeLineNumber(std::string_view& text) {
  LineNumber number;
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<std::uint32_t>(text[i] - '0');
    number.lowBits = number.lowBits * 10u + digit;
    // Once the number is too large, value stops growing, so no run of digits can overflow it;
    // lowBits goes on wrapping: 4294967297 leaves 1.
    if (!number.tooLarge) {
      value = value * 10 + digit;
      number.tooLarge = value > kLargestLineNumber;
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
  // Tested first, since the wrapped lowBits of a huge number could pass the H8/3664 limit.
  if (number.tooLarge) return true;
  return profile == CpuProfile::H8_3664 && number.lowBits > kLargestH8LineNumber;
}

// The stored text: the line's text with tabs as blanks, then NUL bytes.
std::uint8_t StoredByte(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  return text[i] == '\t' ? ' ' : static_cast<std::uint8_t>(text[i]);
}

}  // namespace

void ConvertLine(RunState& state, std::string_view text, bool final) {
  LineNumber number;
  bool endsAtCtrlZ = false;
  if (!final) {
    text = text.substr(0, kMaxPreparedLine);
    if (text.empty() || !IsDigit(text.front())) return;
    number = TakeLineNumber(text);
    SkipBlanksAndControls(text);
    // The text ends in front of a Ctrl-Z, so the record stays consistent.
    const std::size_t ctrlZ = text.find(kEndOfFile);
    if (ctrlZ != std::string_view::npos) {
      text = text.substr(0, ctrlZ);
      endsAtCtrlZ = true;
    }
    if (text.empty()) return;
  } else {
    text = {};  // the end record: line 0, a stored text of one NUL
  }

  const bool h8 = state.Profile == CpuProfile::H8_3664;
  const int numberBytes = h8 ? 2 : 4;
  // Always odd, with one NUL or two behind the text: 4 characters take 5 bytes, 5 take 7. At least
  // one digit is gone from the 255 characters read, so the length fits its byte.
  const std::size_t storedLength = text.size() % 2 == 0 ? text.size() + 1 : text.size() + 2;
  // The first record holds at most 16 data bytes under either profile: 2 + 1 + 13 or 4 + 1 + 11.
  const std::size_t firstPart = std::min<std::size_t>(storedLength, h8 ? 13 : 11);

  OpenRecord(state, static_cast<int>(numberBytes + 1 + firstPart), true);
  const bool refused = Refused(number, state.Profile);
  if (refused) {
    state.Messages.ShowMessage(kLineNumberMessage);
    state.AbortRun = true;
    state.ResultInvalid = true;
  }
  for (int shift = 8 * (numberBytes - 1); shift >= 0; shift -= 8) {
    PutByte(state, static_cast<std::uint8_t>(number.lowBits >> shift));
  }
  // The record was opened for a set count of bytes, so a refused line still fills it, but with
  // length 0, which no accepted line has.
  PutByte(state, refused ? 0 : static_cast<std::uint8_t>(storedLength));
  std::size_t i = 0;
  for (; i < firstPart; ++i) PutByte(state, StoredByte(text, i));
  CloseRecord(state);

  if (!refused) {
    while (i < storedLength) {
      const std::size_t part = std::min<std::size_t>(storedLength - i, kMaxRecordData);
      OpenRecord(state, static_cast<int>(part), false);
      for (const std::size_t end = i + part; i < end; ++i) PutByte(state, StoredByte(text, i));
      CloseRecord(state);
    }
  }

  if (endsAtCtrlZ) state.AbortRun = true;
  if (final) WriteTermination(state);
}

}  // namespace tobrin
