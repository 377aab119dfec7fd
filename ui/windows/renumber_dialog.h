#pragma once

#include <windows.h>

#include <string>

namespace tobrin::ui::windows {

// The renumber dialog of the Win32 window, built in code: the first new
// line number and the step, each field holding start and step as given. OK
// (Enter) stores the texts typed and returns true; Cancel, Escape and the
// close button return false.
bool AskRenumbering(HWND owner, std::string& start, std::string& step);

// The go-to dialog, built the same way: a line number, or # and a row;
// answer shown and, on OK, stored.
bool AskGoTo(HWND owner, std::string& answer);

}  // namespace tobrin::ui::windows
