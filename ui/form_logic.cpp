#include "ui/form_logic.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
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
#include "i18n/translate.h"
#include "ui/cpu_choice.h"
#include "ui/form_paths.h"
#include "ui/help_texts.h"
#include "ui/pane_text.h"
#include "ui/recent_files.h"
#include "ui/report_rows.h"

std::string SourceFileName;

namespace tobrin::ui {

namespace {

constexpr std::string_view kEmptyTextMessage = "テキストが空です";
constexpr std::string_view kConfirmMessage = "このファイルをＭＯＴ形式に変換します";

// Messages of a run, as modal boxes; they and the warnings are kept for the
// report after the run.
class RunMessages : public MessageSink {
 public:
  explicit RunMessages(FormView& view) : view_(view) {}

  void ShowMessage(std::string_view text) override {
    // Once a run: the same box again at once looks like one that Enter did
    // not close. The report keeps every place it was told at.
    if (std::find(shown_.begin(), shown_.end(), text) != shown_.end()) return;
    shown_.emplace_back(text);
    view_.ShowMessage(std::string(text), MessageButtons::Ok);
  }
  void ShowMessageAt(std::string_view text, const SourcePlace& place) override {
    ShowMessage(text);
    // The box keeps the design's text; the report speaks the run's language.
    entries.push_back({place, i18n::Translate(std::string(text).c_str()), ReportKind::Error});
  }
  void Warn(const Warning& warning) override {
    entries.push_back({warning.place, WarningText(warning), ReportKind::Warning});
  }
  std::string QuoteProgramBytes(std::string_view bytes) const override {
    // A report row shows a tab as the blank it stands for.
    std::string text(bytes);
    std::replace(text.begin(), text.end(), '\t', ' ');
    return codec::QuotedProgramText(text);
  }

  std::vector<PlacedText> entries;  // "warning: ..." or the message, at its place

