#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cpu_profile.h"
#include "engine/messages.h"

// Renumbering a program: its numbered lines get new numbers in text order,
// and every reference to a line (the forms ReadReferences reads) follows its
// line. Only digits change; everything else of the text stays as written.
namespace tobrin {

struct RenumberSettings {
  std::uint32_t start = 10;
  std::uint32_t step = 10;
  CpuProfile profile = CpuProfile::Others;
  // The lines renumbered: those whose old numbers are from from to to, both
  // included; nothing for from: from the first line, for to: to the last.
  // The lines outside keep their numbers (their references still follow).
  std::optional<std::uint32_t> from = std::nullopt;
  std::optional<std::uint32_t> to = std::nullopt;
};

// The largest start and step taken: the largest line number any CPU type
// stores.
inline constexpr std::uint32_t kLargestRenumberValue = 2147483647;

// A start or step as typed: decimal digits alone, blanks around them
// ignored, from 1 to kLargestRenumberValue. Nothing for any other text.
std::optional<std::uint32_t> ReadRenumberValue(std::string_view text);
// An end of the range as typed: decimal digits alone, blanks around them
// ignored, from 0 to kLargestRenumberValue. Nothing for any other text.
std::optional<std::uint32_t> ReadRenumberBound(std::string_view text);

// What renumbering found at a row: a refusal (nothing is renumbered), or a
// reference left as written.
struct RenumberFinding {
  SourcePlace place;
  bool refusal = false;
  std::string text;  // UTF-8, without the place

  bool operator==(const RenumberFinding&) const = default;
};

// The digits at [at, at + length) of a row's line (counted from 1) become
// those of number.
struct DigitsChange {
  std::size_t row;
  std::uint32_t at;
  std::uint32_t length;
  std::uint32_t number;

  std::string Digits() const { return std::to_string(number); }
  bool operator==(const DigitsChange&) const = default;
};

struct Renumbering {
  bool refused = false;
  // In the order of the rows, and within a row from its start; none when
  // refused.
  std::vector<DigitsChange> changes;
  // A refusal alone, or the references left as written, in row order.
  std::vector<RenumberFinding> findings;
  std::size_t linesRenumbered = 0;
  std::size_t referencesChanged = 0;
};

// The rows of a program, each as the conversion reads it (code page 932
// bytes, without its line break, at most the bytes of a row a run reads).
// Renumbering reads them twice, and keeps none.
class RenumberRows {
 public:
  virtual ~RenumberRows() = default;
  // Calls row with each row in turn, from the first.
  virtual void ForEachRow(const std::function<void(std::string_view)>& row) const = 0;
};

// Renumbers the program of rows. Refused, with the row named: a line number
// the CPU type does not store, lines not in ascending order (renumbering
// would change which line a reference means), a new number above what the
// CPU type stores, new numbers of a range that would not ascend with the
// lines kept around it, and a line whose new numbers would change what the
// conversion stores of it beyond the digits (text or a reference moved
// across the cut at 255 bytes). Left as written, with a finding: a reference
// to a line that does not exist, a target that is an expression, a
// reference past the cut. Each line is read as the conversion reads it
// (basic::ScanLine, ReadReferences): only what it stores names a line.
// quoting quotes the program's bytes in a finding (MessageSink::QuoteProgramBytes).
Renumbering Renumber(const RenumberRows& rows, const RenumberSettings& settings, const MessageSink& quoting);
Renumbering Renumber(const std::vector<std::string_view>& lines, const RenumberSettings& settings,
                     const MessageSink& quoting);

// The summary of a renumbering: "12 lines renumbered, 5 references changed".
std::string RenumberSummary(const Renumbering& renumbering);

}  // namespace tobrin
