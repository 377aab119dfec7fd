#pragma once

#include <string>

#include "ui/form_design.h"

// What the Help menu shows and how the menu's texts read, translated, for
// every view.
namespace tobrin::ui {

// A menu's or an item's text in the run's language, its & access key kept.
std::string MenuText(const char* msgid);
// What a command is called in a list of keys: its menu item's text without
// the access key and the dots of a dialog.
std::string CommandName(design::Command command);
// The box of Help > Keys: every key of the window, each with its command.
std::string KeysText();
// The box of Help > About: name, version, what it does, the licence.
std::string AboutText();
// Where the manual is when the system has only manual pages for it.
std::string ManualPagesText();
// The manual that could not be found at path.
std::string ManualMissingText(const std::string& path);

}  // namespace tobrin::ui
