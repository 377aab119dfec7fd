#include "engine/convert/line_checks.h"

#include <algorithm>

#include "engine/convert/line_preparation.h"

namespace tobrin {

namespace {

// The line number at the start of a line as written, when it fits 32 bits,
// and where its digits end.
std::optional<std::uint32_t> ReadLineNumber(std::string_view line, std::size_t& end) {
  const basic::NumberDigits number = basic::ReadNumberDigits(line);
  end = number.length;
  if (number.Beyond32Bits()) return std::nullopt;
  return static_cast<std::uint32_t>(number.value);
}

// A dropped text as a warning quotes it: its first 40 bytes.
std::string_view QuotedPart(std::string_view text) { return text.substr(0, 40); }

}  // namespace

void LineChecks::Warn(const SourcePlace& place, WarningKind kind, std::string text) {
  messages_.Warn(Warning{place, kind, std::move(text)});
}

SourcePlace LineChecks::CheckFurther(std::size_t row, std::string_view trimmed, std::string_view prepared,
                                     const PreparedLineBuffer& preparation, std::size_t cutBytes) {
  // The line number is read by the encoder, which puts it into the place;
  // here only where a warning needs it, which is seldom.
  SourcePlace place{row, std::nullopt};
  if (prepared.empty()) {
    if (cutBytes > 0) Warn(place, WarningKind::ReadCut, ReadCutWarning(cutBytes));
    return place;
  }
  const bool numbered = basic::IsDigit(prepared.front());
  const std::size_t limit = preparation.limit;
  const bool cutAtLimit = prepared.size() == limit && trimmed.size() > limit;
  const bool cutAtComment = prepared.size() < limit;
  if (!numbered) {
    Warn(place, WarningKind::NoLineNumber, NoLineNumberWarning());
    if (cutBytes == 0 && !cutAtLimit) return place;
  } else if (cutBytes == 0 && !cutAtLimit && !cutAtComment) {
    return place;  // most lines
  }
  std::size_t afterNumber = 0;
  if (numbered) place.lineNumber = ReadLineNumber(prepared, afterNumber);
  if (cutBytes > 0) Warn(place, WarningKind::ReadCut, ReadCutWarning(cutBytes));
  if (cutAtLimit) {
    // The preparation read up to the limit, and found whether a string was
    // open there.
    CheckCutLine(place, trimmed, limit, basic::InString(preparation.strings, limit - 1));
  } else if (cutAtComment && numbered && prepared.find("REM") != std::string_view::npos &&
             RemStatementAt(ScannedLine{prepared, preparation.strings.data(), preparation.highs.data(),
                                        preparation.starts.data(), basic::TextStart(prepared)})) {
    // Cut in front of an apostrophe, which REM did not protect.
    Warn(place, WarningKind::CommentInRem,
         CommentInRemWarning(messages_.QuoteProgramBytes(QuotedPart(trimmed.substr(prepared.size())))));
  }
  return place;
}

void LineChecks::CheckCutLine(const SourcePlace& place, std::string_view trimmed,
                              std::size_t limit, bool inStringAtLimit) {
  // What the cut took: up to where a comment would have begun anyway, without
  // the blanks in front of it.
  std::size_t end = basic::CommentAt(trimmed, limit, inStringAtLimit);
  const bool closedLater =
      inStringAtLimit && trimmed.substr(limit, end - limit).find('"') != std::string_view::npos;
  while (end > limit && basic::IsBlankOrControl(trimmed[end - 1])) --end;
  if (end == limit) return;
  Warn(place, WarningKind::LineCut, LineCutWarning(limit, end - limit, closedLater));
}

std::optional<std::size_t> LineChecks::RowOf(std::uint32_t number) const {
  if (const std::optional<std::size_t> row = ascending_.RowOf(number)) return row;
  const auto other = others_.find(number);
  if (other != others_.end()) return other->second;
  return std::nullopt;
}

void LineChecks::StoredOutOfOrder(const SourcePlace& place) {
  const std::uint32_t number = *place.lineNumber;
  if (const std::optional<std::size_t> row = RowOf(number)) {
    Warn(place, WarningKind::OutOfOrder, OutOfOrderWarning(number, number, *row));
    return;
  }
  Warn(place, WarningKind::OutOfOrder,
       OutOfOrderWarning(number, ascending_.LastNumber(), ascending_.LastRow()));
  others_.emplace(number, place.row);
}

void LineChecks::TabsStored(const SourcePlace& place, std::size_t tabsInStrings) {
  if (tabsInStrings > 0) Warn(place, WarningKind::TabInString, TabInStringWarning(tabsInStrings));
}

void LineChecks::CheckNumberOnly(const SourcePlace& place, std::string_view trimmed,
                                 std::string_view prepared) {
  // A line cut at a comment behind its number holds a comment, which is no
  // surprise to lose; a row of digits alone is.
  if (prepared.find_first_not_of("0123456789") != std::string_view::npos) return;
  if (prepared.size() < trimmed.size() && trimmed[prepared.size()] == '\'') return;
  Warn(place, WarningKind::NumberOnly, NumberOnlyWarning());
}

void LineChecks::Stopped(const SourcePlace& place, bool atCtrlZ, LineSource& lines) {
  // The numbers of the rows are read only where a reference wants one.
  const std::vector<std::uint32_t> wanted = references_.Wanted();
  std::size_t rowsWithContent = 0;
  std::size_t row = place.row;
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    ++row;
    const std::string_view trimmed = basic::TrimLine(*line);
    if (!trimmed.empty() && trimmed.front() != '\'') ++rowsWithContent;
    if (wanted.empty() || trimmed.empty() || !basic::IsDigit(trimmed.front())) continue;
    std::size_t afterNumber = 0;
    const std::optional<std::uint32_t> number = ReadLineNumber(trimmed, afterNumber);
    if (!number || !std::binary_search(wanted.begin(), wanted.end(), *number)) continue;
    afterNumber = basic::BlanksEnd(trimmed, afterNumber);
    references_.NotConverted(*number, row,
                             afterNumber == trimmed.size()    ? UnstoredLine::NumberOnly
                             : trimmed[afterNumber] == '\'' ? UnstoredLine::CommentOnly
                                                             : UnstoredLine::NotConverted);
  }
  if (rowsWithContent == 0) return;
  if (atCtrlZ) {
    Warn(place, WarningKind::StoppedAtCtrlZ, StoppedAtCtrlZWarning(rowsWithContent));
  } else {
    Warn(place, WarningKind::StoppedAtError, StoppedAtErrorWarning(rowsWithContent));
  }
}

void LineChecks::NothingStored() {
  Warn(SourcePlace{}, WarningKind::NothingStored, NothingStoredWarning());
}

void LineChecks::RunsPastLimit(std::uint32_t limit, std::uint32_t lastAddress, bool limitIsMemoryEnd) {
  Warn(SourcePlace{}, WarningKind::PastAddressLimit,
       PastAddressLimitWarning(limit, lastAddress, limitIsMemoryEnd));
}

void LineChecks::TextEnded(std::size_t row, const LineSource& lines) {
  const std::size_t bytesAfterNul = lines.BytesAfterNul();
  if (bytesAfterNul > 0) {
    Warn(SourcePlace{std::max<std::size_t>(row, 1), std::nullopt}, WarningKind::EndsAtNul,
         EndsAtNulWarning(bytesAfterNul));
  }
}

}  // namespace tobrin