 private:
  FormView& view_;
  std::vector<std::string> shown_;  // the boxes shown
};

// Whether a file's extension is the one a conversion gives its output, in
// any case (one file on Windows).
bool IsSRecordExtension(std::string_view extension) {
  return extension.size() == 4 && extension[0] == '.' &&
         std::equal(extension.begin() + 1, extension.end(), "mot",
                    [](char a, char b) { return (a | 0x20) == b; });
}

// The question before a command drops edits the pane holds.
std::string SaveQuestion(std::string_view path) {
  return Format(i18n::Translate("The program text has changes not saved to %s.\nSave them first?"),
                {ShownName(path)});
}

}  // namespace

FormLogic::FormLogic(FormView& view, SettingsStore* settings) : view_(view), settings_(settings) {
  OpenDialog1.Filter = kProgramTextFilter;
}

std::string ErrorText(const std::exception& error) {
  // A file too large to read is one too large for the pane, the only file
  // the window reads with a limit.
  const auto* known = dynamic_cast<const Error*>(&error);
  if (known && known->Kind() == ErrorKind::TooLarge) return std::string(kTextTooLargeMessage) + '.';
  return std::string(error.what()) + '.';
}

std::string ErrorTextWithReason(const std::exception& error) {
  const auto* known = dynamic_cast<const Error*>(&error);
  if (known && known->Kind() == ErrorKind::TooLarge) return ErrorText(error);
  return FailureWithReason(error) + '.';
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
  MakeEachRowOneVisibleLine(lines);
  report_ = std::move(lines);
  reportOlderThanText_ = false;
  view_.SetReportLines(report_);
}

void FormLogic::PaneEdited() {
  if (changingPane_ || reportOlderThanText_ || report_.empty()) return;
  // The rows name rows and lines of the text as it was; they stay, for
  // what they tell, under a row that says so.
  std::vector<ReportLine> lines{ReportLine(i18n::Translate("The text changed since the rows below were made."))};
  lines.insert(lines.end(), report_.begin(), report_.end());
  ShowReport(std::move(lines));
  reportOlderThanText_ = true;
}

std::vector<ReportLine> FormLogic::OpenFailure(const std::string& path, const std::exception& error,
                                               bool sayWhy) {
  const auto* known = dynamic_cast<const Error*>(&error);
  if (!known || known->Kind() != ErrorKind::TooLarge) {
    if (!sayWhy) return {};
    return {FailureLine(error, path)};
  }
  return {TooLargeLine(path, FileSize(path))};
}

std::vector<ReportLine> FormLogic::OpenOrExplain(const std::string& path, bool& opened, bool sayWhy,
                                                 bool asEdit) {
  opened = false;
  try {
    std::vector<ReportLine> report = OpenFile(path, asEdit);
    opened = true;
    return report;
  } catch (const std::exception& error) {
    view_.ShowErrorBox(sayWhy ? ErrorTextWithReason(error) : ErrorText(error));
    return OpenFailure(path, error, sayWhy);
  }
}

void FormLogic::OpenFiles(const std::vector<std::string>& paths) {
  if (paths.empty() || !SettleEdits()) return;
  // As a path chosen in the dialog: in full, and offered there next time.
  const std::string path = FullFileName(paths.front());
  OpenDialog1.FileName = path;
  encoding_.reset();
  // Named from outside, nothing else tells the user why it did not open.
  bool opened = false;
  std::vector<ReportLine> report = OpenOrExplain(path, opened, true);
  if (paths.size() == 1) {
    if (opened || !report.empty()) ShowReport(std::move(report));
    return;
  }
  // The other files in front of what the open itself reported.
  std::vector<ReportLine> lines = OnlyFirstOpenedLines(path, paths);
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

std::vector<ReportLine> FormLogic::OpenFile(const std::string& path, bool asEdit) {
  // Looked at first: a change while it is read shows as a change later.
  const FileStamp stamp = StampOf(path);
  PaneFile pane = ReadPaneFile(path, encoding_);
  if (!encoding_) ruled_ = pane.encoding;

  std::vector<ReportLine> report = ReadingLines(path, pane);

  {
    const ChangingPane changing(*this);
    if (asEdit) {
      view_.EditPane(std::move(pane.text));
    } else {
      view_.LoadPane(std::move(pane.text), pane.lineBreaks);
    }
  }
  view_.SetPaneModified(false);
  view_.GiveReportRoom(false);
  pane.text = {};
  read_ = std::move(pane);
  view_.SetEdit1Text(path);
  view_.SetButton1Enabled(true);
  SourceFileName = path;
  sourceInPane_ = true;
  watch_.TakeAsRead(stamp);
  NoteRecentFile(path);
  report.insert(report.begin() + 1, WhereItGoesLine(OutFileName()));
  return report;
}

std::string FormLogic::OutFileName() const {
  if (!sourceInPane_) return {};
  return destinationOnce_ ? *destinationOnce_ : OutputPathFor(SourceFileName);
}

bool FormLogic::PaneHoldsUnfiledText() {
  if (PaneHoldsSource() || !view_.PaneModified()) return false;
  const std::unique_ptr<PanePieces> pane = view_.ReadPane();
  return PaneHoldsText(*pane);
}

FormLogic::Looked FormLogic::LookAtSource(bool forCommand) {
  if (looking_ || !PaneHoldsSource()) return Looked::Same;
  switch (watch_.LookAt(SourceFileName)) {
    case SourceWatch::Seen::AsKnown:
    case SourceWatch::Seen::StillGone:
      return Looked::Same;
    case SourceWatch::Seen::Gone: {
      // The edits stay, and saving goes to Save As.
      std::vector<ReportLine> report{SourceGoneLine(SourceFileName, watch_.SawItMissing())};
      report.insert(report.end(), report_.begin(), report_.end());
      ShowReport(std::move(report));
      return Looked::Same;
    }
    case SourceWatch::Seen::Changed:
      break;
  }
  looking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{looking_};
  if (view_.PaneModified()) {
    // A change already left for now is not asked about at every activation.
    if (!forCommand && watch_.ChangeWasLeftForNow()) return Looked::Same;
    // Keeping the edits is the default: Enter must not drop them.
    switch (view_.ShowMessage(Format(i18n::Translate("%s was changed on disk after the window read it, and the "
                                                     "window holds edits to it.\n"
                                                     "Yes: read the file's newer text (Ctrl+Z brings the edits "
                                                     "back).\n"
                                                     "No: keep the edits (saving writes over the newer file).\n"
                                                     "Cancel: neither, for now."),
                                     {ShownName(SourceFileName)}),
                              MessageButtons::YesNoCancel, MessageAnswer::No)) {
      case MessageAnswer::Yes:
        break;
      case MessageAnswer::No:
        watch_.KeepEditsOverChange();
        return Looked::Same;
      default:
        watch_.LeaveChangeForNow();
        return Looked::Stop;
    }
  }
  // One edit of the pane, which its undo takes back.
  bool opened = false;
  std::vector<ReportLine> report = OpenOrExplain(SourceFileName, opened, true, true);
  if (!opened) {
    if (!report.empty()) ShowReport(std::move(report));
    return Looked::Stop;
  }
  report.insert(report.begin(), ReadAgainLine(SourceFileName));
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
      OpenDialog1.FileName = FolderAsDialogName(*folder);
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
  written_ = output.Stamp();
  return bytes.size();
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
    watch_.TakeAsSaved(written_);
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
  const std::string_view extension = filed ? ExtensionOf(SourceFileName) : std::string_view();
  for (;;) {
    if (!view_.ExecuteSaveDialog(name, SaveKind::ProgramText)) return false;
    // A name typed bare is a program text's, never a bare file the window
    // cannot convert.
    if (ExtensionOf(name).empty()) name += extension.empty() ? std::string_view(".txt") : extension;
    name = FullFileName(name);
    // The conversion writes the text's name with .mot: a text of that name
    // could not be converted, and the next conversion would write over it.
    if (IsSRecordExtension(ExtensionOf(name))) {
      Ask(Format(i18n::Translate("%s is a name for the S-record file that a conversion writes; a "
                                 "program text is not saved under it. Choose another name."),
                 {ShownName(name)}),
          MessageButtons::Ok);
      continue;
    }
    try {
      const std::size_t bytes = WritePaneTo(name, form);
      read_ = std::move(form);
      read_.bytesReplaced = false;  // the file holds what the pane shows
      SourceFileName = name;
      sourceInPane_ = true;
      watch_.TakeAsRead(written_);
      view_.SetPaneModified(false);
      view_.SetEdit1Text(name);
      view_.SetButton1Enabled(true);
      view_.GiveReportRoom(false);
      NoteRecentFile(name);
      ShowReport({SavedLine(name, bytes, read_), WhereItGoesLine(OutFileName())});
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
      // The user chose the file's text: the command stops there, so that
      // the window shows it (and Ctrl+Z the edits) before anything closes.
      return false;
    case Looked::Same:
      break;
  }
  // A source that is gone, or no longer a file, is saved elsewhere.
  if (!IsAFileNow(SourceFileName)) return SaveSourceAs();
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
    default:
      break;  // the view's own, or the menu's (RunMenuCommand)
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
    const std::size_t row = SourceRowNamedBy(report_, index);
    if (row == 0 || SourceFileName.empty()) return;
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
        ShowReport({FailureLine(error, SourceFileName)});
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
    if (!PaneHoldsSource()) return;  // nothing is open: convert cannot be pressed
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
    if (NamesSameFile(OutFileName(), SourceFileName)) {
      Ask(kSameFileMessage, MessageButtons::Ok);
      return;
    }
    const std::string addressText = view_.Edit2Text();
    std::optional<std::int32_t> address = ReadDestAddr(addressText);
    if (!address) {
      Ask(UnreadableAddressMessage(addressText), MessageButtons::Ok);
      view_.FocusEdit2();
      return;
    }
    // "4000" is read as decimal, and most likely meant as $4000: asked,
    // and the field then holds what is converted.
    if (const std::optional<TwoReadings> readings = DecimalThatLooksHexadecimal(addressText)) {
      switch (Ask(Format(i18n::Translate("%s is read as decimal (%s). Convert at %s?"),
                         {std::to_string(readings->decimal), DollarHex(readings->decimal),
                          DollarHex(readings->hex)}),
                  MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
          address = static_cast<std::int32_t>(readings->hex);
          view_.SetEdit2Text(DollarHex(readings->hex));
          break;
        case MessageAnswer::No:
          break;
        default:
          return;
      }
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
  const std::vector<ReportLine> placed = PlacedLines(view_, messages.entries);
  const RunReport said = ReportRun(result, {.name = std::string(FileNamePart(destination)),
                                            .written = kept,
                                            .previousKept = replaces});
  const std::vector<ReportLine> outcome = ConversionLines(said, destination, view_.Edit2Text());
  report.insert(report.end(), outcome.begin(), outcome.end());
  report.insert(report.end(), placed.begin(), placed.end());
  view_.SetEdit1Text(std::string(said.outcome));
  return result.bytesWritten;
}

void FormLogic::Convert(std::int32_t address, std::vector<ReportLine> report) {
  std::string destination = OutFileName();
  for (;;) {
    try {
      ConvertInto(destination, address, report);
      break;
    } catch (const FileError& error) {
      // The design's box, then why, and another place to write to.
      view_.ShowErrorBox(ErrorText(error));
      ShowReport({FailureLine(error, FullFileName(destination))});
      if (Ask(Format(i18n::Translate("%s could not be written. Convert to a different location?"),
                     {ShownName(destination)}),
              MessageButtons::YesNo) != MessageAnswer::Yes ||
          !view_.ExecuteSaveDialog(destination, SaveKind::SRecord)) {
        return;
      }
    }
  }
  // The board the user converted for, for the next start.
  RememberSetting(kCpuTypeSetting, TraitsOf(ProfileFromIndex(view_.RadioGroup1Index())).key);
  RememberSetting(kAddressSetting, view_.Edit2Text());
  ShowReport(std::move(report));
  sourceInPane_ = false;
  const ChangingPane changing(*this);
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
    std::optional<std::uint32_t> from;
    std::optional<std::uint32_t> to;
    for (;;) {
      if (!view_.AskRenumbering(renumberStart_, renumberStep_, renumberFrom_, renumberTo_)) return;
      start = ReadRenumberValue(renumberStart_);
      step = ReadRenumberValue(renumberStep_);
      const bool range = ReadRenumberRange(renumberFrom_, renumberTo_, from, to);
      if (start && step && range) break;
      // Asked again, with what was typed, so that it can be mended.
      if (!start || !step) {
        Ask(Format(i18n::Translate("The start and the step are whole numbers from 1 to %s."),
                   {std::to_string(kLargestRenumberValue)}),
            MessageButtons::Ok);
      } else {
        Ask(Format(i18n::Translate("From and to are line numbers from 0 to %s, from not above to; "
                                   "left empty, the range reaches the first or the last line."),
                   {std::to_string(kLargestRenumberValue)}),
            MessageButtons::Ok);
      }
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
        text, {*start, *step, ProfileFromIndex(view_.RadioGroup1Index()), from, to}, quoting);
    if (!renumbering.refused && !renumbering.changes.empty()) {
      const ChangingPane changing(*this);
      view_.EditPane(std::move(text));
    }

    std::vector<ReportLine> report = RenumberingLines(view_, renumbering);
    report.insert(report.end(), report_.begin(), report_.end());
    ShowReport(std::move(report));
  });
}

// The menu's own commands.

namespace {

// A run's messages kept for the report alone: a check shows no boxes.
class CheckMessages : public RunMessages {
 public:
  using RunMessages::RunMessages;
  void ShowMessage(std::string_view) override {}
};

// Takes every byte and keeps none: a check writes no file.
class NoFile : public ByteSink {
 public:
  bool Write(std::string_view) override { return true; }
};

}  // namespace

bool ReadRenumberRange(const std::string& fromText, const std::string& toText, std::optional<std::uint32_t>& from,
                       std::optional<std::uint32_t>& to) {
  const auto read = [](const std::string& text, std::optional<std::uint32_t>& bound) {
    bound.reset();
    if (text.find_first_not_of(" \t") == std::string::npos) return true;  // empty: the program's end
    bound = ReadRenumberBound(text);
    return bound.has_value();
  };
  return read(fromText, from) && read(toText, to) && (!from || !to || *from <= *to);
}

bool FormLogic::RunMenuCommand(design::Command command) {
  switch (command) {
    case design::Command::ConvertTo:
      ConvertTo();
      return true;
    case design::Command::Check:
      Check();
      return true;
    case design::Command::Keys:
      Ask(KeysText(), MessageButtons::Ok);
      return true;
    case design::Command::About:
      Ask(AboutText(), MessageButtons::Ok);
      return true;
    default:
      return false;
  }
}

bool FormLogic::CanRun(design::Command command) const {
  switch (command) {
    case design::Command::Convert:
    case design::Command::ConvertTo:
      return PaneHoldsSource();
    case design::Command::OtherEncoding:
      return !SourceFileName.empty();
    case design::Command::RecentFiles:
      return !RecentFiles().empty();
    default:
      return true;
  }
}

void FormLogic::ConvertTo() {
  Run([&] {
    if (!PaneHoldsSource()) return;
    std::string name = OutFileName();
    if (!view_.ExecuteSaveDialog(name, SaveKind::SRecord)) return;
    // For this conversion alone; convert's own steps take it as its file.
    destinationOnce_ = FullFileName(name);
    struct Once {
      std::optional<std::string>& destination;
      ~Once() { destination.reset(); }
    } once{destinationOnce_};
    Button1Click();
  });
}

void FormLogic::Check() {
  Run([&] {
    {
      const std::unique_ptr<PanePieces> pane = view_.ReadPane();
      if (!PaneHasLines(*pane)) {
        Ask(kEmptyTextMessage, MessageButtons::Ok);
        return;
      }
    }
    const std::string addressText = view_.Edit2Text();
    const std::optional<std::int32_t> address = ReadDestAddr(addressText);
    if (!address) {
      Ask(UnreadableAddressMessage(addressText), MessageButtons::Ok);
      view_.FocusEdit2();
      return;
    }
    CheckMessages messages(view_);
    const CpuTraits& cpu = TraitsOf(ProfileFromIndex(view_.RadioGroup1Index()));
    FinishedRun result;
    {
      const std::unique_ptr<PanePieces> pane = view_.ReadPane();
      PaneLineSource lines(*pane);
      NoFile nothing;
      result = RunConversion(cpu, *address, lines, nothing, messages);
    }
    const RunReport said = ReportRun(result, {.name = {}, .written = false, .previousKept = false});
    std::vector<ReportLine> report{ReportLine(
        result.outcome == Outcome::Done
            ? i18n::Translate("Checked: the conversion would succeed; no file was written")
            : i18n::Translate("Checked: the conversion result would be invalid; no file was written"))};
    report.emplace_back(said.summary);
    if (said.tooLarge) report.emplace_back(*said.tooLarge);
    const std::vector<ReportLine> outcome = ConversionLines(said, OutFileName(), addressText);
    // The address field's warning, as convert tells it; the destination's row is convert's alone.
    if (outcome.size() > 2 + (said.tooLarge ? 1 : 0)) report.push_back(outcome.back());
    const std::vector<ReportLine> placed = PlacedLines(view_, messages.entries);
    report.insert(report.end(), placed.begin(), placed.end());
    ShowReport(std::move(report));
  });
}

std::vector<std::string> FormLogic::RecentFiles() const {
  if (settings_ == nullptr) return {};
  return ReadRecentFiles(*settings_);
}

void FormLogic::NoteRecentFile(const std::string& path) {
  if (settings_ == nullptr) return;
  WriteRecentFiles(*settings_, WithRecentFile(ReadRecentFiles(*settings_), path));
}

void FormLogic::OpenRecentFile(std::size_t index) {
  Run([&] {
    const std::vector<std::string> list = RecentFiles();
    if (index >= list.size() || !SettleEdits()) return;
    const std::string path = list[index];
    OpenDialog1.FileName = path;
    encoding_.reset();
    bool opened = false;
    std::vector<ReportLine> report = OpenOrExplain(path, opened, true);
    if (!opened && settings_ != nullptr) {
      WriteRecentFiles(*settings_, WithoutRecentFile(ReadRecentFiles(*settings_), path));
      report.emplace_back(Format(i18n::Translate("%s is taken off the recent files"), {ShownName(path)}), path);
    }
    if (opened || !report.empty()) ShowReport(std::move(report));
  });
}

}  // namespace tobrin::ui
