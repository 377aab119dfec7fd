#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "codec/text_codec.h"
#include "engine/cpu_profile.h"
#include "engine/io/file_source.h"
#include "i18n/translate.h"

namespace tobrin::cli {

inline constexpr const char* kProgramName = "tobrin-cli";
// An INPUT of "-" is standard input.
inline constexpr std::string_view kStandardInput = "-";

// How convert reads its INPUT: auto takes UTF-8 when the text starts with a
// byte order mark or is valid UTF-8 with a character beyond ASCII. UTF-16 is
// read in the order of its byte order mark, little-endian without one.
enum class InputEncoding { Auto, ShiftJis, Utf8, Utf16 };
// The encoding a text is read in as --encoding names it; nothing for auto,
// which the decoding finds (UTF-16 by its mark, else little-endian).
std::optional<codec::TextEncoding> ReadingEncoding(InputEncoding encoding);
// How list writes the program text: its encoding and its line ends. UTF-16
// is written little-endian with a byte order mark, as Notepad writes it.
enum class OutputEncoding { ShiftJis, Utf8, Utf16 };
enum class LineEnds { CrLf, Lf };

// The names --encoding takes for an encoding, in any letter case: the first
// is the one the help and the messages use.
struct EncodingNames {
  InputEncoding encoding;
  std::vector<std::string_view> names;
};
const std::vector<EncodingNames>& EncodingNameTable();

struct ListingForm {
  OutputEncoding encoding;
  LineEnds lineEnds;

  bool operator==(const ListingForm&) const = default;
};

// list's default for a locale whose character set is named codeset (as
// nl_langinfo(CODESET) names it): UTF-8 and LF under UTF-8; otherwise, a
// Shift_JIS locale and the C locale alike, the bytes as stored, Shift_JIS
// with CR LF.
ListingForm ListingFormForCodeset(std::string_view codeset);

enum ExitStatus { kExitDone = 0, kExitInvalid = 1, kExitError = 2 };

struct ConvertOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the profile's default when absent
  std::optional<std::string> output;   // "-" for standard output
  InputEncoding encoding = InputEncoding::Auto;
  std::string input;
  bool strict = false;  // a warning makes the exit status 1
  bool quiet = false;   // only the outcome and errors
  bool keepInvalid = false;  // an invalid result still replaces the output

  bool operator==(const ConvertOptions&) const = default;
};

struct ListOptions {
  CpuProfile profile = CpuProfile::Others;
  std::optional<std::string> address;  // as typed; the file's lowest address when absent
  std::optional<std::string> output;   // standard output when absent or "-"
  // The locale's form where absent (LocaleListingForm).
  std::optional<OutputEncoding> encoding;
  std::optional<LineEnds> lineEnds;
  std::string input;

  bool operator==(const ListOptions&) const = default;
};

struct RenumberOptions {
  CpuProfile profile = CpuProfile::Others;
  std::uint32_t start = 10;
  std::uint32_t step = 10;
  std::optional<std::uint32_t> from;  // the range renumbered; nothing: from the first
  std::optional<std::uint32_t> to;    // nothing: to the last
  std::optional<std::string> output;  // standard output when absent or "-"
  InputEncoding encoding = InputEncoding::Auto;
  std::string input;
  bool strict = false;  // a reference left as written makes the exit status 1
  bool quiet = false;   // only the outcome and errors

  bool operator==(const RenumberOptions&) const = default;
};

struct ShowHelp {};
struct ShowVersion {};
// Arguments that name no command; what() says why. The command line's own
// failure: the engine's Error knows nothing of arguments.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

using Command = std::variant<ConvertOptions, ListOptions, RenumberOptions, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments after the program name.
Command ParseCommandLine(const std::vector<std::string>& args);

// The CPU type a --cpu value names, in any letter case: its key, its alias
// or its name as the window shows it (CpuTraits).
std::optional<CpuProfile> CpuProfileNamed(std::string_view name);

// The lines that show how each command is called.
std::string UsageLines();
// The whole --help, in the run's language, its examples quoted as the
// system's shell wants them.
std::string UsageText();
// The second line of every usage error.
inline constexpr std::string_view kTryHelp =
    i18n::N_("Try 'tobrin-cli --help' for more information.");

// How messages name an INPUT: "(standard input)" for "-".
std::string InputName(const std::string& input);
// Opens an INPUT to read: standard input for "-".
FileSource OpenInput(const std::string& input, std::size_t maxBytes = FileSource::kNoLimit);

// The largest input a command reads whole (list's S-records, the program
// text renumber rewrites); larger ones are refused, a pipe or a device once
// this many bytes have come.
inline constexpr std::size_t kMaxWholeInputBytes = std::size_t{256} * 1024 * 1024;

}  // namespace tobrin::cli
