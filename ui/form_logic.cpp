#include "ui/form_logic.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "codec/renumbered_text.h"
#include "engine/convert/conversion_run.h"
#include "engine/convert/run_report.h"
#include "engine/convert/renumbering.h"
#include "engine/convert/dest_addr.h"
#include "engine/cpu_profile.h"
#include "engine/error.h"
#include "engine/io/file_stamp.h"
#include "engine/io/output_file.h"
#include "engine/io/output_path.h"
#include "engine/messages.h"
#include "engine/text/visible_text.h"
#include "i18n/translate.h"
#include "ui/cpu_choice.h"
#include "ui/pane_text.h"

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

std::string OutFileName;
std::string SourceFileName;

namespace tobrin::ui {

namespace {

// "warning: text", in the run's language.
std::string WarningText(const Warning& warning) {
  return std::string(i18n::Translate("warning")) + ": " + warning.text;
}

constexpr std::string_view kEmptyTextMessage = "テキストが空です";
constexpr std::string_view kConfirmMessage = "このファイルをＭＯＴ形式に変換します";
constexpr std::string_view kFirstFileOnlyMessage = "開くのは最初のファイルだけです: ";
constexpr std::string_view kNotOpenedMessage = "開かなかったファイル: ";

// How much of a row the report shows, in UTF-16 units.
constexpr std::size_t kRowTextUnits = 80;

// Messages of a run, as modal boxes; they and the warnings are kept for the
// report after the run.
class RunMessages : public MessageSink {
 public:
  struct Entry {
    SourcePlace place;
    std::string text;  // "warning: ..." or the message
  };

  explicit RunMessages(FormView& view) : view_(view) {}

  void ShowMessage(std::string_view text) override {
    view_.ShowMessage(std::string(text), MessageButtons::Ok);
  }
  void ShowMessageAt(std::string_view text, const SourcePlace& place) override {
    ShowMessage(text);
    // The box keeps the design's text; the report speaks the run's language.
    entries.push_back({place, i18n::Translate(std::string(text).c_str())});
  }
  void Warn(const Warning& warning) override {
    entries.push_back({warning.place, WarningText(warning)});
  }
  std::string QuoteProgramBytes(std::string_view bytes) const override {
    // A report row shows a tab as the blank it stands for.
    std::string text(bytes);
    std::replace(text.begin(), text.end(), '\t', ' ');
    return codec::QuotedProgramText(text);
  }

  std::vector<Entry> entries;

