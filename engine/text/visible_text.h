#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tobrin {

// Text that a message quotes from outside (a line of the program, an
// address, a file name) made safe to print: control characters (C0, DEL,
// C1), the line and paragraph separators and the bidirectional controls
// show as escapes ("\x1B", "\t", "\u202E"), and bytes that are not UTF-8 as
// "\xFF", so that a downloaded program cannot retitle or clear the terminal,
// reorder a line or pass a CR for the end of a value. Everything else,
// Japanese included, stays as it is.
std::string VisibleText(std::string_view utf8);

// The same for bytes of unknown encoding: every byte beyond ASCII shows as
// "\xNN" too. For the program's code page 932 bytes where nothing can
// decode them.
std::string VisibleBytes(std::string_view bytes);

// The length of the valid UTF-8 sequence at the start of bytes (not empty)
// and its code point; 0 when it is not one (overlong forms, surrogates and
// values beyond U+10FFFF included).
std::size_t Utf8SequenceAt(std::string_view bytes, std::uint32_t& code);

}  // namespace tobrin
