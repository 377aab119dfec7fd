#include "engine/convert/line_references.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "engine/convert/line_preparation.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tobrin {

std::string_view KeywordName(ReferenceKeyword keyword) {
  switch (keyword) {
    case ReferenceKeyword::Goto: return "GOTO";
    case ReferenceKeyword::GoTo: return "GO TO";
    case ReferenceKeyword::Gosub: return "GOSUB";
    case ReferenceKeyword::GoSub: return "GO SUB";
    case ReferenceKeyword::Then: return "THEN";
    case ReferenceKeyword::Else: return "ELSE";
    case ReferenceKeyword::Restore: return "RESTORE";
    case ReferenceKeyword::Resume: return "RESUME";
    case ReferenceKeyword::Run: return "RUN";
  }
  return "";
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A line longer than a stored text is read by renumbering alone, up to the
// bytes of a row that a run reads.
constexpr std::size_t kMostBytes = 4096;
constexpr std::size_t kMostWords = kMostBytes / 64;

// The eight bytes at at as one number, the first in its low byte.
std::uint64_t EightBytes(const char* at) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, at, 8);
  } else {
    for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(at[i]);
  }
  return word;
}

// A word of capitals as EightBytes reads it, for Reader::Is.
template <std::size_t N>
constexpr std::uint64_t Packed(const char (&word)[N]) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    packed |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  }
  return packed;
}

// Reads the references of one scanned line, and hands each to found.
template <class Found>
class Reader {
 public:
  Reader(const ScannedLine& line, Found& found)
      : found_(found), text_(line.text.substr(0, kMostBytes)), strings_(line.strings) {
    const std::size_t words = (text_.size() + 63) / 64;
    // Only the words of the line are used: most lines need one.
    std::fill_n(trails_.begin(), words + 1, 0);
    // A trail byte of a double-byte character begins nothing: the
    // characters are counted from the first byte of 128 or more outside a
    // string, as the preparation counts them.
    for (std::size_t w = 0; w < words; ++w) {
      if (const std::uint64_t highs = line.highs[w] & ~strings_[w]) {
        const std::size_t first = 64 * w + static_cast<std::size_t>(std::countr_zero(highs));
        if (first < text_.size()) detail::MarkTrailBytes(text_.data(), first, text_.size(), trails_.data());
        break;
      }
    }
    statementFloor_ = std::min(line.textStart, text_.size());
    std::size_t resume = statementFloor_;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t starts = line.starts[w] & ~strings_[w] & ~trails_[w]; starts != 0;
           starts &= starts - 1) {
        const std::size_t at = 64 * w + static_cast<std::size_t>(std::countr_zero(starts));
        if (at >= text_.size()) return;
        if (at < resume) continue;
        const std::size_t next = KeywordAt(at);
        if (next == kCommentBegins) return;
        resume = std::max(resume, next);
      }
    }
  }

 private:
  static constexpr std::size_t kCommentBegins = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNoGo = static_cast<std::size_t>(-1);

  // Whether the text holds word (in capitals, at most eight) at at, in
  // either case: its bytes are read at once, as the line is readable
  // sixteen bytes behind its end.
  template <std::size_t N>
  bool Is(std::size_t at, const char (&word)[N]) const {
    static_assert(N >= 2 && N <= 9);
    if (at > text_.size() || text_.size() - at < N - 1) return false;
    const std::uint64_t bytes = EightBytes(text_.data() + at);
    constexpr std::uint64_t kMask = N == 9 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (N - 1))) - 1;
    // 0xDF clears the bit that makes a small letter of a capital, and
    // leaves no other byte equal to a capital.
    return (bytes & kMask & 0xDFDFDFDFDFDFDFDFu) == Packed(word);
  }
  std::size_t SkipBlanks(std::size_t at) const {
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    return at;
  }
  // Whether a statement begins at at: nothing but blanks lies between it
  // and the line number, a colon, THEN or ELSE.
  bool StatementBeginsAt(std::size_t at) const {
    while (at > statementFloor_ && IsBlank(text_[at - 1])) --at;
    return at == statementFloor_ || text_[at - 1] == ':';
  }
  // Whether the byte in front of at is part of a name: a letter or digit of
  // the text, not a trail byte.
  bool FollowsName(std::size_t at) const {
    return at > statementFloor_ && basic::IsNameCharacter(text_[at - 1]) && !basic::BitAt(trails_.data(), at - 1);
  }
  // Where the statement that holds at begins: behind the last colon before
  // it outside a string, or at the floor.
  std::size_t StatementOf(std::size_t at) const {
    for (std::size_t w = at / 64 + 1; w-- > 0 && 64 * w + 64 > statementFloor_;) {
      std::uint64_t before = ColonsOf(w);
      if (w == at / 64) before &= (std::uint64_t{1} << (at % 64)) - 1;
      if (before != 0) {
        return std::max(statementFloor_,
                        64 * w + 64 - static_cast<std::size_t>(std::countl_zero(before)));
      }
    }
    return statementFloor_;
  }
  // The colons of a word of the text outside strings.
  std::uint64_t ColonsOf(std::size_t w) const {
    const std::size_t from = 64 * w;
    const std::size_t to = std::min(text_.size(), from + 64);
    std::uint64_t colons = 0;
#if defined(__SSE2__)
    for (std::size_t at = from; at < to; at += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_.data() + at));
      colons |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))))}
                << (at - from);
    }
    if (to < from + 64) colons &= to <= from ? 0 : (std::uint64_t{1} << (to - from)) - 1;
