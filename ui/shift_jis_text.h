#pragma once

#include <QString>

#include <string>
#include <string_view>

// The text pane's side of the shared codec (codec/text_codec.h): the same
// rules on QString.
namespace tobrin::ui {

// Decodes code page 932 bytes for display. Never lossy:
// EncodeShiftJis(DecodeShiftJis(b)) == b for every byte string b, including
// bytes that are not valid Shift_JIS.
QString DecodeShiftJis(std::string_view bytes);

// Encodes the pane's text. Characters the code page has under another code
// point are written as that one; any other it lacks becomes "?".
std::string EncodeShiftJis(const QString& text);

// The text as the codec takes it, without a copy; valid while text is.
std::u16string_view Units(const QString& text);

}  // namespace tobrin::ui
