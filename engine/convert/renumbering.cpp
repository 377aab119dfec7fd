#include "engine/convert/renumbering.h"

#include <algorithm>

#include "engine/basic/line_scan.h"
#include "engine/convert/line_references.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

// A numbered row and the number its line has.
struct NumberedRow {
  std::uint32_t row;
  std::uint32_t number;
};

RenumberFinding Refusal(std::size_t row, std::optional<std::uint32_t> number, std::string text) {
  return {SourcePlace{row, number}, true, std::move(text)};
}

// The line number of a row, as the conversion reads it: the digits its
// trimmed line begins with, within the bytes it keeps.
basic::NumberDigits NumberOf(std::string_view row) {
  return basic::ReadNumberDigits(basic::TrimLine(row).substr(0, kMaxPreparedLine));
}

std::optional<std::uint32_t> Fitting(const basic::NumberDigits& number) {
  if (number.Beyond32Bits()) return std::nullopt;
  return static_cast<std::uint32_t>(number.value);
}

// A reference as a finding names it: the keyword and what follows it as
// written, up to the end of its statement, at most a few characters.
std::string ReferenceText(ReferenceKeyword keyword, std::string_view target, const MessageSink& quoting) {
  constexpr std::size_t kShownBytes = 24;
  std::size_t end = std::min(target.find(':'), target.size());
  while (end > 0 && basic::IsBlankOrControl(target[end - 1])) --end;
  std::string shown(target.substr(0, std::min(end, kShownBytes)));
  // A double-byte character is not split.
  if (end > kShownBytes) {
    std::size_t at = 0;
    std::size_t whole = 0;
    while (at < shown.size()) {
      const std::size_t size = basic::IsShiftJisLead(static_cast<unsigned char>(shown[at])) ? 2 : 1;
      if (at + size > shown.size()) break;
      at += size;
      whole = at;
    }
    shown.resize(whole);
    shown += "...";
  }
  return std::string(KeywordName(keyword)) + " " + quoting.QuoteProgramBytes(shown);
}

// A line scanned, with a copy of its bytes that its reader may read sixteen
// bytes behind: the storage of both is used again from line to line.
class ScannedRow {
 public:
  void Scan(std::string_view trimmed) {
    basic::ScanLine(trimmed, scan_);
    copy_.assign(trimmed);
    copy_.append(16, '\0');
    trimmed_ = std::string_view(copy_.data(), trimmed.size());
  }
  const basic::LineScan& Scan() const { return scan_; }
  std::string_view Trimmed() const { return trimmed_; }
  // What the conversion stores of the line, from its text's start.
  std::string_view StoredText() const {
    return trimmed_.substr(scan_.textStart, scan_.storedEnd - scan_.textStart);
  }
  // The line up to end, as its reader takes it.
  ScannedLine UpTo(std::size_t end) const {
    return {trimmed_.substr(0, end), scan_.strings.data(), scan_.highs.data(), scan_.starts.data(),
            scan_.textStart};
  }

 private:
  basic::LineScan scan_;
  std::string copy_;
  std::string_view trimmed_;
};

class Renumberer {
 public:
  Renumberer(const RenumberSettings& settings, const MessageSink& quoting)
      : cpu_(TraitsOf(settings.profile)), settings_(settings), quoting_(quoting) {}

  Renumbering Run(const RenumberRows& rows) {
    if (!Number(rows)) return std::move(result_);
    std::size_t row = 0;
    std::size_t line = 0;  // the numbered row's index
    rows.ForEachRow([&](std::string_view bytes) {
      ++row;
      if (result_.refused || line == numbered_.size() || numbered_[line].row != row) return;
      Follow(bytes, line++);
    });
    if (result_.refused) result_.changes.clear();
    return std::move(result_);
  }

 private:
  void Refuse(RenumberFinding finding) {
    result_.refused = true;
    result_.changes.clear();
    result_.findings = {std::move(finding)};
  }