 private:
  FormView& view_;
};

// One row of the report: where, what, and the line as the pane showed it;
// activating it goes to that row.
ReportLine PlaceLine(const SourcePlace& place, std::string_view text, std::string_view lineText) {
  std::string line = place.row == 0 ? std::string(i18n::Translate("end record"))
                                    : Format(i18n::Translate("row %s"), {std::to_string(place.row)});
  if (place.lineNumber) {
    line += Format(i18n::Translate(", line %s"), {std::to_string(*place.lineNumber)});
  }
  line.append(": ").append(text);
  if (!lineText.empty()) line.append("  |  ").append(lineText);
  return ReportLine(line, {}, place.row);
}

// A file's name as a box quotes it, safe to show.
std::string ShownName(std::string_view path) { return VisibleText(FileNamePart(path)); }

// The folder a path names its file in, as the open dialog opens it.
std::string FolderPart(std::string_view path) {
  std::string_view folder = path.substr(0, path.size() - FileNamePart(path).size());
  const bool root = folder.size() == 1 || (folder.size() == 3 && folder[1] == ':');
  if (!root && !folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
  return std::string(folder);
}

// The question before a command drops edits the pane holds.
std::string SaveQuestion(std::string_view path) {
  return Format(i18n::Translate("The program text has changes not saved to %s.\nSave them first?"),
                {ShownName(path)});
}

// A failure's text with the system's reason, for the report.
std::string FailureLine(const std::exception& error) {
  std::string line = error.what();
  if (const auto* file = dynamic_cast<const FileError*>(&error); file && !file->Reason().empty()) {
    line.append(": ").append(file->Reason());
  }
  return line;
}

std::uintmax_t FileSize(const std::string& path) {
  std::error_code error;
#ifdef _WIN32
  const std::uintmax_t size =
      std::filesystem::file_size(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
#else
  const std::uintmax_t size = std::filesystem::file_size(path, error);
#endif
  return error ? 0 : size;
}

// The first units of a row as the report shows them, a character never split.
std::string RowTextShown(std::u16string_view row) {
  std::size_t units = std::min(row.size(), kRowTextUnits);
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
  std::map<std::size_t, std::string> texts;
  for (const std::size_t row : rows) {
    if (row > 0) texts.emplace(row, std::string());
  }
  if (texts.empty()) return texts;
  const std::unique_ptr<PanePieces> pane = view.ReadPane();
  PaneRowReader paneRows(*pane);
  auto wanted = texts.begin();
  for (std::size_t row = 1; wanted != texts.end(); ++row) {
    const std::optional<std::u16string_view> text = paneRows.Next();
    if (!text) break;
    if (row == wanted->first) (wanted++)->second = RowTextShown(*text);
  }
  return texts;
}

#ifndef _WIN32
// The current folder's bytes; empty when the system cannot tell (it was
// removed, or a parent cannot be read).
std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The path with "." parts, empty parts and the ".." parts that follow a
// name removed, as a user reads it; a symbolic link is not looked at.
std::string CleanPath(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t end = std::min(path.find('/'), path.size());
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(std::min(end + 1, path.size()));
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {
      parts.push_back(part);
    }
  }
  std::string clean = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) clean += '/';
    clean += parts[i];
  }
  return clean.empty() ? "." : clean;
}
#endif

// The file at path, or the pane to be saved to it, too large for the pane.
ReportLine TooLargeLine(const std::string& path, std::uintmax_t bytes) {
  return ReportLine(Format(i18n::Translate("%s: %s bytes, over the window's %s-byte (8 MiB) limit; "
                                           "use tobrin-cli for larger files"),
                           {FileNamePart(path), GroupedCount(bytes), GroupedCount(kMaxPaneTextBytes)}),
                    path);
}

// The report's line for a save that failed at path: a text too large as an
// open tells it, else why.
ReportLine SaveFailureLine(const std::exception& error, const std::string& path) {
  if (const auto* tooLarge = dynamic_cast<const PaneTooLarge*>(&error)) return TooLargeLine(path, tooLarge->Bytes());
  return ReportLine(FailureLine(error), path);
}

}  // namespace

std::string FullFileName(const std::string& path) {
  if (path.empty()) return path;
#ifdef _WIN32
  // UTF-8 bytes, through the wide API.
  const std::filesystem::path full =
      std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())));
  const std::u8string text = full.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
#else
  if (path.front() == '/') return CleanPath(path);
  const std::string folder = CurrentFolder();
  return CleanPath(folder.empty() ? path : folder + '/' + path);
#endif
}

