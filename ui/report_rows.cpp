/*
 * Forms the rows of the report as ReportLine values: a text, a tooltip, the pane row it names (0
 * for none) and a kind. Messages with a place go through PlaceLine, and PlacedLines adds to them
 * the text of their rows, read from the view at the time of the call. Failures go through
 * FailureLine, which adds the system's reason where the exception carries one.
 * MakeEachRowOneVisibleLine works on finished rows, so it belongs after all texts have been put
 * together.
 */
#include "ui/report_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "codec/text_codec.h"
#include "engine/convert/dest_addr.h"
#include "engine/error.h"
#include "engine/io/file_stamp.h"
#include "engine/text/visible_text.h"
#include "i18n/translate.h"
#include "ui/form_paths.h"

namespace tobrin::ui {

namespace {

constexpr std::string_view kFirstFileOnlyMessage = "開くのは最初のファイルだけです: ";
constexpr std::string_view kNotOpenedMessage = "開かなかったファイル: ";

// How much of a row the report shows, in UTF-16 units.
constexpr std::size_t kRowTextUnits = 80;

// The first units of a row as the report shows them, a character never split.
std::string RowTextShown(std::u16string_view row) {
  std::size_t units = std::min(row.size(), kRowTextUnits);
  // A high surrogate as the last unit kept would lose its other half. If unit 80 of a longer row
  // is one, the row is cut to 79 units.
  if (units < row.size() && units > 0 && row[units - 1] >= 0xD800 && row[units - 1] <= 0xDBFF) {
    --units;
  }
  std::string text = codec::EncodeUtf8(row.substr(0, units));
  // A tab of the program shows as the blank it is stored as.
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

// The text of each row of rows (counted from 1, as the run counts them), as
// the pane shows it; empty for a row it does not have.
std::map<std::size_t, std::string> RowTexts(FormView& view, const std::vector<std::size_t>& rows) {
  // The map sorts the rows and drops repeats, which lets one pass over the pane serve them all.
  // Row 0 names no row of the pane and is left out.
  std::map<std::size_t, std::string> texts;
  for (const std::size_t row : rows) {
    if (row > 0) texts.emplace(row, std::string());
  }
  // With no row to look up, the pane is not read at all.
  if (texts.empty()) return texts;
  const std::unique_ptr<PanePieces> pane = view.ReadPane();
  PaneRowReader paneRows(*pane);
  auto wanted = texts.begin();
  // Reading stops at the last row wanted: for rows 7, 3, 3 and 0 the keys are 3 and 7, and rows 1
  // to 7 are read. If the pane ends sooner, the remaining keys keep their empty texts.
  for (std::size_t row = 1; wanted != texts.end(); ++row) {
    const std::optional<std::u16string_view> text = paneRows.Next();
    if (!text) break;
    if (row == wanted->first) (wanted++)->second = RowTextShown(*text);
  }
  return texts;
}

}  // namespace

std::string WarningText(const Warning& warning) {
  return std::string(i18n::Translate("warning")) + ": " + warning.text;
}

std::string FailureWithReason(const std::exception& error) {
  std::string line = error.what();
  // Only a FileError carries a separate reason; other exceptions, and a FileError with an empty
  // reason, give their own text alone.
  if (const auto* file = dynamic_cast<const FileError*>(&error); file && !file->Reason().empty()) {
    line.append(": ").append(file->Reason());
  }
  return line;
}

ReportLine FailureLine(const std::exception& error, const std::string& path) {
  return ReportLine(FailureWithReason(error), path, 0, ReportKind::Error);
}

ReportLine PlaceLine(const SourcePlace& place, std::string_view text, std::string_view lineText,
                     ReportKind kind) {
  std::string line = place.row == 0 ? std::string(i18n::Translate("end record"))
                                    : Format(i18n::Translate("row %s"), {std::to_string(place.row)});
  if (place.lineNumber) {
    line += Format(i18n::Translate(", line %s"), {std::to_string(*place.lineNumber)});
  }
  line.append(": ").append(text);
  if (!lineText.empty()) line.append("  |  ").append(lineText);
  return ReportLine(line, {}, place.row, kind);
}

std::vector<ReportLine> PlacedLines(FormView& view, const std::vector<PlacedText>& texts) {
  std::vector<std::size_t> rows;
  for (const PlacedText& text : texts) rows.push_back(text.place.row);
  // The rows are gathered first so that the pane is read once, not once for each message.
  const std::map<std::size_t, std::string> rowTexts = RowTexts(view, rows);
  std::vector<ReportLine> lines;
  for (const PlacedText& text : texts) {
    const auto rowText = rowTexts.find(text.place.row);
    // Row 0 is not in the map, and a row past the pane's end has an empty text there; both leave
    // the line text out. The view passed points into rowTexts, and PlaceLine copies it into the
    // row.
    lines.push_back(PlaceLine(text.place, text.text,
                              rowText == rowTexts.end() ? std::string_view() : rowText->second, text.kind));
  }
  return lines;
}

std::vector<ReportLine> ReadingLines(const std::string& path, const PaneFile& pane) {
  const ReadingNotes& notes = pane.notes;
  // The bytes are formatted as a message of their own because a plural form follows one number
  // only: a file of 1 row and 20 bytes needs the singular for the one and the plural for the
  // other.
  std::vector<ReportLine> lines{ReportLine(
      Format(i18n::TranslatePlural("%s: %s, %s row, read as %s", "%s: %s, %s rows, read as %s",
                                   notes.rows),
             {FileNamePart(path),
              // TRANSLATORS: the file's size, in the row above.
              Format(i18n::TranslatePlural("%s byte", "%s bytes", notes.bytes),
                     {std::to_string(notes.bytes)}),
              std::to_string(notes.rows), codec::EncodingName(pane.encoding)}),
      path)};
  // Half-width katakana alone: the rule chose the encoding, and the user may
  // know better.
  if (pane.katakana == codec::KatakanaReading::ShiftJis) {
    lines.emplace_back(KatakanaAsShiftJisNote(kOtherEncodingKey));
  } else if (pane.katakana == codec::KatakanaReading::KeptUtf8) {
    lines.emplace_back(WarningText({{}, WarningKind::MaybeShiftJis, MaybeShiftJisWarning(kOtherEncodingKey)}),
                       std::string(), 0, ReportKind::Warning);
  }
  // These rows name their place but quote no line, so no view is needed here.
  for (const Warning& warning : notes.warnings) {
    lines.push_back(PlaceLine(warning.place, WarningText(warning), {}, ReportKind::Warning));
  }
  return lines;
}

ReportLine WhereItGoesLine(const std::string& outFileName) {
  const std::string_view name = FileNamePart(outFileName);
  const FileStamp existing = StampOf(outFileName);
  // Only an existing file counts as replaced; any other state gets the short text, without a time.
  if (existing.state != FileStamp::State::File) {
    return ReportLine(Format(i18n::Translate("converts to %s"), {name}), outFileName);
  }
  return ReportLine(Format(i18n::Translate("converts to %s (replaces the one of %s)"),
                           {name, LocalMinuteText(existing.modified)}),
                    outFileName);
}

ReportLine SavedLine(const std::string& path, std::size_t bytes, const PaneFile& form) {
  std::string line = Format(i18n::TranslatePlural("%s: %s byte saved as %s", "%s: %s bytes saved as %s", bytes),
                            {FileNamePart(path), GroupedCount(bytes), codec::EncodingName(form.encoding)});
  // The line break is named only when the text had mixed ones, as only then does saving change
  // some of them. A lineBreak that is neither CR LF nor CR is named LF.
  if (form.mixedLineBreaks) {
    line += Format(i18n::Translate(", every line break written as %s"),
                   {form.lineBreak == "\r\n" ? "CR LF" : form.lineBreak == "\r" ? "CR" : "LF"});
  }
  return ReportLine(line, path);
}

ReportLine TooLargeLine(const std::string& path, std::uintmax_t bytes) {
  return ReportLine(Format(i18n::Translate("%s: %s bytes, over the window's %s-byte (8 MiB) limit; "
                                           "use tobrin-cli for larger files"),
                           {FileNamePart(path), GroupedCount(bytes), GroupedCount(kMaxPaneTextBytes)}),
                    path, 0, ReportKind::Error);
}

ReportLine SaveFailureLine(const std::exception& error, const std::string& path) {
  // This type is tested first because it carries the size, which the row shows beside the limit;
  // FailureLine would give only the exception's text.
  if (const auto* tooLarge = dynamic_cast<const PaneTooLarge*>(&error)) return TooLargeLine(path, tooLarge->Bytes());
  return FailureLine(error, path);
}

std::vector<ReportLine> OnlyFirstOpenedLines(const std::string& first, const std::vector<std::string>& paths) {
  std::vector<ReportLine> lines{ReportLine(std::string(kFirstFileOnlyMessage) + first)};
  // Counting starts at 1 because paths[0] is the file opened, named by first. With one path or
  // none, just the heading row results.
  for (std::size_t i = 1; i < paths.size(); ++i) {
    lines.emplace_back(std::string(kNotOpenedMessage) + FullFileName(paths[i]), std::string(), 0,
                       ReportKind::Warning);
  }
  return lines;
}

ReportLine SourceGoneLine(const std::string& path, bool missing) {
  return ReportLine(
      Format(missing ? i18n::Translate("%s is no longer on disk; the text stays in the window (Save As: %s)")
                     : i18n::Translate("%s is no longer a file; the text stays in the window (Save As: %s)"),
             {FileNamePart(path), kSaveAsKey}),
      path, 0, ReportKind::Warning);
}

ReportLine ReadAgainLine(const std::string& path) {
  return ReportLine(Format(i18n::Translate("%s changed on disk: read again"), {FileNamePart(path)}), path);
}

std::vector<ReportLine> ConversionLines(const RunReport& said, const std::string& destination,
                                        std::string_view addressText) {
  std::vector<ReportLine> lines;
  // An invalid result is a failure, whether or not its records were written.
  const bool invalid = said.outcome == kOutcomeInvalid;
  // The row's text is the run's own, while the full name goes into the tooltip. An invalid outcome
  // marks this row as an error; the summary after it keeps the default kind.
  lines.emplace_back(said.destination, FullFileName(destination), 0,
                     invalid ? ReportKind::Error : ReportKind::Information);
  lines.emplace_back(said.summary);
  if (said.tooLarge) lines.emplace_back(*said.tooLarge, std::string(), 0, ReportKind::Error);
  // The address is checked whatever the outcome, so its warning can follow a failed run too.
  if (const std::optional<Warning> warning = AddressWarning(addressText)) {
    lines.emplace_back(WarningText(*warning), std::string(), 0, ReportKind::Warning);
  }
  return lines;
}

// The line texts come from the view, so the pane must already hold the text that the findings'
// rows count in.
std::vector<ReportLine> RenumberingLines(FormView& view, const Renumbering& renumbering) {
  std::vector<PlacedText> findings;
  for (const RenumberFinding& finding : renumbering.findings) {
    // The row shows its new number; a refusal's is the one written.
    const SourcePlace place{finding.place.row, finding.refusal ? finding.place.lineNumber : std::nullopt};
    findings.push_back({place, finding.refusal ? finding.text
                                               : WarningText({place, WarningKind::TargetNotStored, finding.text}),
                        finding.refusal ? ReportKind::Error : ReportKind::Warning});
  }
  std::vector<ReportLine> lines;
  // A refused renumbering has no summary; its report is the findings alone.
  if (!renumbering.refused) lines.emplace_back(RenumberSummary(renumbering));
  std::vector<ReportLine> placed = PlacedLines(view, findings);
  lines.insert(lines.end(), placed.begin(), placed.end());
  return lines;
}

void MakeEachRowOneVisibleLine(std::vector<ReportLine>& lines) {
  for (ReportLine& line : lines) {
    // Tabs are replaced before VisibleText runs, so it is never given one. The row numbers and
    // kinds stay as they are, and SourceRowNamedBy answers the same before and after.
    std::replace(line.text.begin(), line.text.end(), '\t', ' ');
    std::replace(line.toolTip.begin(), line.toolTip.end(), '\t', ' ');
    line.text = VisibleText(line.text);
    line.toolTip = VisibleText(line.toolTip);
  }
}

std::size_t SourceRowNamedBy(const std::vector<ReportLine>& report, std::size_t index) {
  // An index past the end, as in an empty report, gives the same 0 as a row without a place.
  return index < report.size() ? report[index].row : 0;
}

}  // namespace tobrin::ui
