/*
 * Searches and replaces in the pane's text, jumps to lines and rows, and follows line references.
 * Menu commands enter through RunCommand and the find dialog's buttons through Act; both use the
 * request kept between calls. Searches and line lookups work on a copy from ReadText, with rows
 * joined by u'\n', and OffsetOf and PlaceOf translate between the view's places and offsets in
 * that copy. An edit of the pane makes the copy stale. Jump stores the cursor's place before it
 * moves, and GoBack takes the stored places back, last first.
 */
#include "ui/pane_navigation.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>

#include "codec/text_codec.h"
#include "engine/messages.h"
#include "i18n/translate.h"
#include "ui/form_logic.h"
#include "ui/pane_lines.h"
#include "ui/pane_text.h"

namespace tobrin::ui {

namespace {

SearchOptions OptionsOf(const FindRequest& request) { return {request.matchCase, request.wholeWord}; }

// What the go-to dialog was answered, as ASCII where it can be: full-width
// digits, # and blanks, as a Japanese input method types them, are taken
// as their ASCII ones; blanks at either end are dropped.
std::string PlainAnswer(std::string_view answer) {
  std::u16string units = codec::DecodeUtf8(answer);
  for (char16_t& unit : units) {
    if (unit >= u'\uFF10' && unit <= u'\uFF19') unit = static_cast<char16_t>(u'0' + (unit - u'\uFF10'));
    if (unit == u'\uFF03') unit = u'#';
    if (unit == u'\u3000' || unit == u'\t') unit = u' ';
  }
  std::string plain = codec::EncodeUtf8(units);
  const std::size_t first = plain.find_first_not_of(' ');
  // An answer of blanks alone becomes empty, which GoTo answers with its hint.
  if (first == std::string::npos) return {};
  return plain.substr(first, plain.find_last_not_of(' ') + 1 - first);
}

// A whole number of digits alone, up to 32 bits.
std::optional<std::uint32_t> WholeNumber(std::string_view text) {
  std::uint32_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping early refuses "300A", and the range error refuses 4294967296, one more than 32 bits
  // hold.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Places outside the text are clamped. In "10 A\n20 B" the rows start at 0 and 5: row 2, column 3
// is offset 8; row 1, column 99 is 4, the end of that row; and row 3 is 9, the end of the text.
std::size_t PaneNavigation::PaneText::OffsetOf(PanePlace place) const {
  if (place.row == 0) return 0;
  if (place.row > rowStarts.size()) return text.size();
  return rowStarts[place.row - 1] + std::min(place.column, Row(place.row).size());
}

// The row is the last one starting at or before offset. With starts 0 and 5, offset 4, the line
// break, is row 1, column 4, and offset 5 is row 2, column 0.
PanePlace PaneNavigation::PaneText::PlaceOf(std::size_t offset) const {
  const auto after = std::upper_bound(rowStarts.begin(), rowStarts.end(), offset);
  const auto row = static_cast<std::size_t>(after - rowStarts.begin());  // at least 1: the first starts at 0
  return {row, offset - rowStarts[row - 1]};
}

// The row must lie between 1 and the number of row starts; callers check this first. The view
// excludes the row's line break and points into this text, so it must not outlive it.
std::u16string_view PaneNavigation::PaneText::Row(std::size_t row) const {
  const std::size_t start = rowStarts[row - 1];
  const std::size_t end = row < rowStarts.size() ? rowStarts[row] - 1 : text.size();
  return std::u16string_view(text).substr(start, end - start);
}

PaneNavigation::PaneText PaneNavigation::ReadText() {
  PaneText pane;
  const std::unique_ptr<PanePieces> pieces = view_.ReadPane();
  PaneRowReader rows(*pieces);
  // Even an empty pane has one row, so PlaceOf finds a start for offset 0.
  pane.rowStarts.push_back(0);
  for (bool first = true; const std::optional<std::u16string_view> row = rows.Next(); first = false) {
    if (!first) {
      pane.text += u'\n';
      pane.rowStarts.push_back(pane.text.size());
    }
    pane.text += *row;
  }
  // The empty row behind a last line break, where the cursor may stand.
  if (rows.LineBreaks() >= pane.rowStarts.size()) {
    pane.text += u'\n';
    pane.rowStarts.push_back(pane.text.size());
  }
  return pane;
}

// Runs the steps of a command and shows a standard exception in the error box, so it does not pass
// on to the view that called. What the steps changed before it stays changed. Runs may nest, as
// when RunCommand calls GoTo; the inner one then shows the error.
template <typename Steps>
void PaneNavigation::Run(const Steps& steps) {
  try {
    steps();
  } catch (const std::exception& error) {
    view_.ShowErrorBox(ErrorText(error));
  }
}

// The result tells whether the command is one of those handled here, not whether it succeeded: a
// cancelled dialog or a search without a match still returns true.
bool PaneNavigation::RunCommand(design::Command command) {
  switch (command) {
    case design::Command::Find:
    case design::Command::Replace: {
      // The selection, when it is on one row, is what to look for.
      Run([&] {
        const auto [start, end] = view_.PaneSelection();
        // With no selection, or one across rows, the pattern of the last request stays.
        if (start.row == end.row && start.column < end.column) {
          const PaneText pane = ReadText();
          request_.pattern = std::u16string(
              std::u16string_view(pane.text).substr(pane.OffsetOf(start), pane.OffsetOf(end) - pane.OffsetOf(start)));
        }
        view_.ShowFindDialog(command == design::Command::Replace, request_);
      });
      return true;
    }
    case design::Command::FindNext:
    case design::Command::FindPrevious:
      Run([&] {
        // With nothing to look for yet, the key opens the find dialog instead.
        if (request_.pattern.empty()) {
          view_.ShowFindDialog(false, request_);
          return;
        }
        Find(command == design::Command::FindNext ? FindAction::Next : FindAction::Previous);
      });
      return true;
    case design::Command::GoTo:
      Run([&] {
        // The dialog edits a copy, so Cancel leaves the remembered answer alone. After OK it is
        // stored before it is checked, and a mistyped answer is offered again for correction.
        std::string answer = goToAnswer_;
        if (!view_.AskGoTo(answer)) return;
        goToAnswer_ = answer;
        GoTo(answer);
      });
      return true;
    case design::Command::FollowReference:
      FollowReference();
      return true;
    case design::Command::GoBack:
      GoBack();
      return true;
    default:
      return false;
  }
}

void PaneNavigation::Act(const FindRequest& request, FindAction action) {
  Run([&] {
    // Stored before the test for an empty pattern: clearing the field makes the next FindNext open
    // the dialog rather than repeat an old search.
    request_ = request;
    if (request_.pattern.empty()) return;
    switch (action) {
      case FindAction::Next:
      case FindAction::Previous:
        Find(action);
        break;
      case FindAction::Replace:
        ReplaceOne();
        break;
      case FindAction::ReplaceAll:
        ReplaceEvery();
        break;
    }
  });
}

// Needs a pattern that is not empty, which RunCommand and Act see to. The pane is read anew, since
// the user may have edited it since the last search.
void PaneNavigation::Find(FindAction action) {
  const PaneText pane = ReadText();
  const auto [start, end] = view_.PaneSelection();
  const SearchOptions options = OptionsOf(request_);
  // On from the selection's end, back from its start: the match selected is
  // passed over.
  const std::optional<SearchHit> hit =
      action == FindAction::Previous ? FindBackward(pane.text, request_.pattern, pane.OffsetOf(start), options)
                                     : FindForward(pane.text, request_.pattern, pane.OffsetOf(end), options);
  if (!hit) {
    SayNotFound();
    return;
  }
  view_.SelectPaneRange(pane.PlaceOf(hit->at), pane.PlaceOf(hit->at + hit->length));
}

void PaneNavigation::ReplaceOne() {
  const PaneText pane = ReadText();
  const auto [start, end] = view_.PaneSelection();
  const std::size_t from = pane.OffsetOf(start);
  const std::size_t to = pane.OffsetOf(end);
  // The selection is replaced only when it is a match; either way the next
  // match is selected then.
  if (to - from == request_.pattern.size() && MatchesAt(pane.text, request_.pattern, from, OptionsOf(request_))) {
    view_.ReplacePaneRange(start, end, request_.replacement);
    // The edit moved the text behind it, so the next match needs a new copy and new row starts.
    const PaneText replaced = ReadText();
    // The search goes on behind the inserted text, so that replacing "A" with "AA" does not find
    // its own result: a match at 5 is followed by a search from 7.
    const std::optional<SearchHit> hit =
        FindForward(replaced.text, request_.pattern, from + request_.replacement.size(), OptionsOf(request_));
    // When no match is left, the cursor stays where the edit put it and no box appears.
    if (hit) view_.SelectPaneRange(replaced.PlaceOf(hit->at), replaced.PlaceOf(hit->at + hit->length));
    return;
  }
  Find(FindAction::Next);
}

void PaneNavigation::ReplaceEvery() {
  const PaneText pane = ReadText();
  const Replacement replacement = ReplaceAll(pane.text, request_.pattern, request_.replacement, OptionsOf(request_));
  if (replacement.count == 0) {
    SayNotFound();
    return;
  }
  // One ranged edit, from the first match to the end of the last: the
  // pane's undo takes every replacement back at once.
  view_.ReplacePaneRange(pane.PlaceOf(replacement.from), pane.PlaceOf(replacement.to), replacement.text);
  // The count is passed twice: as a number to choose the plural form, and as text to fill in %s.
  view_.ShowMessage(Format(i18n::TranslatePlural("Replaced %s match.", "Replaced %s matches.",
                                                 static_cast<unsigned long>(replacement.count)),
                           {std::to_string(replacement.count)}),
                    MessageButtons::Ok);
}

void PaneNavigation::SayNotFound() {
  view_.ShowMessage(Format(i18n::Translate("Cannot find \"%s\"."), {codec::EncodeUtf8(request_.pattern)}),
                    MessageButtons::Ok);
}

// Scans from the top, so of two rows with the same number the upper one is found. The rows need
// not be in order: next becomes the smallest greater number seen, and looking for 20 among 10, 40,
// 30 leaves 30. It is meaningful only when no row is returned, because a find ends the scan early.
std::optional<std::size_t> PaneNavigation::RowOfLine(const PaneText& pane, std::uint32_t number,
                                                     std::optional<std::uint32_t>& next) const {
  next.reset();
  for (std::size_t row = 1; row <= pane.rowStarts.size(); ++row) {
    const std::optional<std::uint32_t> line = LineNumberOfRow(pane.Row(row));
    if (!line) continue;
    if (*line == number) return row;
    if (*line > number && (!next || *line < *next)) next = *line;
  }
  return std::nullopt;
}

// A missing line is only reported, with the next higher one if there is any; the cursor does not
// move and no place is stored for GoBack.
void PaneNavigation::GoToLine(const PaneText& pane, std::uint32_t number) {
  std::optional<std::uint32_t> next;
  if (const std::optional<std::size_t> row = RowOfLine(pane, number, next)) {
    Jump(*row);
    return;
  }
  const std::string line = std::to_string(number);
  view_.ShowMessage(next ? Format(i18n::Translate("Line %s is not in the program. The next line is %s."),
                                  {line, std::to_string(*next)})
                         : Format(i18n::Translate("Line %s is not in the program."), {line}),
                    MessageButtons::Ok);
}

void PaneNavigation::GoTo(std::string_view answer) {
  Run([&] {
    const std::string plain = PlainAnswer(answer);
    const bool isRow = !plain.empty() && plain.front() == '#';
    const std::optional<std::uint32_t> number = WholeNumber(isRow ? std::string_view(plain).substr(1) : plain);
    if (!number) {
      view_.ShowMessage(i18n::Translate("Type a line number (300), or # and a row number (#12)."),
                        MessageButtons::Ok);
      return;
    }
    const PaneText pane = ReadText();
    if (!isRow) {
      GoToLine(pane, *number);
      return;
    }
    // Rows count from 1, and an empty row behind the last line break counts too. The test also
    // keeps Jump from storing a place for a row that does not exist.
    if (*number == 0 || *number > pane.rowStarts.size()) {
      view_.ShowMessage(Format(i18n::Translate("There is no row %s: the text has rows 1 to %s."),
                               {std::to_string(*number), std::to_string(pane.rowStarts.size())}),
                        MessageButtons::Ok);
      return;
    }
    Jump(*number);
  });
}

void PaneNavigation::FollowReference() {
  Run([&] {
    const PaneText pane = ReadText();
    const PanePlace cursor = view_.PaneCursor();
    // Row needs a row that the copy has.
    if (cursor.row == 0 || cursor.row > pane.rowStarts.size()) return;
    const std::optional<RowReference> reference = ReferenceAt(pane.Row(cursor.row), cursor.column);
    if (!reference) {
      view_.ShowMessage(i18n::Translate("No line number is named here (GOTO, GOSUB, THEN, ELSE, RESTORE)."),
                        MessageButtons::Ok);
      return;
    }
    GoToLine(pane, reference->target);
  });
}

// Stores where the cursor was before moving it, dropping the oldest place once there are more than
// kMaxBackPlaces. Moves by Find do not come through here, so GoBack does not return from them.
void PaneNavigation::Jump(std::size_t row) {
  back_.push_back(view_.PaneCursor());
  if (back_.size() > kMaxBackPlaces) back_.erase(back_.begin());
  view_.SelectPaneRange({row, 0}, {row, 0});
}

// Does nothing when no place is left. The place left is not stored, so there is no way forward
// again. Places are rows and columns and do not follow edits made since; one now beyond the text
// is taken by the view as its end.
void PaneNavigation::GoBack() {
  Run([&] {
    if (back_.empty()) return;
    const PanePlace place = back_.back();
    back_.pop_back();
    view_.SelectPaneRange(place, place);
  });
}

}  // namespace tobrin::ui
