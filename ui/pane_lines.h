#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The BASIC lines of the pane's rows as the conversion reads them: a row's
// code page 932 bytes (codec::EncodeShiftJis), its line number by the
// engine's trimming and digits (basic::TrimLine, basic::ReadNumberDigits),
// its references by the engine's reader (ReadReferences). Columns are UTF-16
// units of the row as the pane holds it.
namespace tobrin::ui {

// The line number of a row: nothing for a row that has none (no digits
// after its blanks), or whose digits write a number beyond 32 bits.
std::optional<std::uint32_t> LineNumberOfRow(std::u16string_view row);

// A reference of a row to a line (GOTO 300, an item of an ON list): where
// its target's digits stand in the row, and the line it names.
struct RowReference {
  std::size_t column = 0;  // the digits' first unit
  std::size_t length = 0;  // how many units they take
  std::uint32_t target = 0;
  bool operator==(const RowReference&) const = default;
};

// The references of a row, in their order; targets beyond 32 bits left out.
std::vector<RowReference> ReferencesOfRow(std::u16string_view row);

// The reference a cursor at column of the row picks: the one whose digits
// it is in or just behind; else the first after it (the cursor on the
// keyword, or before the statement); else the last before it. Nothing on a
// row without any.
std::optional<RowReference> ReferenceAt(std::u16string_view row, std::size_t column);

}  // namespace tobrin::ui
