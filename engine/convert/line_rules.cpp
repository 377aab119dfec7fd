/*
 * Works out byte by byte what one line of program text leaves in its line record. LineRecordTextOf
 * drives the steps: it trims the line, has Prepare copy it into a local buffer, reads the number
 * from the leading digits, then lets StoreText rewrite the rest of that buffer in place. The
 * string bits Prepare sets are what later tell tabs inside strings from the others.
 */
#include "engine/convert/line_rules.h"

namespace tobrin::line_rules {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t Limit(std::string_view trimmed) {
  std::size_t kept = 0;
  while (kept < trimmed.size()) {
    const std::size_t next = kept + (DoubleByteAt(trimmed, kept) ? 2 : 1);
    // With 254 bytes kept, a double-byte character would make 256, so the line ends at 254.
    if (next > kMaxPreparedLine) break;
    kept = next;
  }
  return kept;
}

Prepared Prepare(std::string_view trimmed, char* to) {
  Prepared prepared;
  prepared.limit = Limit(trimmed);
  const std::string_view read = trimmed.substr(0, prepared.limit);
  bool inString = false;
  std::size_t i = 0;
  for (; i < read.size(); ++i) {
    char c = read[i];
    if (c == '"') {
      inString = !inString;
    } else if (!inString && c == '\'') {
      break;
    } else if (!inString && DoubleByteAt(read, i)) {
      to[i] = c;
      // A trail byte may have the code of a small letter, so it must skip the raising below.
      c = read[++i];  // the trail byte, as it is
    } else if (!inString && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    to[i] = c;
    if (inString) prepared.strings[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  prepared.length = i;
  return prepared;
}

// Needs no double-byte test: trail bytes start at 0x40, above both the quote and the apostrophe.
std::size_t CommentAt(std::string_view text, std::size_t from, bool inString) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '"') {
      inString = !inString;
    } else if (text[i] == '\'' && !inString) {
      return i;
    }
  }
  return text.size();
}

std::size_t TextStart(std::string_view prepared) {
  std::size_t digits = 0;
  while (digits < prepared.size() && IsDigit(prepared[digits])) ++digits;
  return BlanksEnd(prepared, digits);
}

LineRecordText LineRecordTextOf(std::string_view line) {
  LineRecordText record;
  std::array<char, kMaxPreparedLine> bytes;
  const Prepared prepared = Prepare(TrimLine(line), bytes.data());
  const std::string_view text(bytes.data(), prepared.length);
  if (text.empty() || !IsDigit(text.front())) return record;

  // The number modulo 2^32, and whether it is above 2147483647.
  const std::size_t textStart = TextStart(text);
  std::uint64_t lowBits = 0;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    lowBits = (lowBits * 10 + digit) % 0x100000000;
    // Stops growing once above 2147483647, so a long run of digits cannot overflow it; 4294967297
    // gives lowBits 1 and still counts as beyond.
    value = value > 2147483647 ? value : value * 10 + digit;
  }
  record.numberLowBits = static_cast<std::uint32_t>(lowBits);
  record.numberBeyond31Bits = value > 2147483647;

  // StoreText counts from the text's start, the string bits from the line's, hence the added
  // textStart.
  const StoredText stored = StoreText(bytes.data() + textStart, text.size() - textStart,
                                      [&](std::size_t i) { return InString(prepared.strings, textStart + i); });
  // A bare "10" returns here with its number set but writes false.
  if (stored.length == 0) return record;
  record.writes = true;
  record.storedText.assign(bytes.data() + textStart, stored.length);
  record.endsAtCtrlZ = stored.endsAtCtrlZ;
  record.tabsInStrings = stored.tabsInStrings;
  return record;
}

}  // namespace tobrin::line_rules
