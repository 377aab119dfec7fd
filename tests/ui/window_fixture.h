#pragma once

// The main window in a fresh folder, with scripted dialogs in place of Qt's.

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "scripted_dialogs.h"
#include "temp_dir.h"
#include "ui/Unit1.h"

namespace tobrin::testing {

class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    ui::UseDialogs(&dialogs);
    OutFileName.clear();
    SourceFileName.clear();
    Form1 = &form;
  }
  ~WindowFixture() override {
    Form1 = nullptr;
    ui::UseDialogs(nullptr);
  }

  QString Path(std::string_view name) const { return QString::fromStdString(dir / name); }

  // The user chooses path in the open dialog (or cancels it).
  void Open(const std::optional<QString>& path) {
    dialogs.choices.push_back(path);
    form.Button2->click();
  }
  QString OpenFile(std::string_view name, std::string_view bytes) {
    WriteFile(dir / name, bytes);
    Open(Path(name));
    return Path(name);
  }
  void Convert() { form.Button1->click(); }

  // Everything the state table speaks of.
  struct WindowState {
    bool convertEnabled;
    QString outFileName;
    QString edit1;
    std::string paneBytes;
    bool operator==(const WindowState&) const = default;
  };
  WindowState State() const {
    return {form.Button1->isEnabled(), OutFileName, form.Edit1->text(), form.Memo1->Bytes()};
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  TForm1 form;
};

}  // namespace tobrin::testing
