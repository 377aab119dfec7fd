#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/cpu_profile.h"
#include "engine/error.h"
#include "engine/list/memory_image.h"
#include "engine/byte_streams.h"

// Walking the program image of an S-record file back into numbered lines.
namespace tobrin {

// One line record: its line number and its stored text up to the first NUL.
struct ListedLine {
  std::uint32_t number;
  std::string text;

  bool operator==(const ListedLine&) const = default;
};

// Reads line records from start on: the line number (2 bytes big-endian
// under H8/3664, 4 under Others), the length byte S and S bytes of stored
// text, one record after the other up to the end record (line 0, length
// byte 1). A line at a time, so that a listing is written as it is read.
class ProgramWalk {
 public:
  // A line as the walk hands it over: the text stays valid until the next line.
  struct Line {
    std::uint32_t number;
    std::string_view text;  // up to the first NUL
  };

  ProgramWalk(const MemoryImage& image, CpuProfile profile, std::uint32_t start);

  // The next line; nothing once the end record is read. Throws BadProgram
  // for a record that runs past the image's bytes, a length byte that is 0
  // or even, a stored text without a NUL, or when the bytes end before an
  // end record.
  std::optional<Line> Next() {
    std::optional<Line> line;
    if (TakeFromRun(line)) return line;  // nearly every line
    return NextElsewhere();
  }
  // Just past the last record read: the program's end once Next gave nothing.
  std::uint64_t Address() const { return address_; }

 private:
  // The line whose record lies wholly in run_ into line (nothing for the end
  // record), taken from there at once; false when the record does not lie
  // there, or is bad, for NextElsewhere to read or refuse.
  bool TakeFromRun(std::optional<Line>& line) {
    const std::uint64_t offset = address_ - runAddress_;  // wraps to a large value below the run
    if (offset >= run_.size() || run_.size() - offset <= numberBytes_) return false;
    const char* const record = run_.data() + offset;
    const auto length = static_cast<std::uint8_t>(record[numberBytes_]);
    if (length % 2 == 0 || length > run_.size() - offset - numberBytes_ - 1) return false;
    const char* const text = record + numberBytes_ + 1;
    const void* const nul = std::memchr(text, 0, length);
    if (nul == nullptr) return false;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < numberBytes_; ++i) {
      number = number << 8 | static_cast<std::uint8_t>(record[i]);
    }
    address_ += numberBytes_ + 1 + length;
    if (number == 0 && length == 1) {
      line.reset();
    } else {
      line = Line{number, std::string_view(text, static_cast<std::size_t>(
                                                     static_cast<const char*>(nul) - text))};
    }
    return true;
  }
  // Next, from the run that holds the address, or else a byte at a time.
  std::optional<Line> NextElsewhere();

  const MemoryImage& image_;
  std::size_t numberBytes_;
  std::uint64_t address_;
  // The bytes that lie one after the other from runAddress_ on (MemoryImage::RunFrom):
  // one lookup for a run's lines instead of one for every byte.
  std::string_view run_;
  std::uint64_t runAddress_ = 0;
  std::string scratch_;  // a stored text that is not in one run of the image
};

// Where a program lies, from its first line record to just past its end record.
struct ProgramExtent {
  std::uint32_t start = 0;
  std::uint64_t end = 0;
};

// Walks the whole program (see ProgramWalk) without keeping its lines.
// Throws BadProgram.
ProgramExtent WalkProgram(const MemoryImage& image, CpuProfile profile, std::uint32_t start);

// The program text of a listed line, without a line end: the number in
// decimal, a blank, the text. Written so that converting it stores the same
// text again:
// - a text that ends in a character of code 32 or below gets an apostrophe
//   behind it, since conversion trims such characters from a line's end;
//   the apostrophe then opens an empty comment and is dropped;
// - when that text ends inside an open string, where the apostrophe would be
//   kept, more blanks follow the number, so that the apostrophe falls beyond
//   the 255 characters conversion reads;
// - the blank is left out when it would push the text's end beyond those
//   255 characters and the text does not begin with a digit.
std::string ListingLineText(std::uint32_t number, std::string_view text);

// Every line of the program from start on, each followed by lineEnd, walked
// again as it is written: the program must have walked without error
// (WalkProgram), since a BadProgram here would leave a listing half written.
// Throws OutputFailed when output refuses a write.
void WriteListing(const MemoryImage& image, CpuProfile profile, std::uint32_t start,
                  ByteSink& output, std::string_view lineEnd = "\r\n");

}  // namespace tobrin