std::string_view FileNamePart(std::string_view path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("\\/:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

FormLogic::FormLogic(FormView& view, SettingsStore* settings) : view_(view), settings_(settings) {
  OpenDialog1.Filter = "BASICﾃｷｽﾄ(*.txt,*.rkn,*.bas)|*.txt;*.rkn;*.bas|すべてのファイル(*.*)|*.*";
}

std::string ErrorText(const std::exception& error) {
  // A file too large to read is one too large for the pane, the only file
  // the window reads with a limit.
  const auto* known = dynamic_cast<const Error*>(&error);
  if (known && known->Kind() == ErrorKind::TooLarge) return std::string(kTextTooLargeMessage) + '.';
  return std::string(error.what()) + '.';
}

template <typename Steps>
void FormLogic::Run(const Steps& steps) {
  try {
    steps();
  } catch (const std::exception& error) {
    view_.ShowErrorBox(ErrorText(error));
  }
}

MessageAnswer FormLogic::Ask(std::string_view text, MessageButtons buttons) {
  return view_.ShowMessage(std::string(text), buttons);
}

void FormLogic::ShowReport(std::vector<ReportLine> lines) {
  // Each row one line, whatever the texts quoted in it hold; a tab is the
  // blank it stands for.
  for (ReportLine& line : lines) {
    std::replace(line.text.begin(), line.text.end(), '\t', ' ');
    std::replace(line.toolTip.begin(), line.toolTip.end(), '\t', ' ');
    line.text = VisibleText(line.text);
    line.toolTip = VisibleText(line.toolTip);
  }
  report_ = std::move(lines);
  view_.SetReportLines(report_);
}

std::vector<ReportLine> FormLogic::OpenFailure(const std::string& path, const std::exception& error,
                                               bool sayWhy) {
  const auto* known = dynamic_cast<const Error*>(&error);
  if (!known || known->Kind() != ErrorKind::TooLarge) {
    if (!sayWhy) return {};
    return {ReportLine(FailureLine(error), path)};
  }
  return {TooLargeLine(path, FileSize(path))};
}

std::vector<ReportLine> FormLogic::OpenOrExplain(const std::string& path, bool& opened,
                                                 bool sayWhy) {
  opened = false;
  try {
    std::vector<ReportLine> report = OpenFile(path);
    opened = true;
    return report;
  } catch (const std::exception& error) {
    view_.ShowErrorBox(ErrorText(error));
    return OpenFailure(path, error, sayWhy);
  }
}

void FormLogic::OpenFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !SettleEdits()) return;
  // As a path chosen in the dialog: in full, and offered there next time.
  const std::string path = FullFileName(paths.front());
  OpenDialog1.FileName = path;
  encoding_.reset();
  bool opened = false;
  std::vector<ReportLine> report = OpenOrExplain(path, opened);
  if (paths.size() == 1) {
    if (opened || !report.empty()) ShowReport(std::move(report));
    return;
  }
  // The other files in front of what the open itself reported.
  std::vector<ReportLine> lines{ReportLine(std::string(kFirstFileOnlyMessage) + path)};
  for (std::size_t i = 1; i < paths.size(); ++i) {
    lines.emplace_back(std::string(kNotOpenedMessage) + FullFileName(paths[i]));
  }
  lines.insert(lines.end(), report.begin(), report.end());
  ShowReport(std::move(lines));
}

void FormLogic::Button2Click() {
  Run([&] {
    if (!SettleEdits() || !view_.ExecuteOpenDialog(OpenDialog1)) return;
    RememberSetting(kOpenFolderSetting, FolderPart(OpenDialog1.FileName));
    encoding_.reset();
    Reopen(OpenDialog1.FileName);
  });
}

void FormLogic::Reopen(const std::string& path, bool sayWhy) {
  bool opened = false;
  std::vector<ReportLine> report = OpenOrExplain(path, opened, sayWhy);
  if (opened || !report.empty()) ShowReport(std::move(report));
}

