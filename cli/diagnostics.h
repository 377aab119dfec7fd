#pragma once

#include <cstddef>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>

// Everything the command line says on standard error goes through here: one
// line each, behind the program's name.
namespace tobrin::cli {

// "tobrin-cli: text".
void ShowLine(std::ostream& err, std::string_view text);

// An error's line: "tobrin-cli: error: text" in English (GNU's tag), without
// the tag in Japanese.
void ShowErrorLine(std::ostream& err, std::string_view text);

// A line about a place in a file, named as compilers name theirs:
// "tobrin-cli: FILE:ROW: KIND: text"; without ":ROW" for row 0, without
// " KIND:" when kind is empty. kind ("warning", "note") is translated.
void ShowAt(std::ostream& err, std::string_view file, std::size_t row, std::string_view kind,
            std::string_view text);

// Any failure as the command line shows it; file names the input (for the
// errors that are about a place in it). A usage error and the errors of the
// engine's hierarchy get their own form; anything else shows its what().
void ShowError(std::ostream& err, const std::exception& error, std::string_view file = {});

}  // namespace tobrin::cli
