/*
 * Finds and replaces a pattern by trying it at one start after another, with a single matching
 * rule, MatchesAt, behind both search directions and the replacement. A search scans its own side
 * of the given offset first and turns to the rest only when that fails, which marks the hit as
 * wrapped. Nothing is kept between calls, and offsets count UTF-16 units, not characters.
 */
#include "ui/text_search.h"

#include <algorithm>

namespace tobrin::ui {

namespace {

// Upper case becomes lower case within its own width: U+FF21 gives U+FF41, never ASCII 'a'. Other
// letters, accented ones too, come back unchanged and so match only themselves.
char16_t Folded(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 0x20);
  if (unit >= u'\uFF21' && unit <= u'\uFF3A') return static_cast<char16_t>(unit + 0x20);  // full-width Latin
  return unit;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsWordUnit(char16_t unit) {
  if (unit < 0x80) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           unit == u'_';
  }
  if (unit <= 0xBF) return false;                    // Latin-1's blanks and signs
  if (unit >= 0x2000 && unit <= 0x206F) return false;  // general punctuation
  if (unit >= 0x3000 && unit <= 0x3003) return false;  // ideographic space, 、 。 〃
  if (unit >= 0x3008 && unit <= 0x3011) return false;  // brackets
  if (unit >= 0x3014 && unit <= 0x301F) return false;
  if (unit >= 0xFF01 && unit <= 0xFF0F) return false;  // full-width ASCII punctuation
  if (unit >= 0xFF1A && unit <= 0xFF20) return false;
  if (unit >= 0xFF3B && unit <= 0xFF40) return false;
  if (unit >= 0xFF5B && unit <= 0xFF65) return false;  // and the half-width 。「」、・
  // Full-width digits and letters, left out of the ranges above, end here, and so do surrogate
  // halves.
  return true;
}

bool MatchesAt(std::u16string_view text, std::u16string_view pattern, std::size_t at, const SearchOptions& options) {
  // The order of the tests matters: at is known to lie within the text before it is subtracted, so
  // the unsigned difference cannot wrap.
  if (pattern.empty() || at > text.size() || pattern.size() > text.size() - at) return false;
  const std::size_t end = at + pattern.size();
  // Half a surrogate pair is no character to find.
  if (at > 0 && IsLowSurrogate(text[at]) && IsHighSurrogate(text[at - 1])) return false;
  if (end < text.size() && IsLowSurrogate(text[end]) && IsHighSurrogate(text[end - 1])) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t found = text[at + i];
    const char16_t wanted = pattern[i];
    if (found == wanted) continue;
    if (options.matchCase || Folded(found) != Folded(wanted)) return false;
  }
  // An end is refused only where word units stand on both sides of it: "1" in "A1" fails at its
  // start, while "+1" in "A+1" passes, as '+' is no word unit.
  if (options.wholeWord) {
    if (at > 0 && IsWordUnit(text[at - 1]) && IsWordUnit(text[at])) return false;
    if (end < text.size() && IsWordUnit(text[end]) && IsWordUnit(text[end - 1])) return false;
  }
  return true;
}

namespace {

// The first match in [from, to) of its start.
std::optional<std::size_t> FirstMatch(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                      std::size_t to, const SearchOptions& options) {
  if (pattern.size() > text.size()) return std::nullopt;
  // One past the last start with room for the pattern: 10 units and a pattern of 3 give 8, so
  // starts run to 7. The size test above keeps the subtraction from wrapping.
  to = std::min(to, text.size() - pattern.size() + 1);
  for (std::size_t at = from; at < to; ++at) {
    if (MatchesAt(text, pattern, at, options)) return at;
  }
  return std::nullopt;
}

// The last match whose start is in [from, to).
std::optional<std::size_t> LastMatch(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                     std::size_t to, const SearchOptions& options) {
  if (pattern.size() > text.size()) return std::nullopt;
  to = std::min(to, text.size() - pattern.size() + 1);
  for (std::size_t at = to; at > from; --at) {
    if (MatchesAt(text, pattern, at - 1, options)) return at - 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SearchHit> FindForward(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                     const SearchOptions& options) {
  if (pattern.empty()) return std::nullopt;
  from = std::min(from, text.size());
  if (const auto at = FirstMatch(text, pattern, from, text.size(), options)) {
    return SearchHit{*at, pattern.size(), false};
  }
  if (const auto at = FirstMatch(text, pattern, 0, from, options)) return SearchHit{*at, pattern.size(), true};
  return std::nullopt;
}

std::optional<SearchHit> FindBackward(std::u16string_view text, std::u16string_view pattern, std::size_t from,
                                      const SearchOptions& options) {
  if (pattern.empty()) return std::nullopt;
  from = std::min(from, text.size());
  if (from >= pattern.size()) {
    if (const auto at = LastMatch(text, pattern, 0, from - pattern.size() + 1, options)) {
      return SearchHit{*at, pattern.size(), false};
    }
  }
  // The first start whose match would end past from, so the two scans share no start. With from 5
  // and a pattern of 3, the first scan takes starts 0 to 2 and this one begins at 3.
  const std::size_t after = from >= pattern.size() ? from - pattern.size() + 1 : 0;
  if (const auto at = LastMatch(text, pattern, after, text.size(), options)) {
    return SearchHit{*at, pattern.size(), true};
  }
  return std::nullopt;
}

Replacement ReplaceAll(std::u16string_view text, std::u16string_view pattern, std::u16string_view replacement,
                       const SearchOptions& options) {
  Replacement result;
  if (pattern.empty()) return result;
  std::size_t at = 0;
  std::size_t copied = 0;  // where the text not yet copied begins
  while (const auto found = FirstMatch(text, pattern, at, text.size(), options)) {
    if (result.count == 0) {
      result.from = *found;
      copied = *found;
    }
    result.text.append(text.substr(copied, *found - copied));
    result.text.append(replacement);
    ++result.count;
    // Going on behind the match, in the original text, keeps matches apart and leaves the
    // replacement unsearched. Replacing "ab" by "Q" in "xabyabz" gives from 1, to 6 and the text
    // "QyQ"; x and z stay outside the range.
    copied = at = *found + pattern.size();
  }
  result.to = result.count == 0 ? 0 : copied;
  return result;
}

}  // namespace tobrin::ui
