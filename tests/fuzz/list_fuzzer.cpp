// Reading S-records back, on any bytes (the first chooses the CPU type and
// the size of the pieces the source hands over):
// - read whole and read in small pieces, the records give the same outcome:
//   the same error, or the same image (its lowest address, its count of
//   bytes, and the bytes that follow one another from there);
// - the program walk from the image's lowest address gives, line after line,
//   what a plain reading of the image's bytes gives, or stops with an error
//   where that reading finds the record bad.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error.h"
#include "engine/list/program_listing.h"
#include "engine/list/srecord_reader.h"
#include "../memory_source.h"
#include "fuzz_check.h"

using namespace tobrin;

namespace {

// The outcome of reading: the error's text, or every byte placed, by address.
std::string Outcome(std::string_view bytes, std::size_t pieceSize, std::optional<SRecordFile>& file) {
  MemorySource source(bytes, pieceSize);
  try {
    file = ReadSRecords(source);
  } catch (const Error& error) {
    return std::string("error: ") + error.what();
  }
  // Where the bytes begin, how many there are, and the run at the start.
  if (file->image.Empty()) return "empty";
  const std::uint32_t lowest = file->image.LowestAddress();
  std::string placed = std::to_string(lowest) + " " +
                       std::to_string(file->image.CountBetween(0, std::uint64_t{1} << 32)) + ":";
  placed += file->image.RunFrom(lowest);
  return placed;
}

struct PlainLine {
  std::uint32_t number;
  std::string text;
};

// The line at address, read a byte at a time; nothing at the end record;
// false when the record is bad or runs out of the image.
bool PlainNext(const MemoryImage& image, std::size_t numberBytes, std::uint64_t& address,
               std::optional<PlainLine>& line) {
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < numberBytes; ++i) {
    const std::optional<std::uint8_t> byte = image.ByteAt(address++);
    if (!byte) return false;
    number = number << 8 | *byte;
  }
  const std::optional<std::uint8_t> length = image.ByteAt(address++);
  if (!length || *length % 2 == 0) return false;
  std::string text;
  bool ended = false;
  for (std::size_t i = 0; i < *length; ++i) {
    const std::optional<std::uint8_t> byte = image.ByteAt(address++);
    if (!byte) return false;
    if (*byte == 0) ended = true;
    if (!ended) text.push_back(static_cast<char>(*byte));
  }
  if (!ended) return false;
  if (number == 0 && *length == 1) {
    line.reset();
  } else {
    line = PlainLine{number, text};
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const CpuProfile profile = (data[0] & 1) != 0 ? CpuProfile::H8_3664 : CpuProfile::Others;
  const std::size_t pieceSize = 1 + (data[0] >> 1) % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::optional<SRecordFile> whole, inPieces;
  const std::string outcome = Outcome(bytes, static_cast<std::size_t>(-1), whole);
  FUZZ_CHECK(Outcome(bytes, pieceSize, inPieces) == outcome, "read in pieces of %zu, the records give another outcome",
             pieceSize);
  if (!whole || whole->image.Empty()) return 0;

  const std::uint32_t start = whole->image.LowestAddress();
  ProgramWalk walk(whole->image, profile, start);
  std::uint64_t address = start;
  const std::size_t numberBytes = TraitsOf(profile).numberBytes;
  for (int lines = 0; lines < 100000; ++lines) {
    std::optional<PlainLine> plain;
    const bool good = PlainNext(whole->image, numberBytes, address, plain);
    std::optional<ProgramWalk::Line> line;
    try {
      line = walk.Next();
    } catch (const Error&) {
      FUZZ_CHECK(!good, "the walk refused a good record");
      return 0;
    }
    FUZZ_CHECK(good, "the walk took a bad record");
    FUZZ_CHECK(line.has_value() == plain.has_value(), "the walk and the plain reading part at the end record");
    if (!line) return 0;
    FUZZ_CHECK(line->number == plain->number && line->text == plain->text, "the walk read another line");
    FUZZ_CHECK(walk.Address() == address, "the walk stands elsewhere");
  }
  return 0;
}
