#pragma once

#include <string_view>

#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"

namespace tobrin {

// Appends the line record of one prepared line to the image at DestAddr:
// line number (2 or 4 bytes, big-endian), length byte S, the text with tabs
// as blanks, a NUL and a pad NUL when the text's length is odd. A line that
// does not begin with a digit, or holds nothing but its number, writes
// nothing. With final set, appends the end record and the S9 record instead.
void ConvertLine(RunState& state, std::string_view text, bool final);

// The same for the prepared line of length bytes in buffer (not final): its
// line record is formed in place, over the line, which is then no longer the
// prepared line wherever a record was written or a tab became a blank.
void ConvertPreparedLine(RunState& state, PreparedLineBuffer& buffer, std::size_t length);

// Tries the most common line, prepared and encoded in one pass where it
// lies: a trimmed line of at most kShortLineBytes, numbered with one to
// eight digits within its first sixteen bytes, whose text holds no Ctrl-Z,
// whose comment, if any, follows a text without a tab or an R (no REM
// statement to check), whose number is stored under the CPU type, and whose
// records' addresses are all accepted. Takes it: converts it as NormalizeLine
// and ConvertPreparedLine would, and returns true; the line's checks are
// then only its order and, where TabsInStrings, its tabs. Returns false,
// having done nothing, for any other line, and always where the compiler
// targets no SSE2. The line's margins (LineSource::MarginAroundLines) must
// be readable.
inline constexpr std::size_t kShortLineBytes = 64;
bool TryConvertShortLine(RunState& state, std::string_view line);
// Whether TryConvertShortLine takes any line in this build.
#if defined(__SSE2__)
inline constexpr bool kTakesShortLines = true;
#else
inline constexpr bool kTakesShortLines = false;
#endif

}  // namespace tobrin
