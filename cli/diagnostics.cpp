/*
 * Builds the lines that report messages and failures on the error stream. ShowErrorLine and ShowAt
 * put a tag or a place before the text and hand it to ShowLine, which adds the program name and
 * flushes. ShowError chooses the form from the exception's class, then from its Kind().
 */
#include "cli/diagnostics.h"

#include <new>
#include <string>

#include "cli/command_line.h"
#include "engine/error.h"
#include "engine/list/memory_image.h"
#include "engine/messages.h"
#include "engine/text/visible_text.h"
#include "i18n/translate.h"

namespace tobrin::cli {

void ShowLine(std::ostream& err, std::string_view text) {
  // One line each, whatever the texts quoted in it hold.
  err << kProgramName << ": " << VisibleText(text) << std::endl;
}

void ShowAt(std::ostream& err, std::string_view file, std::size_t row, std::string_view kind,
            std::string_view text) {
  std::string line(file);
  if (row != 0) line.append(":").append(std::to_string(row));
  line.append(":");
  // Translate is handed a C string, and a string_view need not end in a NUL, hence the copy.
  if (!kind.empty()) line.append(" ").append(i18n::Translate(std::string(kind).c_str())).append(":");
  line.append(" ").append(text);
  ShowLine(err, line);
}

void ShowErrorLine(std::ostream& err, std::string_view text) {
  ShowLine(err, std::string(i18n::ErrorTag()).append(text));
}

void ShowError(std::ostream& err, const std::exception& error, std::string_view file) {
  // Tested before the cast to Error, whose failure branch would show the library's own what()
  // untranslated.
  if (dynamic_cast<const std::bad_alloc*>(&error)) {
    return ShowErrorLine(err, i18n::Translate("not enough memory"));
  }
  if (dynamic_cast<const UsageError*>(&error)) {
    // Two lines, so written without ShowLine: only what() passes through VisibleText, and the
    // break between them stays real.
    err << kProgramName << ": " << i18n::ErrorTag() << VisibleText(error.what()) << '\n'
        << i18n::Translate(std::string(kTryHelp).c_str()) << std::endl;
    return;
  }
  const auto* known = dynamic_cast<const Error*>(&error);
  if (!known) return ShowErrorLine(err, error.what());
  // The casts below rely on Kind() matching the object's class. A kind without a case here shows
  // what() alone.
  switch (known->Kind()) {
    case ErrorKind::File:
    case ErrorKind::SameFile:
    case ErrorKind::TooLarge: {
      const auto& fileError = static_cast<const FileError&>(*known);
      std::string text = fileError.what();
      if (!fileError.Reason().empty()) text.append(": ").append(fileError.Reason());
      return ShowErrorLine(err, text);
    }
    case ErrorKind::BadRecord: {
      const auto& bad = static_cast<const BadRecord&>(*known);
      return ShowAt(err, file, bad.line, {}, std::string(i18n::ErrorTag()) + bad.reason);
    }
    case ErrorKind::BadProgram: {
      const auto& bad = static_cast<const BadProgram&>(*known);
      // Row 0 leaves the row out, as this error is placed by address.
      return ShowAt(err, file, 0, {},
                    std::string(i18n::ErrorTag()) +
                        Format(i18n::Translate("at %s: %s"), {HexAddress(bad.address), bad.reason}));
    }
    case ErrorKind::OutputFailed:
      break;
  }
  ShowErrorLine(err, known->what());
}

}  // namespace tobrin::cli