#else
    for (std::size_t i = from; i < to; ++i) {
      if (text_[i] == ':') colons |= std::uint64_t{1} << (i - from);
    }
#endif
    return colons & ~strings_[w];
  }

  // Reads the keyword that may begin at at, with its targets; returns where
  // the next may begin, or kCommentBegins at a REM statement. The eight
  // bytes at at are read at once, in capitals (0xDF clears the bit that
  // makes a small letter of a capital, and leaves no other byte equal to
  // one); those behind the text as zeros, which no keyword holds.
  std::size_t KeywordAt(std::size_t at) {
    std::uint64_t word = EightBytes(text_.data() + at) & 0xDFDFDFDFDFDFDFDFu;
    if (const std::size_t left = text_.size() - at; left < 8) word &= (std::uint64_t{1} << (8 * left)) - 1;
    const auto is = [word](std::uint64_t packed, std::size_t length) {
      return (word & ((std::uint64_t{1} << (8 * length)) - 1)) == packed;
    };
    if (is(Packed("GO"), 2)) {
      if (is(Packed("GOTO"), 4)) return Targets(ReferenceKeyword::Goto, at + 4, at);
      if (is(Packed("GOSUB"), 5)) return Targets(ReferenceKeyword::Gosub, at + 5, at);
      const std::size_t behindBlanks = SkipBlanks(at + 2);
      // GO and TO apart are a keyword only where GO is no name's end:
      // ALGO TO 5 is a FOR loop's bound.
      if (behindBlanks == at + 2 || FollowsName(at)) return at + 1;
      if (Is(behindBlanks, "TO")) return Targets(ReferenceKeyword::GoTo, behindBlanks + 2, at);
      if (Is(behindBlanks, "SUB")) return Targets(ReferenceKeyword::GoSub, behindBlanks + 3, at);
      return at + 1;
    }
    if (is(Packed("THEN"), 4)) {
      statementFloor_ = at + 4;
      return Targets(ReferenceKeyword::Then, at + 4);
    }
    if (is(Packed("ELSE"), 4)) {
      statementFloor_ = at + 4;
      return Targets(ReferenceKeyword::Else, at + 4);
    }
    if (is(Packed("REM"), 3)) {
      if (!StatementBeginsAt(at)) return at + 3;
      Rem(at);
      return kCommentBegins;
    }
    if (is(Packed("RESTORE"), 7)) return Targets(ReferenceKeyword::Restore, at + 7);
    if (is(Packed("RESUME"), 6)) return Targets(ReferenceKeyword::Resume, at + 6);
    if (is(Packed("RUN"), 3)) return Targets(ReferenceKeyword::Run, at + 3);
    return at + 1;
  }

  enum class Statement { Unknown, Other, On, OnError };
  // The statement that holds the keyword at at: ON ... GOTO takes a list;
  // ON ERROR GOTO 0 names no line.
  [[gnu::noinline]] Statement StatementKind(std::size_t at) const {
    const std::size_t statement = SkipBlanks(StatementOf(at));
    if (!Is(statement, "ON")) return Statement::Other;
    return Is(SkipBlanks(statement + 2), "ERROR") ? Statement::OnError : Statement::On;
  }

  // Reads the target behind a keyword that ends at at, or each of a list;
  // returns where the last read ends. keywordAt is where a GOTO or GOSUB
  // begins, whose statement is looked at only where a comma or a 0 asks.
  std::size_t Targets(ReferenceKeyword keyword, std::size_t at, std::size_t keywordAt = kNoGo) {
    // Looked at once, where asked.
    Statement statement = keywordAt == kNoGo ? Statement::Other : Statement::Unknown;
    const auto kind = [&] {
      if (statement == Statement::Unknown) statement = StatementKind(keywordAt);
      return statement;
    };
    bool listed = false;  // behind a comma of an ON list
    for (;;) {
      const std::size_t digits = SkipBlanks(at);
      if (digits == text_.size() || !basic::IsDigit(text_[digits])) {
        // THEN and the others may stand without a number; GOTO and GOSUB not.
        if (keywordAt != kNoGo || listed) Expression(keyword, digits);
        return at;
      }
      const basic::NumberDigits number = NumberAt(digits);
      const std::size_t end = digits + number.length;
      // The statement ends behind it (or a REM comment begins), or the list
      // goes on; anything else makes it part of an expression, which is not
      // read.
      const std::size_t behind = SkipBlanks(end);
      bool comment = false;
      if (behind < text_.size() && text_[behind] != ':') {
        const bool more = text_[behind] == ',' && kind() != Statement::Other;
        comment = !more && Is(behind, "REM");
        if (!more && !comment && !Is(behind, "ELSE")) {
          Expression(keyword, digits);
          return end;
        }
      }
      const bool more = behind < text_.size() && text_[behind] == ',';
      const bool namesNone =
          number.value == 0 && (keyword == ReferenceKeyword::Resume || kind() == Statement::OnError);
      if (!namesNone) {
        found_(LineReference{keyword, digits, number.length,
                             static_cast<std::uint32_t>(std::min<std::uint64_t>(number.value, 0xFFFFFFFF)),
                             number.Beyond32Bits()});
      }
      if (comment) {
        Rem(behind);
        return kCommentBegins;
      }
      if (!more) return end;
      at = behind + 1;
      listed = true;
    }
  }

  // A target at at that is not a number alone: handed on to a reader that
  // asks for them (renumbering tells them), where a target stands at all.
  void Expression(ReferenceKeyword keyword, std::size_t at) {
    if constexpr (std::is_invocable_v<Found&, const ExpressionTarget&>) {
      if (at < text_.size() && text_[at] != ':' && !Is(at, "ELSE") && !Is(at, "REM")) {
        found_(ExpressionTarget{keyword, at});
      }
    }
  }

  // The digits at at (basic::ReadNumberDigits). Most targets have at most
  // seven digits: found at once in the eight bytes at at, which are
  // readable, and read at once.
  basic::NumberDigits NumberAt(std::size_t at) const {
#if defined(__SSE2__)
    std::uint64_t word;
    std::memcpy(&word, text_.data() + at, 8);
    const std::uint64_t offset = word ^ 0x3030303030303030u;  // a digit's value, below 10
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t others = (((offset & ~kHighs) + 0x7676767676767676u) | offset) & kHighs;
    const std::size_t count = std::min(static_cast<std::size_t>(std::countr_zero(others)) / 8, text_.size() - at);
    if (count < 8) {
      basic::NumberDigits number;
      number.length = count;
      number.lowBits = detail::EightDigitsValue(text_.data() + at, count);
      number.value = number.lowBits;
      return number;
    }
#endif
    return basic::ReadNumberDigits(text_, at);
  }

  // A REM statement at at: the rest of the line is a comment.
  void Rem(std::size_t at) {
    if constexpr (std::is_invocable_v<Found&, const RemStatement&>) found_(RemStatement{at});
  }

  Found& found_;
  std::string_view text_;
  const std::uint64_t* strings_;  // per word
  std::array<std::uint64_t, kMostWords + 1> trails_;  // per word of the line; those behind it unset
  // Where the statement being read begins at the earliest: behind the line
  // number, or behind the last THEN or ELSE.
  std::size_t statementFloor_ = 0;
};

