/*
 * Writes the status line in two steps: one StatusText gathers the facts from the logic and the
 * view, the other turns them into translated parts joined by kSeparator. The cursor and file parts
 * are present in each text; the line number and the conversion appear only when there is one.
 */
#include "ui/status_line.h"

#include "engine/messages.h"
#include "i18n/translate.h"
#include "ui/form_logic.h"
#include "ui/pane_lines.h"

namespace tobrin::ui {

namespace {

// The name of a file in a path, whichever separator the platform uses.
std::string BaseName(const std::string& path) {
  // The search takes the last of either separator, so "a/b\c" gives "c"; a path with neither is
  // returned whole.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr char kSeparator[] = "  |  ";

}  // namespace

design::Rect StatusPlace(design::Size client) {
  // The strip spans the full width and ends at the client area's bottom edge.
  return {0, client.height - kStatusHeight, client.width, kStatusHeight};
}

std::string StatusText(const StatusFacts& facts) {
  // The cursor's column counts from 0 and is shown from 1, while its row is shown as given.
  std::string text = Format(i18n::Translate("row %s, column %s"),
                            {std::to_string(facts.cursor.row), std::to_string(facts.cursor.column + 1)});
  if (const std::optional<std::uint32_t> line = LineNumberOfRow(facts.row)) {
    text += kSeparator;
    text += Format(i18n::Translate("line %s"), {std::to_string(*line)});
  }
  text += kSeparator;
  // Without a file name, the edited mark tells typed text from an empty start; with one, it is
  // added to the name.
  if (facts.fileName.empty()) {
    text += facts.modified ? i18n::Translate("text in no file") : i18n::Translate("no file");
  } else {
    text += facts.modified ? Format(i18n::Translate("%s, edited"), {BaseName(facts.fileName)})
                           : BaseName(facts.fileName);
  }
  if (!facts.outFileName.empty()) {
    text += kSeparator;
    text += Format(i18n::Translate("converts to %s, %s at %s"),
                   {BaseName(facts.outFileName), design::CpuTypeCaption(facts.cpuTypeIndex), facts.address});
  }
  return text;
}

std::string StatusText(const FormLogic& logic, FormView& view, std::u16string_view row) {
  StatusFacts facts;
  facts.cursor = view.PaneCursor();
  facts.row = row;
  facts.outFileName = logic.OutFileName();
  // The pane holds the source exactly while a conversion can be made of it.
  if (!facts.outFileName.empty()) facts.fileName = SourceFileName;
  facts.modified = view.PaneModified();
  facts.cpuTypeIndex = view.RadioGroup1Index();
  facts.address = view.Edit2Text();
  return StatusText(facts);
}

}  // namespace tobrin::ui
