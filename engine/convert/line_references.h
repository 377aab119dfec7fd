#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/basic/line_scan.h"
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

// A stored line as the reader of its references takes it: the line, from
// its number up to where its stored text ends (a comment, a Ctrl-Z, the cut
// at 255 bytes), readable sixteen bytes behind that end, and the bits its
// scan found (basic::MarkBytes), 64 to a word, for its bytes.
struct ScannedLine {
  std::string_view text;
  const std::uint64_t* strings;  // inside a string
  const std::uint64_t* highs;    // a byte of 128 or more
  const std::uint64_t* starts;   // where a keyword may begin
  std::size_t textStart;         // behind the line number and its blanks
};

// A REM statement, where it begins: the rest of the line is a comment.
struct RemStatement {
  std::size_t at;
};

// Clears found and puts there the references of a stored line as the board
// reads them, in their order: small letters are taken as capitals outside
// strings, and the text ends at a REM statement. A Shift_JIS double-byte
// character is one character: its trail byte never begins a keyword. A
// keyword may stand anywhere outside strings, with or without blanks around
// it (GO TO and GO SUB not behind a letter or digit of a name); its target
// is a number that the statement's end (a colon, ELSE, a comment, the
// text's end) follows, or a comma in an ON list. A target that is an
// expression is none (GOTO A, GOTO 100+X), nor is the 0 of ON ERROR GOTO 0
// or RESUME 0, which name no line. A statement begins behind the line
// number, a colon, THEN or ELSE.
void ReadReferences(const ScannedLine& line, std::vector<LineReference>& found);

// A target that is an expression (GOTO A, GOTO 100+X, a name in an ON
// list): its keyword, and where the target begins in the line.
struct ExpressionTarget {
  ReferenceKeyword keyword;
  std::size_t at;

  bool operator==(const ExpressionTarget&) const = default;
};

// The same, and the targets that are expressions too, for a reader that
// must tell what it leaves alone; returns where a REM statement begins, if
// one does.
std::optional<std::size_t> ReadReferences(const ScannedLine& line, std::vector<LineReference>& found,
                                          std::vector<ExpressionTarget>& expressions);

// Where a REM statement of the line begins, if one does, by the statements
// ReadReferences reads.
std::optional<std::size_t> RemStatementAt(const ScannedLine& line);

// The references of a line of program text as a whole (trimmed first, then
// scanned by basic::ScanLine and read up to where its stored text ends).
void ReadReferences(std::string_view line, std::vector<LineReference>& found);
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

  ScannedLine Of(std::string_view line) const {
    return {line.substr(0, cut), &strings, &highs, &starts, textStart};
  }
};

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
  // references.
  void Stored(const SourcePlace& place, const ScannedLine& line) {
    if (line.starts[0] != 0 || line.text.size() > 64) StoredRead(place, line);  // most lines hold no keyword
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
  void StoredRead(const SourcePlace& place, const ScannedLine& line);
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
