#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form_design.h"
#include "ui/form_view.h"
#include "ui/text_search.h"

// Moving about the pane, without a toolkit: find and replace, go to a line
// number or a row, follow a reference to the line it names and back. Each
// view owns one over itself and runs its commands; none throws (a failure
// ends in the error box).
namespace tobrin::ui {

class PaneNavigation {
 public:
  // The most places Go Back keeps; the oldest go first.
  static constexpr std::size_t kMaxBackPlaces = 100;

  explicit PaneNavigation(FormView& view) : view_(view) {}
  PaneNavigation(const PaneNavigation&) = delete;
  PaneNavigation& operator=(const PaneNavigation&) = delete;

  // Find, FindNext, FindPrevious, Replace, GoTo, FollowReference, GoBack:
  // run, and true; false for the others.
  bool RunCommand(design::Command command);
  // A button of the find dialog, with what the dialog holds, which the next
  // Find Next (F3) and Find Previous use too.
  void Act(const FindRequest& request, FindAction action);
  // Goes to what the go-to dialog was answered: a line number ("300") or
  // # and a row ("#12"). What is not in the text is said in a box.
  void GoTo(std::string_view answer);
  // The line the reference under the cursor names (ReferenceAt); the place
  // left is kept for GoBack.
  void FollowReference();
  // Back to the place the last GoTo or FollowReference left.
  void GoBack();

  const FindRequest& LastRequest() const { return request_; }
  const std::vector<PanePlace>& BackPlaces() const { return back_; }

 private:
  // The pane's text with its rows joined by u'\n', and where each row starts.
  struct PaneText {
    std::u16string text;
    std::vector<std::size_t> rowStarts;
    std::size_t OffsetOf(PanePlace place) const;
    PanePlace PlaceOf(std::size_t offset) const;
    std::u16string_view Row(std::size_t row) const;
  };
  PaneText ReadText();
  void Find(FindAction action);
  void ReplaceOne();
  void ReplaceEvery();
  void SayNotFound();
  // The row of line number; nothing when no row has it, and then next the
  // least line number above it, if any.
  std::optional<std::size_t> RowOfLine(const PaneText& pane, std::uint32_t number,
                                       std::optional<std::uint32_t>& next) const;
  void GoToLine(const PaneText& pane, std::uint32_t number);
  // Puts the cursor at the start of row, keeping the place left for GoBack.
  void Jump(std::size_t row);
  template <typename Steps>
  void Run(const Steps& steps);

  FormView& view_;
  FindRequest request_;
  std::string goToAnswer_;
  std::vector<PanePlace> back_;
};

}  // namespace tobrin::ui
