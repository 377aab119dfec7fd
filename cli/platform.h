#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

// What the command line needs of the system it runs on; cli/posix/ and
// cli/windows/ each hold one implementation.
namespace tobrin::cli {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Readies the standard streams, after setlocale: bytes written to standard
// output pass as they are; the messages on standard error (std::cerr)
// reach the user in their encoding (MessageEncoding::User), a Windows
// console as characters through its wide output; and a reader that goes
// away (| more) makes a write fail with a message and exit status 2, rather
// than ending the process without a word.
void PrepareStandardStreams();

// Writes text (--help, --version) to standard output when that is a Windows
// console, as characters: whether it was written. Nothing elsewhere: the
// text then goes as MessageEncoding::User's bytes.
std::optional<bool> WriteToConsoleOutput(std::string_view text);

// How list writes by default: the locale's character set (after
// setlocale) on POSIX systems, code page 932 with CR LF on Windows.
ListingForm LocaleListingForm();

}  // namespace tobrin::cli
