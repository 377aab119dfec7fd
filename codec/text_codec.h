#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program text's encodings. The conversion works on code page 932
// (Shift_JIS) bytes; a UTF-8 text is read and encoded to them.
namespace tobrin::codec {

enum class TextEncoding { ShiftJis, Utf8 };

// "Shift_JIS" or "UTF-8".
std::string_view EncodingName(TextEncoding encoding);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How a program text is read: UTF-8 when it starts with a byte order mark, or
// when it is valid UTF-8 that holds at least one multi-byte sequence;
// Shift_JIS otherwise, an ASCII text included. Only the text up to its first
// NUL counts, as nothing behind it is read.
TextEncoding DetectEncoding(std::string_view bytes);

// True when bytes are valid UTF-8 (no overlong forms, surrogates or values
// beyond U+10FFFF); complete is false when a sequence cut off at the very
// end may go on in bytes that follow.
bool IsValidUtf8(std::string_view bytes, bool complete = true);

// Reads UTF-8 without its byte order mark (unless dropBom is false: the bytes
// are not the text's first); a byte that is not UTF-8 becomes U+FFFD, which
// code page 932 lacks.
std::u16string DecodeUtf8(std::string_view bytes, bool dropBom = true);
std::string EncodeUtf8(std::u16string_view text);

// Decodes code page 932 bytes, never lossy: EncodeShiftJis(DecodeShiftJis(b))
// == b for every byte string b, bytes that are not Shift_JIS included (they
// become private-use characters that carry them).
std::u16string DecodeShiftJis(std::string_view bytes);
// The same into out, which has room for 2 * bytes.size() units; returns the
// count written.
std::size_t DecodeShiftJis(std::string_view bytes, char16_t* out);

// Code page 932 bytes of the program as a message quotes them: as UTF-8,
// safe to print (VisibleText).
std::string QuotedProgramText(std::string_view bytes);

// Encodes text. Characters that code page 932 has under another code point
// (WAVE DASH for FULLWIDTH TILDE, MINUS SIGN, CENT and POUND SIGN, NOT SIGN,
// DOUBLE VERTICAL LINE, EM DASH, YEN SIGN as 0x5C) are written as that one;
// any other character it lacks becomes "?". The line and paragraph
// separators of a text document are line breaks ("\n").
std::string EncodeShiftJis(std::u16string_view text);

// The characters of one row that EncodeShiftJis writes as "?".
struct MissingCharacters {
  std::size_t row;         // counted from firstRow; CR LF, CR, LF and U+2028/9 end a row
  std::string characters;  // UTF-8, each character once, in the order met
};

// Each row of text that holds characters code page 932 lacks, up to the
// text's first NUL. rowAfter, if given, gets the number the row behind the
// text's last would have.
std::vector<MissingCharacters> FindMissingCharacters(std::u16string_view text,
                                                     std::size_t firstRow = 1,
                                                     std::size_t* rowAfter = nullptr);

}  // namespace tobrin::codec
