#pragma once

class QApplication;

namespace tobrin::ui {

// Start-up settings of the application object: its title, its icon, and the
// fonts that stand in for the design's where those are missing.
void SetUpApplication(QApplication& application);

}  // namespace tobrin::ui
