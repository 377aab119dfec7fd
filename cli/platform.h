#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

// What the command line needs of the system it runs on; cli/posix/ and
// cli/windows/ each hold one implementation.
namespace tobrin::cli {

// The arguments after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Readies the standard streams: bytes written pass as they are, and a
// reader that goes away (| more) makes a write fail with a message and exit
// status 2, rather than ending the process without a word.
void PrepareStandardStreams();

// How list writes by default: the locale's character set (after
// setlocale) on POSIX systems, code page 932 with CR LF on Windows.
ListingForm LocaleListingForm();

}  // namespace tobrin::cli
