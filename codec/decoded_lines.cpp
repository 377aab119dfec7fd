/*
 * Reads rows through a decoder, or straight from Shift_JIS bytes, and warns of a row's missing
 * characters when that row is told.
 */
#include "codec/decoded_lines.h"

#include <utility>

#include "engine/messages.h"

namespace tobrin::codec {

DecodedLines::DecodedLines(ByteSource& source, std::optional<TextEncoding> encoding) {
  if (encoding == TextEncoding::ShiftJis) {
    reader_.emplace(source);
    return;
  }
  if (encoding) {
    decoding_.emplace(source, *encoding);
  } else {
    decoding_.emplace(source);
  }
  // The reader draws on decoding_, so that is built first.
  reader_.emplace(*decoding_);
}

void DecodedLines::TellMissing(std::size_t row, MessageSink& messages) {
  const std::vector<MissingCharacters>& missing = Missing();
  // Rows the run did not convert are passed over.
  while (next_ < missing.size() && missing[next_].row < row) ++next_;
  // With rows 3 and 7 listed, row 5 skips 3 and leaves 7 waiting.
  if (next_ == missing.size() || missing[next_].row != row) return;
  messages.Warn({{row, std::nullopt}, WarningKind::MissingCharacter,
                 MissingCharactersMessage(missing[next_].characters)});
  ++next_;
}

}  // namespace tobrin::codec