  // The numbered rows, refused where a number is not one the run stores or
  // does not ascend: a reference to a repeated number, or one that comes
  // after a larger, could mean another line once renumbered. Then the new
  // numbers, in the same order.
  bool Number(const RenumberRows& rows) {
    std::size_t row = 0;
    rows.ForEachRow([&](std::string_view bytes) {
      ++row;
      if (result_.refused) return;
      const basic::NumberDigits number = NumberOf(bytes);
      if (number.length == 0) return;
      if (number.value > cpu_.largestLineNumber) {
        const std::string_view trimmed = basic::TrimLine(bytes);
        Refuse(Refusal(row, Fitting(number),
                       Format(i18n::Translate("line number %s is above %s, the largest %s stores: nothing renumbered"),
                              {std::string(trimmed.substr(0, number.length)),
                               std::to_string(cpu_.largestLineNumber), cpu_.name})));
        return;
      }
      const auto value = static_cast<std::uint32_t>(number.value);
      if (!numbered_.empty() && value <= numbered_.back().number) {
        const NumberedRow& before = numbered_.back();
        const std::string_view pattern =
            value == before.number
                ? i18n::Translate("line %s repeats line %s (row %s): renumbering would change which "
                                  "line a reference means; nothing renumbered")
                : i18n::Translate("line %s follows line %s (row %s): renumbering would change which "
                                  "line a reference means; nothing renumbered");
        Refuse(Refusal(row, value, Format(pattern, {std::to_string(value), std::to_string(before.number),
                                                    std::to_string(before.row)})));
        return;
      }
      numbered_.push_back({static_cast<std::uint32_t>(row), value});
    });
    if (result_.refused) return false;
    renumbered_.reserve(numbered_.size());
    inRange_.reserve(numbered_.size());
    std::uint64_t next = settings_.start;
    for (std::size_t i = 0; i < numbered_.size(); ++i) {
      const std::uint32_t old = numbered_[i].number;
      const bool in = InRange(old);
      inRange_.push_back(in);
      if (!in) {
        renumbered_.push_back(old);
      } else {
        const std::uint64_t number = next;
        next += settings_.step;
        if (number > cpu_.largestLineNumber) {
          Refuse(Refusal(numbered_[i].row, old,
                         Format(i18n::Translate("line %s would become %s, above %s, the largest %s "
                                                "stores: nothing renumbered"),
                                {std::to_string(old), std::to_string(number),
                                 std::to_string(cpu_.largestLineNumber), cpu_.name})));
          return false;
        }
        renumbered_.push_back(static_cast<std::uint32_t>(number));
      }
      // A range's new numbers stay in order with the lines kept around it.
      if (i > 0 && renumbered_[i] <= renumbered_[i - 1]) {
        Refuse(Refusal(numbered_[i].row, old,
                       Format(i18n::Translate("lines %s and %s (rows %s and %s) would become %s and %s, "
                                              "out of ascending order: nothing renumbered"),
                              {std::to_string(numbered_[i - 1].number), std::to_string(old),
                               std::to_string(numbered_[i - 1].row), std::to_string(numbered_[i].row),
                               std::to_string(renumbered_[i - 1]), std::to_string(renumbered_[i])})));
        return false;
      }
    }
    return true;
  }

  bool InRange(std::uint32_t number) const {
    return (!settings_.from || number >= *settings_.from) && (!settings_.to || number <= *settings_.to);
  }

  std::optional<std::uint32_t> NewNumberOf(const LineReference& reference) const {
    if (reference.beyond32Bits) return std::nullopt;
    const auto found = std::lower_bound(numbered_.begin(), numbered_.end(), reference.target,
                                        [](const NumberedRow& line, std::uint32_t n) { return line.number < n; });
    if (found == numbered_.end() || found->number != reference.target) return std::nullopt;
    return renumbered_[static_cast<std::size_t>(found - numbered_.begin())];
  }
  std::optional<std::size_t> RowWithNewNumber(std::uint32_t number) const {
    const auto found = std::lower_bound(renumbered_.begin(), renumbered_.end(), number);
    if (found == renumbered_.end() || *found != number) return std::nullopt;
    return numbered_[static_cast<std::size_t>(found - renumbered_.begin())].row;
  }

