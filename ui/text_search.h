#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Looking for a text in the pane's text, without a toolkit: UTF-16 as both
// toolkits hold it, rows separated by u'\n'. A match never splits a
// surrogate pair.
namespace tobrin::ui {

struct SearchOptions {
  // Off: ASCII letters and full-width Latin letters match either case.
  bool matchCase = false;
  // On: a match whose neighbours are word characters (IsWordUnit) is none.
  bool wholeWord = false;
};

struct SearchHit {
  std::size_t at = 0;      // the match's first unit
  std::size_t length = 0;  // the pattern's length
  bool wrapped = false;    // found only by going round the text's end (or start)
  bool operator==(const SearchHit&) const = default;
};

// Whether a unit is part of a word for whole-word matching: ASCII letters,
// digits and '_', and any other character beyond ASCII but blanks and
// punctuation (Latin-1's, general and CJK punctuation, full-width ASCII
// punctuation), so that Japanese text runs are words.
bool IsWordUnit(char16_t unit);

// The first match at or after from; none found there, the first from the
// text's start (wrapped). Nothing for an empty pattern or no match at all.
std::optional<SearchHit> FindForward(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                     const SearchOptions& options);
// The last match that ends at or before from; none found there, the last
// in the text (wrapped).
std::optional<SearchHit> FindBackward(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                      const SearchOptions& options);
// Whether text[at, at + pattern's length) is a match.
bool MatchesAt(std::u16string_view text, std::u16string_view pattern, std::size_t at, const SearchOptions& options);

// Every match, left to right, none overlapping, replaced: the text from the
// first match's start to the last one's end becomes replaced, so that a
// view replaces that range alone, as one edit.
struct Replacement {
  std::size_t from = 0;  // the range of the text replaced
  std::size_t to = 0;
  std::u16string text;   // what takes its place
  std::size_t count = 0;  // the matches replaced; 0: nothing to do
};
Replacement ReplaceAll(std::u16string_view text, std::u16string_view pattern, std::u16string_view replacement,
                       const SearchOptions& options);

}  // namespace tobrin::ui
