#pragma once

#include <QString>

#include <string>
#include <string_view>

// The text pane shows code page 932 bytes as Japanese text and must hand back
// exactly the bytes it was given.
namespace tobrin::ui {

// Decodes bytes for display. Never lossy: EncodeShiftJis(DecodeShiftJis(b)) == b
// for every byte string b, including bytes that are not valid Shift_JIS.
QString DecodeShiftJis(std::string_view bytes);

// Encodes the pane's text. A character the code page lacks becomes "?".
std::string EncodeShiftJis(const QString& text);

}  // namespace tobrin::ui