template <class Found>
void Read(const ScannedLine& line, Found& found) {
  Reader<Found>(line, found);
}

// A line as a whole, scanned first, read up to where its stored text ends
// (a copy, readable behind its end).
template <class Found>
void ReadWholeLine(std::string_view line, Found& found) {
  basic::LineScan scan;
  const std::string_view trimmed = basic::TrimLine(line);
  basic::ScanLine(trimmed, scan);
  std::string copy(trimmed.substr(0, scan.storedEnd));
  const std::size_t size = copy.size();
  copy.resize(size + 16, '\0');
  Read(ScannedLine{std::string_view(copy.data(), size), scan.strings.data(), scan.highs.data(),
                   scan.starts.data(), scan.textStart},
       found);
}

void PutVarint(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<std::uint8_t>(value));
}

std::uint64_t TakeVarint(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = bytes[at++];
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if (byte < 0x80) return value;
  }
}

// A difference of two line numbers, small either way, in few bytes.
std::uint64_t Zigzag(std::uint32_t number, std::uint32_t before) {
  const std::int64_t step = std::int64_t{number} - std::int64_t{before};
  return step < 0 ? (static_cast<std::uint64_t>(-step) << 1) - 1 : static_cast<std::uint64_t>(step) << 1;
}

std::uint32_t Unzigzag(std::uint64_t step, std::uint32_t before) {
  const std::int64_t difference =
      (step & 1) != 0 ? -static_cast<std::int64_t>((step + 1) >> 1) : static_cast<std::int64_t>(step >> 1);
  return static_cast<std::uint32_t>(std::int64_t{before} + difference);
}

