#pragma once

// Dialogs that answer from a script and record what they were shown.

#include <QString>
#include <QWidget>

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renumber_answers.h"
#include "ui/file_names.h"
#include "ui/open_dialog.h"
#include "ui/qt_dialogs.h"

namespace tobrin::testing {

class ScriptedDialogs : public ui::Dialogs {
 public:
  struct Message {
    QWidget* owner;
    QString text;
    ui::MessageButtons buttons;
    ui::MessageAnswer defaultAnswer = ui::MessageAnswer::Ok;
  };
  struct OpenRun {
    QString prefilledName;  // as shown
    int filterIndex;
  };

  std::vector<Message> messages;
  std::vector<QString> errors;
  std::vector<OpenRun> openRuns;

  // Answers for OK/Cancel and Yes/No/Cancel boxes, first to last; OK (No
  // to a question of saving) when none is left.
  std::deque<ui::MessageAnswer> answers;
  // The save dialog's choices: a path, or nothing for Cancel; and the names
  // it proposed.
  std::deque<std::optional<QString>> saveChoices;
  std::vector<QString> proposedNames;
  std::vector<ui::SaveKind> saveKinds;
  // The open dialog's choices: a path, or nothing for Cancel.
  std::deque<std::optional<QString>> choices;

  using ui::Dialogs::ShowMessage;
  ui::MessageAnswer ShowMessage(QWidget* owner, const QString& text, ui::MessageButtons buttons,
                                ui::MessageAnswer defaultAnswer) override {
    messages.push_back({owner, text, buttons, defaultAnswer});
    if (buttons == ui::MessageButtons::YesNoCancel && answers.empty()) return ui::MessageAnswer::No;
    if (buttons == ui::MessageButtons::YesNo && answers.empty()) return ui::MessageAnswer::Yes;
    if (buttons == ui::MessageButtons::Ok || answers.empty()) return ui::MessageAnswer::Ok;
    const ui::MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  void ShowErrorBox(QWidget*, const QString& text) override { errors.push_back(text); }

  bool RunOpenDialog(QWidget*, ui::OpenDialog& dialog) override {
    openRuns.push_back({ui::DisplayText(dialog.FileName), dialog.FilterIndex});
    std::optional<QString> choice;
    if (!choices.empty()) {
      choice = choices.front();
      choices.pop_front();
    }
    if (!choice) return false;
    dialog.FileName = ui::EncodeFileName(*choice).toStdString();
    return true;
  }

  bool RunSaveDialog(QWidget*, std::string& fileName, ui::SaveKind kind) override {
    saveKinds.push_back(kind);
    proposedNames.push_back(ui::DisplayText(fileName));
    std::optional<QString> choice;
    if (!saveChoices.empty()) {
      choice = saveChoices.front();
      saveChoices.pop_front();
    }
    if (!choice) return false;
    fileName = ui::EncodeFileName(*choice).toStdString();
    return true;
  }

  // The renumber dialog's answers, start and step; nothing for Cancel.
  RenumberAnswers renumberAnswers;
  RangeAnswers rangeAnswers;  // from and to, with them
  bool AskRenumbering(QWidget*, std::string& start, std::string& step, std::string& from, std::string& to) override {
    if (!TakeRenumberAnswer(renumberAnswers, start, step)) return false;
    TakeRangeAnswer(rangeAnswers, from, to);
    return true;
  }
  // The go-to dialog's answers; nothing (or none left) for Cancel.
  std::deque<std::optional<std::string>> goToAnswers;
  bool AskGoTo(QWidget*, std::string& answer) override {
    if (goToAnswers.empty()) return false;
    const std::optional<std::string> given = goToAnswers.front();
    goToAnswers.pop_front();
    if (!given) return false;
    answer = *given;
    return true;
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const Message& message : messages) texts.push_back(message.text);
    return texts;
  }
};

}  // namespace tobrin::testing
