/*
 * Reads line numbers and line references out of a pane row by encoding it to Shift JIS and handing
 * the bytes to the engine's readers. Places come back as byte offsets and are turned into UTF-16
 * columns through a table filled by the encoder.
 */
#include "ui/pane_lines.h"

#include <string>

#include "codec/text_codec.h"
#include "engine/basic/line_scan.h"
#include "engine/basic/number_digits.h"
#include "engine/convert/line_references.h"

namespace tobrin::ui {

std::optional<std::uint32_t> LineNumberOfRow(std::u16string_view row) {
  const std::string bytes = codec::EncodeShiftJis(row);
  const basic::NumberDigits number = basic::ReadNumberDigits(basic::TrimLine(bytes));
  if (number.length == 0 || number.Beyond32Bits()) return std::nullopt;
  return static_cast<std::uint32_t>(number.value);
}

std::vector<RowReference> ReferencesOfRow(std::u16string_view row) {
  // Indexed by byte, giving the row's unit that byte came from; a two-byte character makes offsets
  // and columns differ.
  std::vector<std::uint32_t> unitOf;
  const std::string bytes = codec::EncodeShiftJis(row, unitOf);
  // The reader's places count from the trimmed line's start.
  const std::size_t trimmedAt = static_cast<std::size_t>(basic::TrimLine(bytes).data() - bytes.data());
  std::vector<LineReference> found;
  ReadReferences(bytes, found);
  std::vector<RowReference> references;
  for (const LineReference& reference : found) {
    if (reference.beyond32Bits || reference.digitsLength == 0) continue;
    const std::size_t first = trimmedAt + reference.digitsAt;
    const std::size_t last = first + reference.digitsLength - 1;
    if (last >= unitOf.size()) continue;
    const std::size_t column = unitOf[first];
    // The length runs from the first digit's unit to the one behind the last digit's, counted in
    // units and not bytes.
    references.push_back({column, unitOf[last] + 1 - column, reference.target});
  }
  return references;
}

std::optional<RowReference> ReferenceAt(std::u16string_view row, std::size_t column) {
  const std::vector<RowReference> references = ReferencesOfRow(row);
  for (const RowReference& reference : references) {
    // The end counts as inside. In "ON X GOTO 100,200" column 13, the comma, still picks 100 (10 +
    // 3), and column 14 picks 200.
    if (column >= reference.column && column <= reference.column + reference.length) return reference;
  }
  for (const RowReference& reference : references) {
    if (reference.column > column) return reference;
  }
  if (references.empty()) return std::nullopt;
  return references.back();
}

}  // namespace tobrin::ui