// A kept reference's keyword byte: its keyword, and what follows it.
constexpr std::uint8_t kKeywordBits = 0x0F;
constexpr std::uint8_t kBeyond32Bits = 0x40;  // no target follows
constexpr std::uint8_t kWritten = 0x80;       // the place of its digits in written_ follows

}  // namespace

void ReadReferences(const ScannedLine& line, std::vector<LineReference>& found) {
  found.clear();
  auto add = [&found](const LineReference& reference) { found.push_back(reference); };
  Read(line, add);
}

namespace {

// Gathers what a reading finds.
struct Gathered {
  std::vector<LineReference>& found;
  std::vector<ExpressionTarget>& expressions;
  std::optional<std::size_t> rem;
  void operator()(const LineReference& reference) { found.push_back(reference); }
  void operator()(const ExpressionTarget& target) { expressions.push_back(target); }
  void operator()(const RemStatement& statement) { rem = statement.at; }
};

}  // namespace

std::optional<std::size_t> ReadReferences(const ScannedLine& line, std::vector<LineReference>& found,
                                          std::vector<ExpressionTarget>& expressions) {
  found.clear();
  expressions.clear();
  Gathered gathered{found, expressions, std::nullopt};
  Read(line, gathered);
  return gathered.rem;
}

std::optional<std::size_t> RemStatementAt(const ScannedLine& line) {
  std::optional<std::size_t> at;
  auto rem = [&at](const auto& found) {
    if constexpr (std::is_same_v<std::decay_t<decltype(found)>, RemStatement>) at = found.at;
  };
  Read(line, rem);
  return at;
}

void ReadReferences(std::string_view line, std::vector<LineReference>& found) {
  found.clear();
  auto add = [&found](const LineReference& reference) { found.push_back(reference); };
  ReadWholeLine(line, add);
}

void ReadReferences(std::string_view line, std::vector<LineReference>& found,
                    std::vector<ExpressionTarget>& expressions) {
  found.clear();
  expressions.clear();
  Gathered gathered{found, expressions, std::nullopt};
  ReadWholeLine(line, gathered);
}

bool LineReferences::IsStored(std::uint32_t number) {
  if (number > 2147483647) return false;  // refused under every CPU type
  std::uint32_t& known = KnownSlot(number);
  if (known == number) return true;
  const bool stored =
      (!ascending_.Empty() && number <= ascending_.LastNumber() && ascending_.RowOf(number)) ||
      (!others_.empty() && others_.contains(number));
  if (stored) known = number;
  return stored;
}

void LineReferences::StoredRead(const SourcePlace& place, const ScannedLine& line) {
  auto keep = [&](const LineReference& reference) {
    if (!KnownStored(reference)) Keep(place, reference, line.text);
  };
  Read(line, keep);
}

void LineReferences::Keep(const SourcePlace& place, const LineReference& reference,
                          std::string_view line) {
  if (!reference.beyond32Bits && IsStored(reference.target)) return;  // most
  const std::uint32_t number = place.lineNumber.value_or(0);
  PutVarint(kept_, place.row - keptRow_);
  if (place.row != keptRow_) PutVarint(kept_, Zigzag(number, keptNumber_));
  keptRow_ = place.row;
  keptNumber_ = number;
  const std::string_view digits = line.substr(reference.digitsAt, reference.digitsLength);
  const bool plain = !reference.beyond32Bits && (digits.size() == 1 || digits.front() != '0');
  kept_.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(reference.keyword) |
                                            (reference.beyond32Bits ? kBeyond32Bits : 0) |
                                            (plain ? 0 : kWritten)));
  if (!reference.beyond32Bits) PutVarint(kept_, reference.target);
  if (!plain) {
    PutVarint(kept_, written_.size());
    written_.emplace_back(digits);
  }
}

