#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/convert/ascending_lines.h"
#include "engine/messages.h"

// The references of a program's lines to other lines by their numbers: GOTO
// 100, GOSUB 2000, THEN 30, ON N GOTO 100,200. The board stops at one whose
// line it does not hold, so each is checked against the lines stored.
namespace tobrin {

enum class ReferenceKeyword : std::uint8_t { Goto, GoTo, Gosub, GoSub, Then, Else, Restore, Resume, Run };

// The keyword in capitals, as a warning quotes it: "GOTO", "GO TO"...
std::string_view KeywordName(ReferenceKeyword keyword);

// One reference in a line: its keyword (GOTO or GOSUB for each number of an
// ON list) and the target's digits, where the line holds them.
struct LineReference {
  ReferenceKeyword keyword;
  std::size_t digitsAt;
  std::size_t digitsLength;
  std::uint32_t target;  // the number the digits write, when it fits 32 bits
  bool beyond32Bits;

  bool operator==(const LineReference&) const = default;
};

// Clears found and puts there the references of a stored line as the board
// reads them, in their order. line is the line as trimmed or as prepared
// (from its number on; only its first 256 bytes are read): small letters are
// taken as capitals outside strings, and the text ends at a comment (an
// apostrophe outside a string, or a REM statement) or a Ctrl-Z. A
// Shift_JIS double-byte character is one character: its trail byte never
// begins a keyword. A keyword may stand anywhere outside strings, with or
// without blanks around it; its target is a number that the statement's end
// (a colon, ELSE, a comment, the text's end) follows, or a comma in an ON
// list. A
// target that is an expression is none (GOTO A, GOTO 100+X), nor is the 0
// of ON ERROR GOTO 0 or RESUME 0, which name no line.
// With readableBehind, the sixteen bytes behind line are read (never used):
// the line is looked at sixteen bytes at a time where it lies; without,
// it is copied first.
void ReadReferences(std::string_view line, bool readableBehind, std::vector<LineReference>& found);

// A target that is an expression (GOTO A, GOTO 100+X, a name in an ON
// list): its keyword, and where the target begins in the line.
struct ExpressionTarget {
  ReferenceKeyword keyword;
  std::size_t at;

  bool operator==(const ExpressionTarget&) const = default;
};

// ReadReferences of a line copied first, and the targets that are
// expressions too, for a reader that must tell what it leaves alone.
void ReadReferences(std::string_view line, std::vector<LineReference>& found,
                    std::vector<ExpressionTarget>& expressions);

// What a pass over a short line (TryConvertShortLine) finds that reading its
// references needs, per byte a bit: a run reads most lines so, in the pass
// that encodes them.
struct ShortLineBits {
  std::uint64_t starts = 0;   // where a keyword may begin (KeywordStarts), in the text outside strings
  std::uint64_t strings = 0;  // inside a string
  std::uint64_t highs = 0;    // a byte of 128 or more
  std::size_t cut = 0;        // where the text ends: at a comment, or the line's end
  std::size_t textStart = 0;  // behind the line number and its blanks
};

// ReadReferences of a line of at most 64 bytes, readable sixteen bytes
// behind its end, that holds no Ctrl-Z before cut.
void ReadReferences(std::string_view line, const ShortLineBits& bits,
                    std::vector<LineReference>& found);

namespace detail {

#if defined(__SSE2__)
// Per byte of sixteen, a bit where a keyword may begin, for a fast look at a
// line: GO, TH, EL, RE or RU, in either case. next holds the bytes one
// further on.
inline unsigned KeywordStarts(__m128i bytes, __m128i next) {
  const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  // Letters as small ones: 0x20 set turns a capital into its small letter
  // and makes no other byte one.
  const __m128i small = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  const __m128i after = _mm_or_si128(next, _mm_set1_epi8(0x20));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_or_si128(_mm_and_si128(is(small, 'g'), is(after, 'o')),
                   _mm_and_si128(is(small, 't'), is(after, 'h'))),
      _mm_or_si128(_mm_and_si128(is(small, 'e'), is(after, 'l')),
                   // E or U: 0x10 set turns e into u, and makes no other letter one.
                   _mm_and_si128(is(small, 'r'),
                                 is(_mm_or_si128(after, _mm_set1_epi8(0x10)), 'u'))))));
}
#endif

}  // namespace detail

