/*
 * Reads a program line byte by byte into bit masks, a cut, a number and the text to store. Prepare
 * cuts the line first, marks what is left and writes a raised copy, which LineRecordTextOf splits
 * into number and text. ScanLine marks the whole line and applies the cut afterwards, so its bits
 * may reach past the limit.
 */
#include "engine/basic/line_scan.h"

#include <algorithm>

namespace tobrin::basic {

std::size_t Limit(std::string_view trimmed) {
  std::size_t kept = 0;
  while (kept < trimmed.size()) {
    const std::size_t next = kept + (DoubleByteAt(trimmed, kept) ? 2 : 1);
    if (next > kMaxPreparedLine) break;
    kept = next;
  }
  return kept;
}

std::size_t MarkBytes(std::string_view text, std::size_t end, bool inString, const ByteBits& bits) {
  end = std::min(end, text.size());
  std::size_t i = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    // Flipped before the bit is set: "A" from byte 0 on marks bytes 0 and 1, not the closing quote
    // at 2. Trail bytes begin at 0x40, so neither a quote (0x22) nor an apostrophe (0x27) can be
    // half a double-byte character.
    if (c == '"') {
      inString = !inString;
    } else if (!inString && c == '\'') {
      break;
    }
    if (inString) bits.strings[i / 64] |= bit;
    if (static_cast<unsigned char>(c) >= 0x80) bits.highs[i / 64] |= bit;
    if (i + 1 < text.size() && MayBeginKeyword(c, text[i + 1])) bits.starts[i / 64] |= bit;
  }
  return i;
}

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

Prepared Prepare(std::string_view trimmed, char* to) {
  Prepared prepared;
  prepared.limit = Limit(trimmed);
  const std::string_view read = trimmed.substr(0, prepared.limit);
  // Only the cut line is marked: the masks have room for kMaxPreparedLine bits, and MarkBytes does
  // not check that.
  prepared.length = MarkBytes(read, read.size(), false,
                              {prepared.strings.data(), prepared.highs.data(), prepared.starts.data()});
  // Small letters outside strings are raised, but never the trail byte of a
  // double-byte character.
  for (std::size_t i = 0; i < prepared.length; ++i) {
    char c = read[i];
    if (InString(prepared.strings, i)) {
      // as it is
    } else if (DoubleByteAt(read, i) && i + 1 < prepared.length) {
      // A trail byte can look like a small letter: behind 0x83 a 0x61 stays, where alone it would
      // become 0x41.
      to[i] = c;
      c = read[++i];  // the trail byte, as it is
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    to[i] = c;
  }
  return prepared;
}

void ScanLine(std::string_view trimmed, LineScan& scan) {
  // 64 bytes get two words and an empty line one, so the bit just behind the last byte can be read
  // too.
  const std::size_t words = trimmed.size() / 64 + 1;
  for (std::vector<std::uint64_t>* bits : {&scan.strings, &scan.highs, &scan.starts}) bits->assign(words, 0);
  scan.limit = Limit(trimmed);
  scan.commentAt = MarkBytes(trimmed, trimmed.size(), false, scan.Bits());
  const std::string_view read = trimmed.substr(0, std::min(scan.limit, scan.commentAt));
  scan.number = ReadNumberDigits(read);
  scan.textStart = BlanksEnd(read, scan.number.length);
  scan.storedEnd = scan.textStart + StoredLength(read.data() + scan.textStart, read.size() - scan.textStart);
}

LineRecordText LineRecordTextOf(std::string_view line) {
  LineRecordText record;
  std::array<char, kMaxPreparedLine> bytes;
  const Prepared prepared = Prepare(TrimLine(line), bytes.data());
  const std::string_view text(bytes.data(), prepared.length);
  const NumberDigits number = ReadNumberDigits(text);
  if (number.length == 0) return record;
  record.numberLowBits = number.lowBits;
  record.numberBeyond31Bits = number.Beyond31Bits();

  const std::size_t textStart = BlanksEnd(text, number.length);
  const StoredText stored = StoreText(bytes.data() + textStart, text.size() - textStart,
                                      [&](std::size_t i) { return InString(prepared.strings, textStart + i); });
  // A number with nothing or only a comment behind it leaves its value in the record, but writes
  // stays false.
  if (stored.length == 0) return record;
  record.writes = true;
  record.storedText.assign(bytes.data() + textStart, stored.length);
  record.endsAtCtrlZ = stored.endsAtCtrlZ;
  record.tabsInStrings = stored.tabsInStrings;
  return record;
}

}  // namespace tobrin::basic