std::vector<ReportLine> FormLogic::OpenFile(const std::string& path) {
  // Looked at first: a change while it is read shows as a change later.
  const FileStamp stamp = StampOf(path);
  PaneFile pane = ReadPaneFile(path, encoding_);
  if (!encoding_) ruled_ = pane.encoding;

  // What reading told: the size, the encoding, and lines the conversion will
  // not take whole.
  const ReadingNotes& notes = pane.notes;
  std::vector<ReportLine> report{ReportLine(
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
    report.emplace_back(KatakanaAsShiftJisNote(kOtherEncodingKey));
  } else if (pane.katakana == codec::KatakanaReading::KeptUtf8) {
    report.emplace_back(WarningText(
        {{}, WarningKind::MaybeShiftJis, MaybeShiftJisWarning(kOtherEncodingKey)}));
  }
  for (const Warning& warning : notes.warnings) {
    report.push_back(PlaceLine(warning.place, WarningText(warning), {}));
  }

  view_.LoadPane(std::move(pane.text), pane.lineBreaks);
  view_.SetPaneModified(false);
  view_.GiveReportRoom(false);
  pane.text = {};
  read_ = std::move(pane);
  view_.SetEdit1Text(path);
  view_.SetButton1Enabled(true);
  OutFileName = OutputPathFor(path);
  SourceFileName = path;
  stamp_ = stamp;
  declined_ = {};
  goneTold_ = false;
  report.insert(report.begin() + 1, WhereItGoesLine());
  return report;
}

ReportLine FormLogic::WhereItGoesLine() const {
  const std::string_view name = FileNamePart(OutFileName);
  const FileStamp existing = StampOf(OutFileName);
  if (existing.state != FileStamp::State::File) {
    return ReportLine(Format(i18n::Translate("converts to %s"), {name}), OutFileName);
  }
  return ReportLine(Format(i18n::Translate("converts to %s (replaces the one of %s)"),
                           {name, LocalMinuteText(existing.modified)}),
                    OutFileName);
}

bool FormLogic::PaneHoldsUnfiledText() {
  if (PaneHoldsSource() || !view_.PaneModified()) return false;
  const std::unique_ptr<PanePieces> pane = view_.ReadPane();
  return PaneHoldsText(*pane);
}

FormLogic::Looked FormLogic::LookAtSource(bool forCommand) {
  if (looking_ || !PaneHoldsSource()) return Looked::Same;
  const FileStamp now = StampOf(SourceFileName);
  if (now == stamp_) return Looked::Same;
  const std::string_view name = FileNamePart(SourceFileName);
  if (now.state != FileStamp::State::File) {
    // The edits stay, and saving goes to Save As.
    if (!goneTold_) {
      goneTold_ = true;
      std::vector<ReportLine> report{ReportLine(
          Format(now.state == FileStamp::State::Missing
                     ? i18n::Translate("%s is no longer on disk; the text stays in the window (Save As: %s)")
                     : i18n::Translate("%s is no longer a file; the text stays in the window (Save As: %s)"),
                 {name, kSaveAsKey}),
          SourceFileName)};
      report.insert(report.end(), report_.begin(), report_.end());
      ShowReport(std::move(report));
    }
    return Looked::Same;
  }
  goneTold_ = false;
  looking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{looking_};
  if (view_.PaneModified()) {
    // A change already left for now is not asked about at every activation.
    if (!forCommand && now == declined_) return Looked::Same;
    switch (Ask(Format(i18n::Translate("%s was changed on disk after the window read it, and the window "
                                       "holds edits to it.\n"
                                       "Yes: read the file's newer text (the edits are dropped).\n"
                                       "No: keep the edits (saving writes over the newer file).\n"
                                       "Cancel: neither, for now."),
                       {ShownName(SourceFileName)}),
                MessageButtons::YesNoCancel)) {
      case MessageAnswer::Yes:
        break;
      case MessageAnswer::No:
        stamp_ = now;
        return Looked::Same;
      default:
        declined_ = now;
        return Looked::Stop;
    }
  }
  bool opened = false;
  std::vector<ReportLine> report = OpenOrExplain(SourceFileName, opened, true);
  if (!opened) {
    if (!report.empty()) ShowReport(std::move(report));
    return Looked::Stop;
  }
  report.insert(report.begin(),
                ReportLine(Format(i18n::Translate("%s changed on disk: read again"), {name}), SourceFileName));
  ShowReport(std::move(report));
  return Looked::ReadAgain;
}

void FormLogic::WindowActivated() {
  Run([&] { LookAtSource(false); });
}

void FormLogic::RememberSetting(const char* key, const std::string& value) {
  if (settings_ != nullptr) settings_->Write(key, value);
}

void FormLogic::RestoreSettings() {
  Run([&] {
    if (settings_ == nullptr) return;
    const std::optional<std::string> cpu = settings_->Read(kCpuTypeSetting);
    if (const std::optional<CpuProfile> profile = ProfileKeyed(cpu.value_or(""))) {
      view_.SetRadioGroup1Index(IndexOfProfile(*profile));
    }
    // An address the field could not have converted with is not restored.
    const std::optional<std::string> address = settings_->Read(kAddressSetting);
    if (address && address->size() <= 32 && ReadDestAddr(*address)) view_.SetEdit2Text(*address);
    const std::optional<std::string> folder = settings_->Read(kOpenFolderSetting);
    if (folder && !folder->empty() && OpenDialog1.FileName.empty() &&
        StampOf(*folder).state == FileStamp::State::NotAFile) {
#ifdef _WIN32
      OpenDialog1.FileName = *folder + "\\";
#else
      OpenDialog1.FileName = *folder + "/";
#endif
    }
  });
}

std::optional<std::string> FormLogic::SaveRefusal() const {
  const std::string name = ShownName(SourceFileName);
  // Saving must not lose what the pane does not hold.
  if (read_.bytesAfterNul) {
    return Format(i18n::Translate("%s holds bytes behind a NUL that the pane does not show; "
                                  "saving would lose them, so it is not saved."),
                  {name});
  }
  // Bytes that were no character and read as U+FFFD would be written as
  // that; once the pane holds no U+FFFD they are gone, and a U+FFFD the file
  // spelled is a character like any other.
  if (read_.bytesReplaced && PaneHolds(*view_.ReadPane(), u'\uFFFD')) {
    return Format(i18n::Translate("%s was read as %s with characters replaced by U+FFFD; "
                                  "saving would write those, so it is not saved."),
                  {name, codec::EncodingName(read_.encoding)});
  }
  return std::nullopt;
}

std::size_t FormLogic::WritePaneTo(const std::string& path, const PaneFile& form) {
  std::string bytes;
  {
    const std::unique_ptr<PanePieces> pane = view_.ReadPane();
    bytes = PaneFileBytes(*pane, form);
  }
  // The text is the file written here, so no input is named.
  OutputFile output = OutputFile::Open(path, std::string(), NonRegularFiles::Refuse);
  WriteAndClose(output, [&](ByteSink& sink) {
    if (!sink.Write(bytes)) throw OutputFailed();
  });
  return bytes.size();
}

ReportLine FormLogic::SavedLine(const std::string& path, std::size_t bytes, const PaneFile& form) const {
  std::string line = Format(i18n::TranslatePlural("%s: %s byte saved as %s", "%s: %s bytes saved as %s", bytes),
                            {FileNamePart(path), GroupedCount(bytes), codec::EncodingName(form.encoding)});
  if (form.mixedLineBreaks) {
    line += Format(i18n::Translate(", every line break written as %s"),
                   {form.lineBreak == "\r\n" ? "CR LF" : form.lineBreak == "\r" ? "CR" : "LF"});
  }
  return ReportLine(line, path);
}

bool FormLogic::SaveSource() {
  saveTooLarge_ = false;
  if (const std::optional<std::string> refusal = SaveRefusal()) {
    view_.ShowErrorBox(*refusal);
    return false;
  }
  try {
    const std::size_t bytes = WritePaneTo(SourceFileName, read_);
    read_.bytesReplaced = false;  // the file holds what the pane shows now
    stamp_ = StampOf(SourceFileName);
    declined_ = {};
    view_.SetPaneModified(false);
    std::vector<ReportLine> report{SavedLine(SourceFileName, bytes, read_)};
    report.insert(report.end(), report_.begin(), report_.end());
    ShowReport(std::move(report));
    return true;
  } catch (const std::exception& error) {
    view_.ShowErrorBox(ErrorText(error));
    saveTooLarge_ = dynamic_cast<const PaneTooLarge*>(&error) != nullptr;
    std::vector<ReportLine> report{SaveFailureLine(error, SourceFileName)};
    report.insert(report.end(), report_.begin(), report_.end());
    ShowReport(std::move(report));
    return false;
  }
}

bool FormLogic::SaveOrSaveAs() {
  if (SaveSource()) return true;
  // A text refused for what it would lose, or too large, is refused anywhere.
  if (SaveRefusal() || saveTooLarge_) return false;
  if (Ask(Format(i18n::Translate("%s could not be saved. Save the text in another file?"),
                 {ShownName(SourceFileName)}),
          MessageButtons::YesNo) != MessageAnswer::Yes) {
    return false;
  }
  return SaveSourceAs();
}

bool FormLogic::SaveSourceAs() {
  const bool filed = PaneHoldsSource();
  if (filed) {
    if (const std::optional<std::string> refusal = SaveRefusal()) {
      view_.ShowErrorBox(*refusal);
      return false;
    }
  }
  PaneFile form;
  if (filed) {
    form = read_;
  } else {
    const std::unique_ptr<PanePieces> pane = view_.ReadPane();
    form = FormForNewText(*pane);
  }
  // Offered in the source's folder with its name; a new text in the open
  // dialog's folder.
  std::string name = filed ? SourceFileName : FolderPart(OpenDialog1.FileName);
  for (;;) {
    if (!view_.ExecuteSaveDialog(name)) return false;
    name = FullFileName(name);
    try {
      const std::size_t bytes = WritePaneTo(name, form);
      read_ = std::move(form);
      read_.bytesReplaced = false;  // the file holds what the pane shows
      SourceFileName = name;
      OutFileName = OutputPathFor(name);
      stamp_ = StampOf(name);
      declined_ = {};
      goneTold_ = false;
      view_.SetPaneModified(false);
      view_.SetEdit1Text(name);
      view_.SetButton1Enabled(true);
      view_.GiveReportRoom(false);
      ShowReport({SavedLine(name, bytes, read_), WhereItGoesLine()});
      return true;
    } catch (const std::exception& error) {
      view_.ShowErrorBox(ErrorText(error));
      ShowReport({SaveFailureLine(error, name)});
      // Too large a text fits no other file either.
      if (dynamic_cast<const PaneTooLarge*>(&error) != nullptr) return false;
    }
  }
}

bool FormLogic::SettleEdits() {
  // Text with no file behind it is saved as a new file; edits of the source
  // into the source.
  const bool unfiled = PaneHoldsUnfiledText();
  if (!unfiled && (!PaneHoldsSource() || !view_.PaneModified())) return true;
  const std::string question =
      unfiled ? std::string(i18n::Translate("The text in the window is in no file.\nSave it first?"))
              : SaveQuestion(SourceFileName);
  switch (Ask(question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
      return unfiled ? SaveSourceAs() : SaveChecked();
    case MessageAnswer::No:
      return true;
    default:
      return false;
  }
}

bool FormLogic::SaveChecked() {
  switch (LookAtSource(true)) {
    case Looked::Stop:
      return false;
    case Looked::ReadAgain:
      return true;  // the user chose the file's text: nothing of the pane's to save
    case Looked::Same:
      break;
  }
  // A source that is gone, or no longer a file, is saved elsewhere.
  if (StampOf(SourceFileName).state != FileStamp::State::File) return SaveSourceAs();
  return SaveOrSaveAs();
}

void FormLogic::Save() {
  Run([&] {
    if (PaneHoldsSource()) {
      SaveChecked();
    } else if (PaneHoldsUnfiledText()) {
      SaveSourceAs();
    }
  });
}

bool FormLogic::RunKeyCommand(design::Command command) {
  switch (command) {
    case design::Command::Save:
      Save();
      return true;
    case design::Command::SaveAs:
      SaveAs();
      return true;
    case design::Command::Renumber:
      Renumber();
      return true;
    case design::Command::OtherEncoding:
      ReopenInOtherEncoding();
      return true;
    case design::Command::Open:
    case design::Command::Convert:
    case design::Command::OtherSide:
      break;
  }
  return false;
}

void FormLogic::SaveAs() {
  Run([&] {
    if (PaneHoldsSource() || PaneHoldsUnfiledText()) SaveSourceAs();
  });
}

bool FormLogic::CanClose() {
  bool close = true;
  Run([&] { close = SettleEdits(); });
  return close;
}

void FormLogic::ReportRowActivated(std::size_t index) {
  Run([&] {
    if (index >= report_.size() || report_[index].row == 0 || SourceFileName.empty()) return;
    const std::size_t row = report_[index].row;
    if (PaneHoldsSource() && LookAtSource(true) == Looked::Stop) return;
    if (!PaneHoldsSource()) {
      if (!SettleEdits()) return;
      // The report stays: its other rows are still to be visited.
      const std::vector<ReportLine> report = report_;
      try {
        OpenFile(SourceFileName);
      } catch (const std::exception& error) {
        // Why, in place of rows that lead nowhere now.
        view_.ShowErrorBox(ErrorText(error));
        ShowReport({ReportLine(FailureLine(error), SourceFileName)});
        return;
      }
      ShowReport(report);
    }
    view_.SelectPaneRow(row);
  });
}

void FormLogic::ReopenInOtherEncoding() {
  Run([&] {
    if (SourceFileName.empty() || !SettleEdits()) return;
    if (read_.encoding != codec::TextEncoding::ShiftJis) {
      encoding_ = codec::TextEncoding::ShiftJis;
    } else if (codec::IsUtf16(ruled_)) {
      encoding_.reset();  // the rule's reading: UTF-16 by its mark
    } else {
      encoding_ = codec::TextEncoding::Utf8;
    }
    Reopen(SourceFileName, true);
  });
}

void FormLogic::Button1Click() {
  Run([&] {
    if (OutFileName.empty()) return;  // nothing is open: convert cannot be pressed
    // The text converted is the file's newest, or the one the user chose.
    const Looked looked = LookAtSource(true);
    if (looked == Looked::Stop) return;
    std::vector<ReportLine> notes;
    if (looked == Looked::ReadAgain) notes.push_back(report_.front());
    {
      const std::unique_ptr<PanePieces> pane = view_.ReadPane();
      if (!PaneHasLines(*pane)) {
        Ask(kEmptyTextMessage, MessageButtons::Ok);
        return;
      }
    }
    // Converting would empty the source before it is read.
    if (NamesSameFile(OutFileName, SourceFileName)) {
      Ask(kSameFileMessage, MessageButtons::Ok);
      return;
    }
    const std::string addressText = view_.Edit2Text();
    const std::optional<std::int32_t> address = ReadDestAddr(addressText);
    if (!address) {
      Ask(UnreadableAddressMessage(addressText), MessageButtons::Ok);
      view_.FocusEdit2();
      return;
    }
    // The pane is emptied after converting: its edits are saved first when
    // the user wants them.
    if (!SettleEdits()) return;
    if (Ask(kConfirmMessage, MessageButtons::OkCancel) != MessageAnswer::Ok) return;
    Convert(*address, std::move(notes));
  });
}

std::size_t FormLogic::ConvertInto(const std::string& destination, std::int32_t address,
                                   std::vector<ReportLine>& report) {
  RunMessages messages(view_);
  const CpuTraits& cpu = TraitsOf(ProfileFromIndex(view_.RadioGroup1Index()));
  FinishedRun result;
  bool kept = false;
  bool replaces = false;
  {
    const std::unique_ptr<PanePieces> pane = view_.ReadPane();
    PaneLineSource lines(*pane);
    OutputFile output = OutputFile::Open(destination, SourceFileName, NonRegularFiles::Refuse);
    replaces = output.ReplacesFile();
    // A result known to be wrong does not take the place of the previous
    // file, which may be the last one that worked.
    kept = WriteAndCloseIf(output, [&](ByteSink& sink) {
      result = RunConversion(cpu, address, lines, sink, messages);
      return result.outcome == Outcome::Done;
    });
  }

  // The report keeps what the pane, emptied below, showed of each line, in
  // the order of the rows the run told them in (the end record last).
  std::vector<std::size_t> rows;
  for (const RunMessages::Entry& entry : messages.entries) rows.push_back(entry.place.row);
  const std::map<std::size_t, std::string> rowTexts = RowTexts(view_, rows);
  const RunReport said = ReportRun(result, {.name = std::string(FileNamePart(destination)),
                                            .written = kept,
                                            .previousKept = replaces});
  report.emplace_back(said.destination, FullFileName(destination));
  report.emplace_back(said.summary);
  if (said.tooLarge) report.emplace_back(*said.tooLarge);
  if (const std::optional<Warning> warning = AddressWarning(view_.Edit2Text())) {
    report.emplace_back(WarningText(*warning));
  }
  for (const RunMessages::Entry& entry : messages.entries) {
    const auto text = rowTexts.find(entry.place.row);
    report.push_back(PlaceLine(entry.place, entry.text,
                               text == rowTexts.end() ? std::string_view() : text->second));
  }
  view_.SetEdit1Text(std::string(said.outcome));
  return result.bytesWritten;
}

void FormLogic::Convert(std::int32_t address, std::vector<ReportLine> report) {
  std::string destination = OutFileName;
  for (;;) {
    try {
      ConvertInto(destination, address, report);
      break;
    } catch (const FileError& error) {
      // The design's box, then why, and another place to write to.
      view_.ShowErrorBox(ErrorText(error));
      ShowReport({ReportLine(FailureLine(error), FullFileName(destination))});
      if (Ask(Format(i18n::Translate("%s could not be written. Convert to a different location?"),
                     {ShownName(destination)}),
              MessageButtons::YesNo) != MessageAnswer::Yes ||
          !view_.ExecuteSaveDialog(destination)) {
        return;
      }
    }
  }
  // The board the user converted for, for the next start.
  RememberSetting(kCpuTypeSetting, TraitsOf(ProfileFromIndex(view_.RadioGroup1Index())).key);
  RememberSetting(kAddressSetting, view_.Edit2Text());
  ShowReport(std::move(report));
  OutFileName.clear();
  view_.ClearPane();
  view_.SetPaneModified(false);
  view_.SetButton1Enabled(false);
  view_.GiveReportRoom(true);
}
void FormLogic::RadioGroup1Click() {
  Run([&] {
    view_.SetEdit2Text(TraitsOf(ProfileFromIndex(view_.RadioGroup1Index())).defaultAddressText);
  });
}

void FormLogic::Renumber() {
  Run([&] {
    {
      const std::unique_ptr<PanePieces> pane = view_.ReadPane();
      if (!PaneHasLines(*pane)) {
        Ask(kEmptyTextMessage, MessageButtons::Ok);
        return;
      }
    }
    std::optional<std::uint32_t> start;
    std::optional<std::uint32_t> step;
    for (;;) {
      if (!view_.AskRenumbering(renumberStart_, renumberStep_)) return;
      start = ReadRenumberValue(renumberStart_);
      step = ReadRenumberValue(renumberStep_);
      if (start && step) break;
      // Asked again, with what was typed, so that it can be mended.
      Ask(Format(i18n::Translate("The start and the step are whole numbers from 1 to %s."),
                 {std::to_string(kLargestRenumberValue)}),
          MessageButtons::Ok);
    }
    // The pane's rows as one text, the empty row behind a last line break
    // kept.
    std::u16string text;
    {
      const std::unique_ptr<PanePieces> pane = view_.ReadPane();
      PaneRowReader rows(*pane);
      std::size_t count = 0;
      while (const std::optional<std::u16string_view> row = rows.Next()) {
        if (count++ > 0) text += u'\n';
        text.append(*row);
      }
      if (count > 0 && rows.LineBreaks() >= count) text += u'\n';
    }
    const RunMessages quoting(view_);
    const Renumbering renumbering = codec::RenumberUtf16(
        text, {*start, *step, ProfileFromIndex(view_.RadioGroup1Index())}, quoting);
    if (!renumbering.refused && !renumbering.changes.empty()) view_.EditPane(std::move(text));

    std::vector<std::size_t> rows;
    for (const RenumberFinding& finding : renumbering.findings) rows.push_back(finding.place.row);
    const std::map<std::size_t, std::string> rowTexts = RowTexts(view_, rows);
    std::vector<ReportLine> report;
    if (!renumbering.refused) report.emplace_back(RenumberSummary(renumbering));
    for (const RenumberFinding& finding : renumbering.findings) {
      // The row shows its new number; a refusal's is the one written.
      const SourcePlace place{finding.place.row,
                              finding.refusal ? finding.place.lineNumber : std::nullopt};
      const auto rowText = rowTexts.find(place.row);
      report.push_back(PlaceLine(place,
                                 finding.refusal ? finding.text
                                                 : WarningText({place, WarningKind::TargetNotStored, finding.text}),
                                 rowText == rowTexts.end() ? std::string_view() : rowText->second));
    }
    report.insert(report.end(), report_.begin(), report_.end());
    ShowReport(std::move(report));
  });
}

}  // namespace tobrin::ui
