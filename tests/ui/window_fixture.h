#pragma once

// The main window in a fresh folder, with scripted dialogs in place of Qt's.

#include <gtest/gtest.h>

#include <QString>
#include <QTextBlock>
#include <QTextCursor>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine_support.h"
#include "scripted_dialogs.h"
#include "temp_dir.h"
#include "ui/Unit1.h"
#include "ui/file_names.h"
#include "ui/pane_text.h"

namespace tobrin::testing {

// The bytes a pane holds once a file of bytes is opened: the text up to its
// first NUL, each line break (CR LF, CR, LF) one "\n", lines whole.
inline std::string PaneBytesOf(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    text.push_back(bytes[i] == '\r' ? '\n' : bytes[i]);
  }
  return text;
}

// The lines a conversion reads from the pane.
inline std::vector<std::string> PaneLinesOf(const ui::PaneWidget& pane) {
  const std::unique_ptr<ui::PanePieces> reader = pane.Read();
  ui::PaneLineSource lines(*reader);
  std::vector<std::string> read;
  while (const std::optional<std::string_view> line = lines.NextLine()) read.emplace_back(*line);
  return read;
}

// The pane's row from the cursor on: to the line separator that ends it in
// a paragraph of grouped rows, or to the paragraph's end.
inline QString RowFromCursor(const ui::PaneWidget& pane) {
  const QTextCursor cursor = pane.textCursor();
  const QString text = cursor.block().text().mid(cursor.positionInBlock());
  return text.left(text.indexOf(QChar::LineSeparator) < 0 ? text.size() : text.indexOf(QChar::LineSeparator));
}

class WindowFixture : public ::testing::Test {
 protected:
  WindowFixture() {
    ui::UseDialogs(&dialogs);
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
    QString outFileName;  // as shown
    QString edit1;
    std::string paneBytes;
    bool operator==(const WindowState&) const = default;
  };
  WindowState State() const {
    return {form.Button1->isEnabled(), ui::DisplayText(form.OutFileName()), form.Edit1->text(),
            form.Memo1->Bytes()};
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  TForm1 form;
};

}  // namespace tobrin::testing
