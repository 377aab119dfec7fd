#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

namespace tobrin::testing {

// The renumber dialog's scripted answers, start and step; nothing for Cancel.
using RenumberAnswers = std::deque<std::optional<std::pair<std::string, std::string>>>;

// Gives start and step the next answer: false for a Cancel, and when none
// is left.
inline bool TakeRenumberAnswer(RenumberAnswers& answers, std::string& start, std::string& step) {
  if (answers.empty()) return false;
  const std::optional<std::pair<std::string, std::string>> answer = answers.front();
  answers.pop_front();
  if (!answer) return false;
  start = answer->first;
  step = answer->second;
  return true;
}

// The renumber dialog's range answers, from and to, taken with the start
// and step when any is left; the fields keep what they held when none is.
using RangeAnswers = std::deque<std::pair<std::string, std::string>>;

inline void TakeRangeAnswer(RangeAnswers& answers, std::string& from, std::string& to) {
  if (answers.empty()) return;
  from = answers.front().first;
  to = answers.front().second;
  answers.pop_front();
}

}  // namespace tobrin::testing
