#include "engine/convert/line_checks.h"

#include <algorithm>

#include "engine/convert/line_preparation.h"

namespace tobrin {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The line number at the start of a prepared line, as the line record keeps
// it (modulo 2^32), and where the digits end.
std::uint32_t ReadLineNumber(std::string_view prepared, std::size_t& end) {
  std::uint32_t number = 0;
  end = 0;
  for (; end < prepared.size() && IsDigit(prepared[end]); ++end) {
    number = number * 10u + static_cast<std::uint32_t>(prepared[end] - '0');
  }
  return number;
}

// Whether a statement of the prepared line begins with REM: the first after
// the line number, or one after a ":" outside a string.
bool HasRemStatement(std::string_view prepared, std::size_t afterNumber) {
  if (prepared.find("REM", afterNumber) == std::string_view::npos) return false;  // most lines
  bool inString = false;
  bool atStatement = true;
  for (std::size_t i = afterNumber; i < prepared.size(); ++i) {
    const char c = prepared[i];
    if (atStatement) {
      if (c >= 1 && c <= 32) continue;
      if (prepared.substr(i, 3) == "REM") return true;
      atStatement = false;
    }
    if (c == '"') {
      inString = !inString;
    } else if (c == ':' && !inString) {
      atStatement = true;
    }
  }
  return false;
}

// A dropped text as a warning quotes it: its first 40 bytes.
std::string_view Quoted(std::string_view text) { return text.substr(0, 40); }

}  // namespace

void LineChecks::Warn(const SourcePlace& place, WarningKind kind, std::string text) {
  messages_.Warn(Warning{place, kind, std::move(text)});
}

SourcePlace LineChecks::CheckFurther(std::size_t row, std::string_view trimmed, std::string_view prepared,
                                     std::size_t cutBytes) {
  // The line number is read by the encoder, which puts it into the place;
  // here only where a warning needs it, which is seldom.
  SourcePlace place{row, std::nullopt};
  if (prepared.empty()) {
    if (cutBytes > 0) Warn(place, WarningKind::ReadCut, ReadCutWarning(cutBytes));
    return place;
  }
  const bool numbered = IsDigit(prepared.front());
  const bool cutAt255 = prepared.size() == kMaxPreparedLine && trimmed.size() > kMaxPreparedLine;
  const bool cutAtComment = prepared.size() < std::min(trimmed.size(), kMaxPreparedLine);
  if (!numbered) {
    Warn(place, WarningKind::NoLineNumber, NoLineNumberWarning());
    if (cutBytes == 0 && !cutAt255) return place;
  } else if (cutBytes == 0 && !cutAt255 && !cutAtComment) {
    return place;  // most lines
  }
  std::size_t afterNumber = 0;
  if (numbered) place.lineNumber = ReadLineNumber(prepared, afterNumber);
  if (cutBytes > 0) Warn(place, WarningKind::ReadCut, ReadCutWarning(cutBytes));
  if (cutAt255) {
    CheckCutLine(place, trimmed);
  } else if (cutAtComment && numbered && HasRemStatement(prepared, afterNumber)) {
    // Cut in front of an apostrophe, which REM did not protect.
    Warn(place, WarningKind::CommentInRem,
         CommentInRemWarning(Quoted(trimmed.substr(prepared.size()))));
  }
  return place;
}

void LineChecks::CheckCutLine(const SourcePlace& place, std::string_view trimmed) {
  // What the cut took: up to where a comment would have begun anyway.
  bool inString = std::count(trimmed.begin(), trimmed.begin() + kMaxPreparedLine, '"') % 2 == 1;
  const bool inStringAtCut = inString;
  bool closedLater = false;
  std::size_t end = kMaxPreparedLine;
  for (; end < trimmed.size(); ++end) {
    if (trimmed[end] == '"') {
      if (inString) closedLater = true;
      inString = !inString;
    } else if (trimmed[end] == '\'' && !inString) {
      break;
    }
  }
  while (end > kMaxPreparedLine && static_cast<unsigned char>(trimmed[end - 1]) <= 32) --end;
  if (end == kMaxPreparedLine) return;
  Warn(place, WarningKind::LineCut, LineCutWarning(end - kMaxPreparedLine, inStringAtCut && closedLater));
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

void LineChecks::StoppedAtCtrlZ(const SourcePlace& place, LineSource& lines) {
  std::size_t rowsWithContent = 0;
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    const std::string_view trimmed = TrimLine(*line);
    if (!trimmed.empty() && trimmed.front() != '\'') ++rowsWithContent;
  }
  if (rowsWithContent > 0) {
    Warn(place, WarningKind::StoppedAtCtrlZ, StoppedAtCtrlZWarning(rowsWithContent));
  }
}

void LineChecks::TextEnded(std::size_t row, const LineSource& lines) {
  const std::size_t bytesAfterNul = lines.BytesAfterNul();
  if (bytesAfterNul > 0) {
    Warn(SourcePlace{std::max<std::size_t>(row, 1), std::nullopt}, WarningKind::EndsAtNul,
         EndsAtNulWarning(bytesAfterNul));
  }
}

}  // namespace tobrin
