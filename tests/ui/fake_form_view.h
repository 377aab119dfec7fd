#pragma once

// A view of plain fields in place of a toolkit, for the window logic's
// tests: the boxes asked and answered, the dialogs' choices, the pane as a
// text.

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renumber_answers.h"
#include "ui/form_view.h"
#include "ui/open_dialog.h"
#include "ui/settings_store.h"

namespace tobrin {

using Texts = std::vector<std::string>;
using ui::MessageAnswer;
using ui::MessageButtons;

// The controls as fields; the pane a text whose rows are separated by
// u'\n', handed back a row a piece, as a line-based control hands them.
class FakeView : public ui::FormView {
 public:
  Texts messages;  // "text" for OK, "text?" for a question
  // OK (or Yes; Cancel to Yes, No and Cancel) when none is left.
  std::deque<MessageAnswer> answers;
  Texts errors;
  std::deque<std::optional<std::string>> choices;  // the open dialog's; nothing for Cancel
  std::u16string pane;
  std::string edit1;
  std::string edit2 = "$10000";
  bool edit2Focused = false;
  int radioIndex = 1;
  bool button1 = false;
  Texts report;  // the report's texts
  std::vector<ui::ReportLine> reportLines;
  bool modified = false;
  std::size_t selectedRow = 0;
  std::optional<bool> reportRoom;
  std::deque<std::optional<std::string>> saveChoices;  // the save dialog's; nothing for Cancel
  Texts proposedNames;
  // The renumber dialog's answers, start and step; nothing for Cancel. What
  // it was shown with, each time.
  testing::RenumberAnswers renumberAnswers;
  std::vector<std::pair<std::string, std::string>> renumberShown;
  // The range's answers, from and to, and what its fields were shown with.
  testing::RangeAnswers rangeAnswers;
  std::vector<std::pair<std::string, std::string>> rangeShown;
  std::vector<std::u16string> undo;  // the pane's text before each edit

  MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons) override {
    messages.push_back(buttons == MessageButtons::Ok ? text : text + "?");
    if (buttons == MessageButtons::YesNoCancel && answers.empty()) return MessageAnswer::Cancel;
    if (buttons == MessageButtons::YesNo && answers.empty()) return MessageAnswer::Yes;
    if (buttons == MessageButtons::Ok || answers.empty()) return MessageAnswer::Ok;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowErrorBox(const std::string& text) override { errors.push_back(text); }
  bool ExecuteOpenDialog(ui::OpenDialog& dialog) override {
    std::optional<std::string> choice;
    if (!choices.empty()) {
      choice = choices.front();
      choices.pop_front();
    }
    if (!choice) return false;
    dialog.FileName = *choice;
    return true;
  }
  bool ExecuteSaveDialog(std::string& fileName) override {
    proposedNames.push_back(fileName);
    std::optional<std::string> choice;
    if (!saveChoices.empty()) {
      choice = saveChoices.front();
      saveChoices.pop_front();
    }
    if (!choice) return false;
    fileName = *choice;
    return true;
  }
  void LoadPane(std::u16string text, std::size_t) override { pane = std::move(text); }
  bool PaneModified() override { return modified; }
  void SetPaneModified(bool value) override { modified = value; }
  void SelectPaneRow(std::size_t row) override { selectedRow = row; }
  void GiveReportRoom(bool toReport) override { reportRoom = toReport; }
  std::unique_ptr<ui::PanePieces> ReadPane() override {
    class Rows : public ui::PanePieces {
     public:
      explicit Rows(std::u16string_view text) : text_(text) {}
      std::optional<std::u16string_view> Next() override {
        if (ended_) return std::nullopt;
        const std::size_t end = std::min(text_.find(u'\n', pos_), text_.size());
        const std::u16string_view row = text_.substr(pos_, end - pos_);
        ended_ = end == text_.size();
        pos_ = end + 1;
        return row;
      }

     private:
      std::u16string_view text_;
      std::size_t pos_ = 0;
      bool ended_ = false;
    };
    return std::make_unique<Rows>(pane);
  }
  bool AskRenumbering(std::string& start, std::string& step, std::string& from, std::string& to) override {
    renumberShown.emplace_back(start, step);
    rangeShown.emplace_back(from, to);
    if (!testing::TakeRenumberAnswer(renumberAnswers, start, step)) return false;
    testing::TakeRangeAnswer(rangeAnswers, from, to);
    return true;
  }
  void EditPane(std::u16string text) override {
    undo.push_back(std::move(pane));
    pane = std::move(text);
    modified = true;
  }
  // The pane's undo, as the toolkit's takes back an edit.
  void Undo() {
    if (undo.empty()) return;
    pane = std::move(undo.back());
    undo.pop_back();
  }
  void ClearPane() override { pane.clear(); }
  void SetEdit1Text(const std::string& text) override { edit1 = text; }
  std::string Edit2Text() override { return edit2; }
  void SetEdit2Text(const std::string& text) override { edit2 = text; }
  void FocusEdit2() override { edit2Focused = true; }
  int RadioGroup1Index() override { return radioIndex; }
  void SetRadioGroup1Index(int index) override { radioIndex = index; }
  void SetButton1Enabled(bool enabled) override { button1 = enabled; }
  void SetReportLines(const std::vector<ui::ReportLine>& lines) override {
    reportLines = lines;
    report.clear();
    for (const ui::ReportLine& line : lines) report.push_back(line.text);
  }
};

// Settings in a map; broken, it reads nothing back and keeps nothing.
class FakeSettings : public ui::SettingsStore {
 public:
  std::map<std::string, std::string> values;

  std::optional<std::string> Read(const std::string& key) override {
    const auto value = values.find(key);
    if (value == values.end()) return std::nullopt;
    return value->second;
  }
  void Write(const std::string& key, const std::string& value) override { values[key] = value; }
};

}  // namespace tobrin
