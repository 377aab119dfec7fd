#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What MessageEncoding asks of the system: io/posix/ (iconv) and
// io/windows/ (code pages) each hold one implementation.
namespace tobrin::system_encoding {

// How the system names UTF-8: "UTF-8" (iconv), "65001" (a code page).
extern const std::string_view kUtf8Name;

bool IsUtf8(const std::string& name);
// True when the system can encode to name.
bool Known(const std::string& name);

// Appends utf8 (whole, valid UTF-8) to out in the encoding name, up to the
// first character the encoding lacks; returns how many bytes of utf8 it
// took, utf8.size() when it lacks none.
std::size_t EncodeUpToMissing(const std::string& name, std::string_view utf8, std::string& out);

}  // namespace tobrin::system_encoding
