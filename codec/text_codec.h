#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program text's encodings. The conversion works on code page 932
// (Shift_JIS) bytes; a UTF-8 or UTF-16 text is read and encoded to them.
namespace tobrin::codec {

enum class TextEncoding { ShiftJis, Utf8, Utf16Le, Utf16Be };

// "Shift_JIS", "UTF-8", "UTF-16LE" or "UTF-16BE".
std::string_view EncodingName(TextEncoding encoding);

inline bool IsUtf16(TextEncoding encoding) {
  return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The UTF-16 encoding whose byte order mark bytes start with, if any.
std::optional<TextEncoding> Utf16ByMark(std::string_view bytes);
// The byte order mark of a UTF-16 encoding; empty for another.
std::string_view ByteOrderMark(TextEncoding encoding);

// How a program text is read:
// - UTF-16 in its byte order when it starts with a UTF-16 byte order mark;
// - UTF-8 when it starts with a UTF-8 byte order mark;
// - Shift_JIS when it is ASCII alone, or not valid UTF-8;
// - Shift_JIS when it is valid UTF-8 of half-width katakana bytes alone
//   that would hold a character code page 932 lacks (ReadKatakana);
// - UTF-8 otherwise.
// Only the text up to its first NUL (of a UTF-16 text, its first U+0000)
// counts, as nothing behind it is read.
TextEncoding DetectEncoding(std::string_view bytes);

// Half-width katakana of Shift_JIS (the bytes 0xA1-0xDF) can make valid
// UTF-8 by chance: ﾃｽ, C3 BD, reads as "ý". What the rule makes of a text
// that is valid UTF-8 without a byte order mark, up to its first NUL:
enum class KatakanaReading {
  None,       // some byte beyond ASCII is no half-width katakana (or there is none)
  KeptUtf8,   // every one is, yet code page 932 has every character the UTF-8 holds
  ShiftJis,   // every one is, and the UTF-8 holds a character code page 932 lacks
};
KatakanaReading ReadKatakana(std::string_view validUtf8);

// True when bytes are valid UTF-8 (no overlong forms, surrogates or values
// beyond U+10FFFF); complete is false when a sequence cut off at the very
// end may go on in bytes that follow.
bool IsValidUtf8(std::string_view bytes, bool complete = true);
// Where the whole UTF-8 sequences of bytes end: before a lead byte near the
// end whose sequence goes on in bytes still to come.
std::size_t Utf8WholeSequencesEnd(std::string_view bytes);

// Reads UTF-8 without its byte order mark (unless dropBom is false: the bytes
// are not the text's first); a byte that is not UTF-8 becomes U+FFFD, which
// code page 932 lacks. replaced, if given, gets how many U+FFFD stand for
// such bytes: a U+FFFD the bytes spell is a character like any other.
std::u16string DecodeUtf8(std::string_view bytes, bool dropBom = true,
                          std::size_t* replaced = nullptr);
std::string EncodeUtf8(std::u16string_view text);

// The UTF-16 units of bytes in the byte order of encoding (Utf16Le or
// Utf16Be), as they are, surrogates alone included; an odd last byte is
// left out.
std::u16string Utf16Units(std::string_view bytes, TextEncoding encoding);

// Reads UTF-16 in the byte order of encoding (Utf16Le or Utf16Be), bytes
// behind its byte order mark: a surrogate without its other half, and an odd
// last byte, become U+FFFD, which code page 932 lacks; replaced, if given,
// gets how many did.
std::u16string DecodeUtf16(std::string_view bytes, TextEncoding encoding,
                           std::size_t* replaced = nullptr);
// Writes text in the byte order of encoding, without a byte order mark.
std::string EncodeUtf16(std::u16string_view text, TextEncoding encoding);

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
// any other character it lacks becomes "?": so do U+2028 and U+2029, which
// are characters, not line breaks.
std::string EncodeShiftJis(std::u16string_view text);
// The same, and for each byte written the unit of text where the character
// that gave it begins: where a reader of the bytes finds something, the
// text has it there.
std::string EncodeShiftJis(std::u16string_view text, std::vector<std::uint32_t>& unitOf);

// The characters of one row that EncodeShiftJis writes as "?".
struct MissingCharacters {
  std::size_t row;         // counted from firstRow; CR LF, CR and LF end a row
  std::string characters;  // UTF-8, each character once, in the order met
};

// EncodeShiftJis's bytes, and in the same pass each row of text that holds
// characters code page 932 lacks (rows from firstRow, up to the text's first
// NUL); rowAfter is the number the row behind the text's last would have.
struct EncodedShiftJis {
  std::string bytes;
  std::vector<MissingCharacters> missing;
  std::size_t rowAfter = 0;
};
EncodedShiftJis EncodeShiftJisNotingMissing(std::u16string_view text, std::size_t firstRow = 1);

// Each row of text that holds characters code page 932 lacks, up to the
// text's first NUL. rowAfter, if given, gets the number the row behind the
// text's last would have.
std::vector<MissingCharacters> FindMissingCharacters(std::u16string_view text,
                                                     std::size_t firstRow = 1,
                                                     std::size_t* rowAfter = nullptr);

}  // namespace tobrin::codec