// The references of the stored lines of a run, and the lines that stored
// nothing, kept in a few bytes each until the run has ended: then every
// reference to a line not stored warns, on its row, with the reason.
// A reference to a line found stored is settled as it is read, and not
// kept: most name a line stored before them, or one that others name.
class LineReferences {
 public:
  // The lines stored so far, which the run keeps: those in ascending order,
  // and the others.
  LineReferences(const AscendingLines& ascending, const std::map<std::uint32_t, std::size_t>& others)
      : ascending_(ascending), others_(others) {
    known_.fill(kNoNumber);
  }

  // The line at place, which has a line number, was stored: keeps its
  // references, read from line (ReadReferences).
  void Stored(const SourcePlace& place, std::string_view line, bool readableBehind);
  // The same for a line read by TryConvertShortLine, which found bits.
  void Stored(const SourcePlace& place, std::string_view line, const ShortLineBits& bits) {
    if (bits.starts != 0) StoredShort(place, line, bits);  // most lines hold no keyword
  }
  // The line at place, numbered, stored nothing: it holds only a comment
  // (comment) or nothing behind its number.
  void StoredNothing(const SourcePlace& place, bool comment);
  // The line at place was refused.
  void Refused(const SourcePlace& place);
  // The numbers that references kept so far name and no line stored
  // holds, in ascending order, each once.
  std::vector<std::uint32_t> Wanted();
  // The conversion stopped before the line numbered number at row: why is
  // NotConverted, or CommentOnly or NumberOnly where the line would have
  // stored nothing anyway.
  void NotConverted(std::uint32_t number, std::size_t row, UnstoredLine why);
  // Once the run has ended: a warning for every reference kept whose line
  // was not stored, in the order of the rows.
  void Warn(MessageSink& messages);

 private:
  static constexpr std::uint32_t kNoNumber = 0xFFFFFFFF;  // above every line number stored
  struct Unstored {
    std::size_t row;
    UnstoredLine why;
  };

  bool IsStored(std::uint32_t number);
  std::uint32_t& KnownSlot(std::uint32_t number) { return known_[(number ^ (number >> 9)) % known_.size()]; }
  // Whether reference names a line found stored before: most do.
  bool KnownStored(const LineReference& reference) {
    return !reference.beyond32Bits && reference.target != kNoNumber &&
           KnownSlot(reference.target) == reference.target;
  }
  void StoredShort(const SourcePlace& place, std::string_view line, const ShortLineBits& bits);
  // Keeps a reference of the stored line at place, unless its line is
  // stored already.
  void Keep(const SourcePlace& place, const LineReference& reference, std::string_view line);
  void LogUnstored(const SourcePlace& place, UnstoredLine why);
  // Why no line numbered number was stored, once the run has ended.
  std::map<std::uint32_t, Unstored> UnstoredLines() const;

  const AscendingLines& ascending_;
  const std::map<std::uint32_t, std::size_t>& others_;
  // Numbers found stored, by their low bits: a program names few lines
  // often, and each is then looked up once.
  std::array<std::uint32_t, 512> known_;
  // The references kept: for each, its row (a difference from the one
  // before it) and, on a row of its own, its line number (a difference
  // too), its keyword, and its target, or, where the digits do not write
  // it plainly (leading zeros, beyond 32 bits), their place in written_.
  std::vector<std::uint8_t> kept_;
  std::size_t keptRow_ = 0;
  std::uint32_t keptNumber_ = 0;
  std::vector<std::string> written_;
  // The numbered lines that stored nothing: row, number and why, as
  // differences, seven bits to a byte.
  std::vector<std::uint8_t> unstored_;
  std::size_t unstoredRow_ = 0;
  std::uint32_t unstoredNumber_ = 0;
  // The lines the conversion stopped before that references name.
  std::map<std::uint32_t, Unstored> notConverted_;
};

}  // namespace tobrin
