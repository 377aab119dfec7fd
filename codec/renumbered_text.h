#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "codec/text_codec.h"
#include "engine/convert/renumbering.h"

// Renumbering a program text in the encoding it is written in: each row is
// read as the conversion reads it (its code page 932 bytes), and only the
// digits renumbering changes are written anew, in the text's own units.
// Everything else stays byte for byte: the byte order mark, the line breaks,
// characters code page 932 lacks, bytes that are no character, and whatever
// follows the NUL that ends the text.
//
// Each row is read through a shadow of code page 932 bytes that knows, for
// each of its bytes, the unit of the text it came from; a reference's digits
// are ASCII, one unit each in every encoding, so they map back one to one.
namespace tobrin::codec {

struct RenumberedText {
  TextEncoding encoding = TextEncoding::ShiftJis;
  std::string bytes;  // the text renumbered; as it was when refused
  Renumbering renumbering;
};

// bytes in the encoding DetectEncoding finds, or in forced (UTF-16 in the
// order of its byte order mark, else in forced's), as the conversion reads it.
RenumberedText RenumberText(std::string_view bytes, std::optional<TextEncoding> forced,
                            const RenumberSettings& settings, const MessageSink& quoting);

// A text of UTF-16 units, as a window holds it, rows ended by CR LF, CR or
// LF; text becomes the text renumbered unless refused.
Renumbering RenumberUtf16(std::u16string& text, const RenumberSettings& settings,
                          const MessageSink& quoting);

}  // namespace tobrin::codec
