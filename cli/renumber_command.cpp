/*
 * Renumbers a program text wholly in memory before the output is opened, then writes it and
 * reports. Warnings are shown before the output is written, the notes and the outcome after it. A
 * refusal or a caught Error ends in kExitError, while warnings under strict end in kExitInvalid.
 */
#include "cli/renumber_command.h"

#include <optional>
#include <string>

#include "cli/diagnostics.h"
#include "codec/renumbered_text.h"
#include "engine/error.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin::cli {

namespace {

// The program's bytes as a finding quotes them.
class Quoting : public MessageSink {
 public:
  // Messages are dropped: RenumberText is given this sink for its quoting, and the findings it
  // returns are shown by RunRenumberCommand.
  void ShowMessage(std::string_view) override {}
  std::string QuoteProgramBytes(std::string_view bytes) const override {
    return codec::QuotedProgramText(bytes);
  }
};

}  // namespace

int RunRenumberCommand(const RenumberOptions& options, std::ostream& err) {
  const std::string input = InputName(options.input);
  try {
    // Read whole: nothing is written unless all of it can be renumbered.
    FileSource source = OpenInput(options.input, kMaxWholeInputBytes);
    const std::string bytes = ReadToEnd(source);
    const codec::RenumberedText text =
        codec::RenumberText(bytes, ReadingEncoding(options.encoding), {options.start, options.step, options.profile, options.from, options.to}, Quoting());
    const Renumbering& renumbering = text.renumbering;
    if (renumbering.refused) {
      // A refused result must carry its reason as the first finding, for front() is read without a
      // check.
      const RenumberFinding& refusal = renumbering.findings.front();
      ShowAt(err, input, refusal.place.row, {}, std::string(i18n::ErrorTag()) + refusal.text);
      ShowLine(err, i18n::Translate("renumber refused: nothing written."));
      return kExitError;
    }
    for (const RenumberFinding& finding : renumbering.findings) {
      if (!options.quiet) ShowAt(err, input, finding.place.row, "warning", finding.text);
    }
    const std::string destination = options.output.value_or("-");
    // Opened only now, so that a failed read or a refusal returns before the destination is
    // touched.
    OutputFile output = OutputFile::Open(destination, source, NonRegularFiles::Allow);
    WriteAndClose(output, [&](ByteSink& sink) {
      if (!sink.Write(text.bytes)) throw OutputFailed();
    });
    if (!options.quiet) {
      // TRANSLATORS: the encoding read ("read as UTF-8"), then the summary.
      ShowAt(err, input, 0, "note",
             Format(i18n::Translate("%s; %s"),
                    {ReadAsNote(codec::EncodingName(text.encoding)), RenumberSummary(renumbering)}));
      const bool toStandardOutput = output.WritesInPlace() && destination == "-";
      ShowAt(err, input, 0, "note",
             toStandardOutput ? WrittenToStandardOutputNote(text.bytes.size())
                              : WrittenNote(destination, text.bytes.size()));
    }
    // The output is already written by now: strict changes only the last line and the exit status.
    // Warnings that quiet kept from being shown still count.
    if (options.strict && !renumbering.findings.empty()) {
      const std::size_t count = renumbering.findings.size();
      ShowLine(err, Format(i18n::TranslatePlural("renumber failed: %s warning with --strict",
                                                 "renumber failed: %s warnings with --strict", count),
                           {std::to_string(count)}));
      return kExitInvalid;
    }
    ShowLine(err, i18n::Translate("renumber done."));
    return kExitDone;
  } catch (const Error& error) {
    // Other exceptions pass through to main, which shows them and keeps its initial kExitError.
    ShowError(err, error, input);
    return kExitError;
  }
}

}  // namespace tobrin::cli