  // The line of the numbered row at index `line`: its new number, and every
  // reference it stores follows its line.
  void Follow(std::string_view bytes, std::size_t line) {
    const NumberedRow& numbered = numbered_[line];
    const std::uint32_t newNumber = renumbered_[line];
    const SourcePlace place{numbered.row, numbered.number};
    const std::string_view trimmed = basic::TrimLine(bytes);
    const auto trimmedAt = static_cast<std::uint32_t>(trimmed.data() - bytes.data());
    row_.Scan(trimmed);
    const basic::LineScan& scan = row_.Scan();
    const std::size_t firstChange = result_.changes.size();
    // A line outside the range keeps its number as written.
    if (inRange_[line]) {
      if (std::to_string(newNumber) != trimmed.substr(0, scan.number.length)) {
        result_.changes.push_back({numbered.row, trimmedAt, static_cast<std::uint32_t>(scan.number.length), newNumber});
      }
      ++result_.linesRenumbered;
    }

    // The row's findings in the order of the line.
    std::vector<std::pair<std::size_t, std::string>> findings;
    const auto find = [&](std::size_t at, std::string text) { findings.emplace_back(at, std::move(text)); };
    const std::size_t kept = scan.limit;
    const auto pastTheCut = [&](std::string_view written) {
      return Format(i18n::Translate("%s: past the %s bytes the conversion keeps of the line, so left as written"),
                    {std::string(written), std::to_string(kept)});
    };

    // What the conversion stores, read as it reads it.
    ReadReferences(row_.UpTo(scan.storedEnd), references_, expressions_);
    const std::string_view text = row_.Trimmed();
    for (const LineReference& reference : references_) {
      const std::string_view digits = text.substr(reference.digitsAt, reference.digitsLength);
      const std::string written = std::string(KeywordName(reference.keyword)) + " " + std::string(digits);
      const std::optional<std::uint32_t> to = NewNumberOf(reference);
      if (!to) {
        const std::string number(digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1)));
        const std::optional<std::size_t> row =
            reference.beyond32Bits ? std::nullopt : RowWithNewNumber(reference.target);
        if (row) {
          find(reference.digitsAt,
               Format(i18n::Translate("%s: there is no line %s, so it is left as written; the "
                                      "renumbered program has a line %s (row %s), which it now reaches"),
                      {written, number, number, std::to_string(*row)}));
        } else {
          find(reference.digitsAt,
               Format(i18n::Translate("%s: there is no line %s, so it is left as written"), {written, number}));
        }
        continue;
      }
      // A reference to a line outside the range stays as written, as its line does.
      if (InRange(reference.target) && std::to_string(*to) != digits) {
        result_.changes.push_back({numbered.row, trimmedAt + static_cast<std::uint32_t>(reference.digitsAt),
                                   static_cast<std::uint32_t>(reference.digitsLength), *to});
      }
      ++result_.referencesChanged;
    }
    for (const ExpressionTarget& expression : expressions_) {
      find(expression.at, Format(i18n::Translate("%s: the target is an expression, so it is left as written"),
                                 {ReferenceText(expression.keyword, text.substr(expression.at), quoting_)}));
    }
    // What the cut takes is read with the line, its strings and statements
    // as they go on: a reference there is told, never changed. One whose
    // digits the cut parts is the stored one's.
    if (scan.storedEnd == kept && kept < scan.commentAt) {
      std::vector<std::size_t> storedDigits;
      for (const LineReference& reference : references_) storedDigits.push_back(reference.digitsAt);
      ReadReferences(row_.UpTo(scan.commentAt), references_);
      for (const LineReference& reference : references_) {
        if (reference.digitsAt + reference.digitsLength <= scan.storedEnd ||
            std::find(storedDigits.begin(), storedDigits.end(), reference.digitsAt) != storedDigits.end()) {
          continue;
        }
        find(reference.digitsAt, pastTheCut(std::string(KeywordName(reference.keyword)) + " " +
                                             std::string(text.substr(reference.digitsAt, reference.digitsLength))));
      }
    }
    std::stable_sort(findings.begin(), findings.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [where, finding] : findings) result_.findings.push_back({place, false, std::move(finding)});

    if (result_.changes.size() > firstChange) Check(trimmed, trimmedAt, firstChange, place, newNumber);
  }

  // The line renumbered must store what it stored, but for the digits that
  // changed: a number grown wider may push text past the cut at 255 bytes,
  // or one grown narrower pull text in. Refused where it would.
  void Check(std::string_view trimmed, std::uint32_t trimmedAt, std::size_t firstChange, const SourcePlace& place,
             std::uint32_t newNumber) {
    const basic::LineScan& before = row_.Scan();
    std::string expected;
    std::string line;
    std::size_t copied = 0;
    std::size_t storedCopied = before.textStart;
    for (std::size_t i = firstChange; i < result_.changes.size(); ++i) {
      const DigitsChange& change = result_.changes[i];
      const std::size_t at = change.at - trimmedAt;
      line.append(trimmed, copied, at - copied).append(change.Digits());
      copied = at + change.length;
      if (at >= before.textStart) {
        expected.append(trimmed, storedCopied, at - storedCopied).append(change.Digits());
        storedCopied = at + change.length;
      }
    }
    line.append(trimmed, copied);
    expected.append(trimmed, storedCopied, before.storedEnd - std::min(storedCopied, before.storedEnd));
    row_.Scan(line);
    const basic::LineScan& after = row_.Scan();
    if (after.number.value == newNumber && row_.StoredText() == expected) return;
    Refuse(Refusal(place.row, place.lineNumber,
                   Format(i18n::Translate("line %s would become %s, and the conversion, which keeps %s bytes of "
                                          "a line, would then store other text of it: nothing renumbered"),
                          {std::to_string(*place.lineNumber), std::to_string(newNumber),
                           std::to_string(kMaxPreparedLine)})));
  }

  const CpuTraits& cpu_;
  const RenumberSettings& settings_;
  const MessageSink& quoting_;
  Renumbering result_;
  std::vector<NumberedRow> numbered_;
  std::vector<std::uint32_t> renumbered_;
  std::vector<bool> inRange_;  // whether each numbered row's line is in the range
  ScannedRow row_;
  std::vector<LineReference> references_;
  std::vector<ExpressionTarget> expressions_;
};

