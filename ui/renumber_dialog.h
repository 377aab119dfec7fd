#pragma once

#include <string>

class QWidget;

namespace tobrin::ui {

// The renumber dialog of the Qt window: the first new line number and the
// step, each field holding start and step as given. OK stores the texts
// typed and returns true; Cancel, Escape and the close button return false.
bool AskRenumbering(QWidget* parent, std::string& start, std::string& step, std::string& from, std::string& to);

}  // namespace tobrin::ui
