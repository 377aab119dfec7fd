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

  std::vector<MessageAnswer> defaults;  // each box's default answer, the one Enter gives
  // Answers the boxes left unanswered with their default, as Enter does.
  bool enterAnswers = false;

  using ui::FormView::ShowMessage;
  MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                            MessageAnswer defaultAnswer) override {
    messages.push_back(buttons == MessageButtons::Ok ? text : text + "?");
    defaults.push_back(defaultAnswer);
    if (enterAnswers && answers.empty()) return defaultAnswer;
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
  std::vector<ui::SaveKind> saveKinds;  // each save dialog's
  bool ExecuteSaveDialog(std::string& fileName, ui::SaveKind kind) override {
    proposedNames.push_back(fileName);
    saveKinds.push_back(kind);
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

  // Find, go to and follow a reference: the selection as two places (the
  // cursor at selEnd), the dialogs' answers queued.
  ui::PanePlace selStart;
  ui::PanePlace selEnd;
  std::vector<std::pair<bool, ui::FindRequest>> findDialogs;  // replace?, what it showed
  std::deque<std::optional<std::string>> goToAnswers;  // nothing for Cancel
  Texts goToShown;
  std::pair<ui::PanePlace, ui::PanePlace> PaneSelection() override { return {selStart, selEnd}; }
  ui::PanePlace PaneCursor() override { return selEnd; }
  void SelectPaneRange(ui::PanePlace start, ui::PanePlace end) override {
    selStart = Clamped(start);
    selEnd = Clamped(end);
  }
  void ReplacePaneRange(ui::PanePlace start, ui::PanePlace end, std::u16string text) override {
    undo.push_back(pane);
    const std::size_t from = OffsetOf(start);
    const std::size_t to = OffsetOf(end);
    pane.replace(from, to - from, text);
    modified = true;
    selStart = selEnd = PlaceOf(from + text.size());
  }
  void ShowFindDialog(bool replace, const ui::FindRequest& request) override {
    findDialogs.emplace_back(replace, request);
  }
  bool AskGoTo(std::string& answer) override {
    goToShown.push_back(answer);
    if (goToAnswers.empty() || !goToAnswers.front()) {
      if (!goToAnswers.empty()) goToAnswers.pop_front();
      return false;
    }
    answer = *goToAnswers.front();
    goToAnswers.pop_front();
    return true;
  }
  // The pane's text between the selection's places.
  std::u16string Selected() const { return pane.substr(OffsetOf(selStart), OffsetOf(selEnd) - OffsetOf(selStart)); }
  std::size_t OffsetOf(ui::PanePlace place) const {
    std::size_t offset = 0;
    for (std::size_t row = 1; row < place.row; ++row) {
      const std::size_t end = pane.find(u'\n', offset);
      if (end == std::u16string::npos) return pane.size();
      offset = end + 1;
    }
    const std::size_t rowEnd = std::min(pane.find(u'\n', offset), pane.size());
    return std::min(offset + place.column, rowEnd);
  }
  ui::PanePlace PlaceOf(std::size_t offset) const {
    ui::PanePlace place{1, 0};
    for (std::size_t i = 0; i < offset && i < pane.size(); ++i) {
      if (pane[i] == u'\n') {
        ++place.row;
        place.column = 0;
      } else {
        ++place.column;
      }
    }
    return place;
  }
  ui::PanePlace Clamped(ui::PanePlace place) const { return PlaceOf(OffsetOf(place)); }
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
