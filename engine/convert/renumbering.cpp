#include "engine/convert/renumbering.h"

#include <algorithm>

#include "engine/convert/line_preparation.h"
#include "engine/convert/line_references.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A numbered row: where its number's digits stand in the row, and the
// number they write (above every CPU type's largest where they write more).
struct NumberedRow {
  std::size_t row;
  std::size_t at;
  std::size_t length;
  std::uint64_t number;
};

constexpr std::uint64_t kBeyondEveryNumber = std::uint64_t{1} << 40;

std::uint64_t DigitsValue(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), kBeyondEveryNumber);
  }
  return value;
}

// The row's line number, when it has one: the line as the conversion trims
// it begins with a digit.
std::optional<NumberedRow> NumberOf(std::size_t row, std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && static_cast<unsigned char>(line[at]) <= 32) ++at;
  if (at == line.size() || !IsDigit(line[at])) return std::nullopt;
  std::size_t end = at;
  while (end < line.size() && IsDigit(line[end])) ++end;
  return NumberedRow{row, at, end - at, DigitsValue(line.substr(at, end - at))};
}

RenumberFinding Refusal(const NumberedRow& line, std::string text) {
  const std::optional<std::uint32_t> number =
      line.number <= 0xFFFFFFFF ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(line.number))
                                : std::nullopt;
  return {SourcePlace{line.row, number}, true, std::move(text)};
}

// A reference as a finding names it: the keyword and what follows it as
// written, up to the end of its statement, at most a few characters.
std::string ReferenceText(ReferenceKeyword keyword, std::string_view target, const MessageSink& quoting) {
  constexpr std::size_t kShownBytes = 24;
  std::size_t end = std::min(target.find(':'), target.size());
  while (end > 0 && static_cast<unsigned char>(target[end - 1]) <= 32) --end;
  std::string shown(target.substr(0, std::min(end, kShownBytes)));
  // A double-byte character is not split.
  if (end > kShownBytes) {
    std::size_t at = 0;
    std::size_t whole = 0;
    while (at < shown.size()) {
      const auto lead = static_cast<unsigned char>(shown[at]);
      const std::size_t size = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
      if (at + size > shown.size()) break;
      at += size;
      whole = at;
    }
    shown.resize(whole);
    shown += "...";
  }
  return std::string(KeywordName(keyword)) + " " + quoting.QuoteProgramBytes(shown);
}

}  // namespace

