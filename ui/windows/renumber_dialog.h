#pragma once

#include <windows.h>

#include <string>

namespace tobrin::ui::windows {

// The renumber dialog of the Win32 window, built in code: the first new
// line number and the step, and the range of old line numbers (from, to;
// empty for the program's ends), each field holding its text as given. OK
// (Enter) stores the texts typed and returns true; Cancel, Escape and the
// close button return false.
bool AskRenumbering(HWND owner, std::string& start, std::string& step, std::string& from, std::string& to);

// The go-to dialog, built the same way: a line number, or # and a row;
// answer shown and, on OK, stored.
bool AskGoTo(HWND owner, std::string& answer);

}  // namespace tobrin::ui::windows