void LineReferences::LogUnstored(const SourcePlace& place, UnstoredLine why) {
  if (!place.lineNumber) return;  // no reference can name it
  PutVarint(unstored_, place.row - unstoredRow_);
  PutVarint(unstored_, Zigzag(*place.lineNumber, unstoredNumber_));
  unstored_.push_back(static_cast<std::uint8_t>(why));
  unstoredRow_ = place.row;
  unstoredNumber_ = *place.lineNumber;
}

void LineReferences::StoredNothing(const SourcePlace& place, bool comment) {
  LogUnstored(place, comment ? UnstoredLine::CommentOnly : UnstoredLine::NumberOnly);
}

void LineReferences::Refused(const SourcePlace& place) { LogUnstored(place, UnstoredLine::Refused); }

std::vector<std::uint32_t> LineReferences::Wanted() {
  std::vector<std::uint32_t> wanted;
  for (std::size_t at = 0; at < kept_.size();) {
    if (TakeVarint(kept_, at) != 0) TakeVarint(kept_, at);
    const std::uint8_t keyword = kept_[at++];
    if ((keyword & kBeyond32Bits) == 0) {
      const auto target = static_cast<std::uint32_t>(TakeVarint(kept_, at));
      if (!IsStored(target)) wanted.push_back(target);
    }
    if ((keyword & kWritten) != 0) TakeVarint(kept_, at);
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  return wanted;
}

namespace {

// A line that holds something tells more of why its number is not stored
// than one that holds nothing: it stands in the other's place.
template <class Lines, class Line>
void Note(Lines& lines, std::uint32_t number, const Line& line) {
  const auto holdsNothing = [](UnstoredLine why) {
    return why == UnstoredLine::CommentOnly || why == UnstoredLine::NumberOnly;
  };
  const auto [earlier, added] = lines.try_emplace(number, line);
  if (!added && holdsNothing(earlier->second.why) && !holdsNothing(line.why)) earlier->second = line;
}

}  // namespace

void LineReferences::NotConverted(std::uint32_t number, std::size_t row, UnstoredLine why) {
  Note(notConverted_, number, Unstored{row, why});
}

std::map<std::uint32_t, LineReferences::Unstored> LineReferences::UnstoredLines() const {
  // The first row of each number, in the order of the rows.
  std::map<std::uint32_t, Unstored> lines;
  std::size_t row = 0;
  std::uint32_t number = 0;
  for (std::size_t at = 0; at < unstored_.size();) {
    row += TakeVarint(unstored_, at);
    number = Unzigzag(TakeVarint(unstored_, at), number);
    Note(lines, number, Unstored{row, static_cast<UnstoredLine>(unstored_[at++])});
  }
  for (const auto& [number, line] : notConverted_) Note(lines, number, line);
  return lines;
}

void LineReferences::Warn(MessageSink& messages) {
  if (kept_.empty()) return;
  const std::map<std::uint32_t, Unstored> unstored = UnstoredLines();
  std::size_t row = 0;
  std::uint32_t number = 0;
  // The references of the row warned about, each warned once.
  std::vector<std::string> warned;
  for (std::size_t at = 0; at < kept_.size();) {
    if (const std::uint64_t rowStep = TakeVarint(kept_, at); rowStep != 0) {
      row += rowStep;
      number = Unzigzag(TakeVarint(kept_, at), number);
      warned.clear();
    }
    const std::uint8_t keyword = kept_[at++];
    const bool beyond32Bits = (keyword & kBeyond32Bits) != 0;
    const auto target = beyond32Bits ? std::uint32_t{0} : static_cast<std::uint32_t>(TakeVarint(kept_, at));
    std::string digits = (keyword & kWritten) != 0 ? written_[TakeVarint(kept_, at)] : std::to_string(target);
    if (!beyond32Bits && IsStored(target)) continue;

    std::string reference =
        std::string(KeywordName(static_cast<ReferenceKeyword>(keyword & kKeywordBits))) + " " + digits;
    if (std::find(warned.begin(), warned.end(), reference) != warned.end()) continue;
    warned.push_back(reference);
    const std::string_view targetText =
        std::string_view(digits).substr(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    Unstored why{0, UnstoredLine::NoSuchLine};
    if (!beyond32Bits) {
      if (const auto line = unstored.find(target); line != unstored.end()) why = line->second;
    }
    messages.Warn(Warning{SourcePlace{row, number}, WarningKind::TargetNotStored,
                          TargetNotStoredWarning(reference, targetText, why.why, why.row)});
  }
}

}  // namespace tobrin
