#pragma once

#include <string>
#include <string_view>

namespace tobrin {

// The S-record file beside a source: the path less its extension (from the
// last "." of its last component that is not one of the dots it starts
// with), followed by ".mot".
std::string OutputPathFor(std::string_view sourcePath);
// The extension OutputPathFor replaces, its dot included; empty for none.
std::string_view ExtensionOf(std::string_view path);

// Whether two paths name the same file on disk, however they are spelled
// (on Windows also through \\.\, \\?\, UNC, another drive or an 8.3
// name): the same device and number. False when either does not exist.
bool NamesSameFile(const std::string& first, const std::string& second);

}  // namespace tobrin