std::optional<std::uint32_t> ReadRenumberValue(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  const std::uint64_t value = DigitsValue(text);
  if (value < 1 || value > kLargestRenumberValue) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

Renumbering Renumber(const std::vector<std::string_view>& lines, const RenumberSettings& settings,
                     const MessageSink& quoting) {
  const CpuTraits& cpu = TraitsOf(settings.profile);
  Renumbering result;
  const auto refuse = [&result](RenumberFinding finding) {
    result.refused = true;
    result.changes.clear();
    result.findings = {std::move(finding)};
    return result;
  };

  // The numbered rows, refused where a number is not one the run stores or
  // does not ascend: a reference to a repeated number, or one that comes
  // after a larger, could mean another line once renumbered.
  std::vector<NumberedRow> numbered;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<NumberedRow> line = NumberOf(i + 1, lines[i]);
    if (!line) continue;
    const std::string digits(lines[i].substr(line->at, line->length));
    if (line->number > cpu.largestLineNumber) {
      return refuse(Refusal(*line, Format(i18n::Translate("line number %s is above %s, the largest %s "
                                                          "stores: nothing renumbered"),
                                          {digits, std::to_string(cpu.largestLineNumber), cpu.name})));
    }
    if (!numbered.empty() && line->number <= numbered.back().number) {
      const NumberedRow& before = numbered.back();
      const std::string_view pattern =
          line->number == before.number
              ? i18n::Translate("line %s repeats line %s (row %s): renumbering would change which "
                                "line a reference means; nothing renumbered")
              : i18n::Translate("line %s follows line %s (row %s): renumbering would change which "
                                "line a reference means; nothing renumbered");
      return refuse(Refusal(*line, Format(pattern, {std::to_string(line->number),
                                                    std::to_string(before.number),
                                                    std::to_string(before.row)})));
    }
    numbered.push_back(*line);
  }

  // The new numbers, in the same order.
  std::vector<std::uint32_t> renumbered;
  renumbered.reserve(numbered.size());
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    const std::uint64_t number = std::uint64_t{settings.start} + std::uint64_t{settings.step} * i;
    if (number > cpu.largestLineNumber) {
      return refuse(Refusal(numbered[i],
                            Format(i18n::Translate("line %s would become %s, above %s, the largest %s "
                                                   "stores: nothing renumbered"),
                                   {std::to_string(numbered[i].number), std::to_string(number),
                                    std::to_string(cpu.largestLineNumber), cpu.name})));
    }
    renumbered.push_back(static_cast<std::uint32_t>(number));
  }
  const auto newNumberOf = [&](std::uint64_t target) -> std::optional<std::uint32_t> {
    const auto found = std::lower_bound(numbered.begin(), numbered.end(), target,
                                        [](const NumberedRow& line, std::uint64_t n) { return line.number < n; });
    if (found == numbered.end() || found->number != target) return std::nullopt;
    return renumbered[static_cast<std::size_t>(found - numbered.begin())];
  };
  const auto rowWithNewNumber = [&](std::uint64_t number) -> std::optional<std::size_t> {
    const auto found = std::lower_bound(renumbered.begin(), renumbered.end(), number);
    if (found == renumbered.end() || *found != number) return std::nullopt;
    return numbered[static_cast<std::size_t>(found - renumbered.begin())].row;
  };

  std::vector<LineReference> references;
  std::vector<ExpressionTarget> expressions;
  for (std::size_t i = 0; i < numbered.size(); ++i) {
    const NumberedRow& line = numbered[i];
    const SourcePlace place{line.row, static_cast<std::uint32_t>(line.number)};
    const std::string_view trimmed = TrimLine(lines[line.row - 1]);
    const std::size_t kept = PreparedLimit(trimmed);
    const std::string newNumber = std::to_string(renumbered[i]);
    if (newNumber != trimmed.substr(0, line.length)) {
      result.changes.push_back({line.row, line.at, line.length, newNumber});
    }
    ++result.linesRenumbered;
    // The row's warnings in the order of the line.
    std::vector<std::pair<std::size_t, std::string>> warnings;
    std::size_t at = 0;  // where the reference being told stands
    const auto warn = [&](std::string text) { warnings.emplace_back(at, std::move(text)); };

    ReadReferences(trimmed, references, expressions);
    // Found in the order of the line; the changes of a row go from its start.
    for (const LineReference& reference : references) {
      at = reference.digitsAt;
      const std::string_view digits = trimmed.substr(reference.digitsAt, reference.digitsLength);
      const std::string written = std::string(KeywordName(reference.keyword)) + " " + std::string(digits);
      if (reference.digitsAt + reference.digitsLength > kept) {
        warn(Format(i18n::Translate("%s: past the %s bytes the conversion keeps of the line, so left "
                                    "as written"),
                    {written, std::to_string(kept)}));
        continue;
      }
      const std::uint64_t target = reference.beyond32Bits ? kBeyondEveryNumber : reference.target;
      const std::optional<std::uint32_t> to = newNumberOf(target);
      if (!to) {
        const std::string shown = std::to_string(target < kBeyondEveryNumber ? target : 0);
        const std::string_view number =
            reference.beyond32Bits ? digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1))
                                   : std::string_view(shown);
        if (const std::optional<std::size_t> row = rowWithNewNumber(target)) {
          warn(Format(i18n::Translate("%s: there is no line %s, so it is left as written; the "
                                      "renumbered program has a line %s (row %s), which it now reaches"),
                      {written, number, number, std::to_string(*row)}));
        } else {
          warn(Format(i18n::Translate("%s: there is no line %s, so it is left as written"),
                      {written, number}));
        }
        continue;
      }
      const std::string digitsNow = std::to_string(*to);
      if (digitsNow != digits) {
        result.changes.push_back({line.row, line.at + reference.digitsAt, reference.digitsLength, digitsNow});
      }
      ++result.referencesChanged;
    }
    for (const ExpressionTarget& expression : expressions) {
      at = expression.at;
      warn(Format(i18n::Translate("%s: the target is an expression, so it is left as written"),
                  {ReferenceText(expression.keyword, trimmed.substr(expression.at), quoting)}));
    }
    // What the conversion cuts off is read as a line of its own, so that a
    // reference there is told, never changed.
    if (kept < trimmed.size()) {
      std::string rest = "0 ";
      rest.append(trimmed.substr(kept));
      ReadReferences(rest, references, expressions);
      for (const LineReference& reference : references) {
        at = kept + reference.digitsAt;
        warn(Format(i18n::Translate("%s: past the %s bytes the conversion keeps of the line, so left "
                                    "as written"),
                    {std::string(KeywordName(reference.keyword)) + " " +
                         rest.substr(reference.digitsAt, reference.digitsLength),
                     std::to_string(kept)}));
      }
    }
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [where, text] : warnings) result.findings.push_back({place, false, std::move(text)});
  }
  return result;
}

std::string RenumberSummary(const Renumbering& renumbering) {
  return Format(i18n::TranslatePlural("%s line renumbered", "%s lines renumbered", renumbering.linesRenumbered),
                {std::to_string(renumbering.linesRenumbered)}) +
         Format(i18n::TranslatePlural(", %s reference followed its line", ", %s references followed their lines",
                                      renumbering.referencesChanged),
                {std::to_string(renumbering.referencesChanged)});
}

}  // namespace tobrin
