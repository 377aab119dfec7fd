#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/convert/ascending_lines.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/line_references.h"
#include "engine/messages.h"
#include "engine/text/line_source.h"

namespace tobrin {

// Finds, line after line, where the stored program will not be what the user
// wrote, and warns through the run's MessageSink. Kept apart from the
// routines that form the records: it only looks at what they are given.
class LineChecks {
 public:
  explicit LineChecks(MessageSink& messages) : messages_(messages) {}

  // Checks one line: as read (cutBytes of it were not), trimmed, and
  // prepared, with what its preparation found. Returns its place: the row
  // and the line number written on it.
  SourcePlace Check(std::size_t row, std::string_view trimmed, std::string_view prepared,
                    const PreparedLineBuffer& preparation, std::size_t cutBytes) {
    // Most lines: numbered, whole, without a comment. Inline, as it runs for
    // every line.
    if (cutBytes == 0 && prepared.size() == trimmed.size() && !prepared.empty() &&
        basic::IsDigit(prepared.front())) {
      return {row, std::nullopt};
    }
    return CheckFurther(row, trimmed, prepared, preparation, cutBytes);
  }
  // The line at place was stored: checks that its number is above every one
  // stored before, and keeps its references to other lines.
  void Stored(const SourcePlace& place, const ScannedLine& line) {
    if (StoredNumber(place)) references_.Stored(place, line);
  }
  // The same for a line that TryConvertShortLine converted, which found bits.
  void Stored(const SourcePlace& place, std::string_view line, const ShortLineBits& bits) {
    if (StoredNumber(place) && bits.starts != 0) references_.Stored(place, bits.Of(line));
  }
  // The line at place stored tabsInStrings tabs that stood in a string as
  // blanks, where they show (as its encoding counted them): warns.
  void TabsStored(const SourcePlace& place, std::size_t tabsInStrings);
  // The line at place was not stored, nor refused: warns when it holds
  // nothing but its line number. Of prepared only the digits and the length
  // are read, as for TabsStored.
  void NotStored(const SourcePlace& place, std::string_view trimmed, std::string_view prepared) {
    if (!prepared.empty() && basic::IsDigit(prepared.front())) {
      CheckNumberOnly(place, trimmed, prepared);
      references_.StoredNothing(place, prepared.size() < trimmed.size() &&
                                           trimmed[prepared.size()] == '\'');
    }
  }
  // The line at place was refused, and ended the conversion.
  void Refused(const SourcePlace& place) { references_.Refused(place); }
  // The line at place ended the conversion, by a Ctrl-Z (atCtrlZ) or by a
  // refused line number or address: counts the rows with content that follow
  // in lines, which are read to their end, and notes the numbers of those
  // that references name.
  void Stopped(const SourcePlace& place, bool atCtrlZ, LineSource& lines);
  // Every line was read: warns when the text ended at a NUL before the end.
  void TextEnded(std::size_t row, const LineSource& lines);
  // Every line was read and none stored: the image is the end record alone.
  void NothingStored();
  // The image runs past the CPU type's last address (limit - 1) to
  // lastAddress, in a record that began below it.
  void RunsPastLimit(std::uint32_t limit, std::uint32_t lastAddress, bool limitIsMemoryEnd);
  // Once the run has ended: warns of every reference to a line not stored.
  void CheckReferences() { references_.Warn(messages_); }

  std::size_t LinesStored() const { return linesStored_; }

 private:
  // Counts the line at place, stored, and checks its number; false when it
  // has none.
  bool StoredNumber(const SourcePlace& place) {
    ++linesStored_;
    if (!place.lineNumber) return false;
    if (ascending_.Empty() || *place.lineNumber > ascending_.LastNumber()) {
      ascending_.Append(*place.lineNumber, place.row);
    } else {
      StoredOutOfOrder(place);
    }
    return true;
  }
  SourcePlace CheckFurther(std::size_t row, std::string_view trimmed, std::string_view prepared,
                           const PreparedLineBuffer& preparation, std::size_t cutBytes);
  void StoredOutOfOrder(const SourcePlace& place);
  void CheckNumberOnly(const SourcePlace& place, std::string_view trimmed,
                       std::string_view prepared);
  void Warn(const SourcePlace& place, WarningKind kind, std::string text);
  void CheckCutLine(const SourcePlace& place, std::string_view trimmed, std::size_t limit,
                    bool inStringAtLimit);
  // The row of a stored line numbered number, if any.
  std::optional<std::size_t> RowOf(std::uint32_t number) const;

  MessageSink& messages_;
  std::size_t linesStored_ = 0;
  // Line numbers as stored while they ascend, with their rows; the others
  // apart, so that a repeat is found wherever its first is.
  AscendingLines ascending_;
  std::map<std::uint32_t, std::size_t> others_;
  LineReferences references_{ascending_, others_};
};

}  // namespace tobrin
