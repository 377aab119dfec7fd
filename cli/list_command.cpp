#include "cli/list_command.h"

#include <string>

#include "engine/convert/dest_addr.h"
#include "engine/file_error.h"
#include "engine/list/memory_image.h"
#include "engine/messages.h"
#include "engine/io/output_path.h"
#include "engine/list/program_listing.h"
#include "engine/io/file_source.h"
#include "engine/io/output_file.h"
#include "engine/list/srecord_reader.h"

namespace tobrin::cli {

namespace {

// Data the walk did not read is shown, not refused: the program itself is whole.
void NoteWhatIsNotListed(const SRecordFile& file, const ProgramListing& listing,
                         const std::string& input, std::ostream& err) {
  const std::size_t below = file.image.CountBetween(0, listing.start);
  if (below > 0) {
    ShowLine(err, input + ": note: data below " + HexAddress(listing.start) +
                      ", where the program starts, is not listed: " + std::to_string(below) +
                      (below == 1 ? " byte" : " bytes"));
  }
  const std::size_t after = file.image.CountBetween(listing.end, 0x100000000u);
  if (after > 0) {
    ShowLine(err, input + ": note: data after the end record is not listed: " +
                      std::to_string(after) + (after == 1 ? " byte" : " bytes"));
  }
  if (file.linesAfterEnd > 0) {
    ShowLine(err, input + ": note: lines after line " + std::to_string(file.endLine) +
                      ", which ends the data, are not read: " +
                      std::to_string(file.linesAfterEnd));
  }
}

}  // namespace

int RunListCommand(const ListOptions& options, std::ostream& err) {
  const std::string& input = options.input;
  try {
    const std::string bytes = ReadWholeFile(input, kMaxListInputBytes);

    const SRecordFile file = ReadSRecords(bytes);
    if (file.image.Empty()) {
      ShowLine(err, input + ": no data records");
      return kExitError;
    }
    const std::uint32_t start =
        options.address ? static_cast<std::uint32_t>(ParseDestAddr(*options.address))
                        : file.image.LowestAddress();
    const ProgramListing listing = WalkProgram(file.image, options.profile, start);
    NoteWhatIsNotListed(file, listing, input, err);

    OutputFile output = OutputFile::Open(options.output.value_or("-"), input, SpecialFiles::Allow);
    WriteAndClose(output, [&](ByteSink& sink) { WriteListing(listing, sink); });
    return kExitDone;
  } catch (const FileError& error) {
    ShowError(err, error);
  } catch (const BadRecord& bad) {
    ShowLine(err, input + ":" + std::to_string(bad.line) + ": " + bad.reason);
  } catch (const BadProgram& bad) {
    ShowLine(err, input + ": at " + HexAddress(bad.address) + ": " + bad.reason);
  }
  return kExitError;
}

}  // namespace tobrin::cli
