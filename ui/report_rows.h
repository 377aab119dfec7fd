#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine/convert/run_report.h"
#include "engine/convert/renumbering.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "ui/form_view.h"
#include "ui/pane_text.h"

// The rows of the report list below the pane, as the window's commands form
// them: each row's text, its tooltip (a file's full name, where one helps),
// and the pane row it names, which activating it goes to.
namespace tobrin::ui {

// "warning: text", in the run's language.
std::string WarningText(const Warning& warning);
// A failure's text with the system's reason, for the report.
std::string FailureWithReason(const std::exception& error);
// The report's row of a failure at path (its tooltip): the text with the
// system's reason.
ReportLine FailureLine(const std::exception& error, const std::string& path);

// A message or a warning that belongs to a place in the text.
struct PlacedText {
  SourcePlace place;
  std::string text;
  ReportKind kind = ReportKind::Information;
};
// One row of the report: where, what, and the line as the pane showed it;
// activating it goes to that row.
ReportLine PlaceLine(const SourcePlace& place, std::string_view text, std::string_view lineText,
                     ReportKind kind = ReportKind::Information);
// A row for each of texts, in their order, each with its line as the pane
// shows it now.
std::vector<ReportLine> PlacedLines(FormView& view, const std::vector<PlacedText>& texts);

// What reading path into pane told: the size, the encoding, and the lines
// the conversion will not take whole.
std::vector<ReportLine> ReadingLines(const std::string& path, const PaneFile& pane);
// Where a conversion will write: outFileName, and when it replaces a file,
// that file's time.
ReportLine WhereItGoesLine(const std::string& outFileName);
// The pane saved into path, bytes long, in form's encoding and line breaks.
ReportLine SavedLine(const std::string& path, std::size_t bytes, const PaneFile& form);
// The file at path, or the pane to be saved to it, too large for the pane.
ReportLine TooLargeLine(const std::string& path, std::uintmax_t bytes);
// A save that failed at path: a text too large as an open tells it, else why.
ReportLine SaveFailureLine(const std::exception& error, const std::string& path);
// The rows in front of an open's report when several files were named: the
// first (already in full) is opened, the others are not.
std::vector<ReportLine> OnlyFirstOpenedLines(const std::string& first, const std::vector<std::string>& paths);
// The source at path found gone: missing, else no longer a file.
ReportLine SourceGoneLine(const std::string& path, bool missing);
// The source at path found changed, and read again.
ReportLine ReadAgainLine(const std::string& path);
// What opens a conversion's report: what the run said (where the records
// went, its full name in the row's tooltip, the summary, too large), and
// the address field's warning.
std::vector<ReportLine> ConversionLines(const RunReport& said, const std::string& destination,
                                        std::string_view addressText);
// What a renumbering tells: its summary, and a row for each finding with its
// line as the pane shows it now.
std::vector<ReportLine> RenumberingLines(FormView& view, const Renumbering& renumbering);

// Each row one visible line, whatever the texts quoted in it hold; a tab is
// the blank it stands for.
void MakeEachRowOneVisibleLine(std::vector<ReportLine>& lines);
// The pane row that report's row at index names; 0 for none.
std::size_t SourceRowNamedBy(const std::vector<ReportLine>& report, std::size_t index);

}  // namespace tobrin::ui