class LinesAsRows : public RenumberRows {
 public:
  explicit LinesAsRows(const std::vector<std::string_view>& lines) : lines_(lines) {}
  void ForEachRow(const std::function<void(std::string_view)>& row) const override {
    for (const std::string_view line : lines_) row(line);
  }

 private:
  const std::vector<std::string_view>& lines_;
};

}  // namespace

std::optional<std::uint32_t> ReadRenumberValue(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const basic::NumberDigits number = basic::ReadNumberDigits(text);
  if (number.length == 0 || number.length != text.size()) return std::nullopt;
  if (number.value < 1 || number.value > kLargestRenumberValue) return std::nullopt;
  return static_cast<std::uint32_t>(number.value);
}

std::optional<std::uint32_t> ReadRenumberBound(std::string_view text) {
  if (const std::optional<std::uint32_t> value = ReadRenumberValue(text)) return value;
  // 0 is a line number too; ReadRenumberValue takes everything else.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const basic::NumberDigits number = basic::ReadNumberDigits(text);
  if (number.length == 0 || number.length != text.size() || number.value != 0) return std::nullopt;
  return 0;
}

Renumbering Renumber(const RenumberRows& rows, const RenumberSettings& settings, const MessageSink& quoting) {
  return Renumberer(settings, quoting).Run(rows);
}

Renumbering Renumber(const std::vector<std::string_view>& lines, const RenumberSettings& settings,
                     const MessageSink& quoting) {
  return Renumber(LinesAsRows(lines), settings, quoting);
}

std::string RenumberSummary(const Renumbering& renumbering) {
  return Format(i18n::TranslatePlural("%s line renumbered", "%s lines renumbered", renumbering.linesRenumbered),
                {std::to_string(renumbering.linesRenumbered)}) +
         Format(i18n::TranslatePlural(", %s reference followed its line", ", %s references followed their lines",
                                      renumbering.referencesChanged),
                {std::to_string(renumbering.referencesChanged)});
}

}  // namespace tobrin
