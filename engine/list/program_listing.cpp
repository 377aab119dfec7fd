#include "engine/list/program_listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/basic/characters.h"
#include "engine/output_stream.h"
#include "engine/prepared_line.h"
#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

bool EndsInBlankOrControl(std::string_view text) {
  return !text.empty() && static_cast<unsigned char>(text.back()) <= 32;
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && basic::IsDigit(text.front());
}

// Whether a string literal is still open at the end of text, the way
// NormalizeLine pairs the quotes.
bool EndsInsideString(std::string_view text) {
  return std::count(text.begin(), text.end(), '"') % 2 == 1;
}

}  // namespace

ProgramWalk::ProgramWalk(const MemoryImage& image, CpuProfile profile, std::uint32_t start)
    : image_(image), numberBytes_(TraitsOf(profile).numberBytes), address_(start) {}

std::optional<ProgramWalk::Line> ProgramWalk::NextElsewhere() {
  run_ = image_.RunFrom(address_);
  runAddress_ = address_;
  if (std::optional<Line> line; TakeFromRun(line)) return line;
  const std::uint64_t recordAddress = address_;
  if (!image_.ByteAt(address_)) {
    throw BadProgram{recordAddress, i18n::Translate("the data ends without an end record")};
  }
  const auto takeByte = [&]() {
    const std::optional<std::uint8_t> byte = image_.ByteAt(address_);
    if (!byte) {
      throw BadProgram{recordAddress,
                       Format(i18n::Translate("line record runs past the data (no byte at %s)"),
                              {HexAddress(address_)})};
    }
    ++address_;
    return *byte;
  };

  std::uint32_t number = 0;
  for (std::size_t i = 0; i < numberBytes_; ++i) number = number << 8 | takeByte();
  const std::uint8_t length = takeByte();
  if (length == 0) throw BadProgram{recordAddress, i18n::Translate("length byte is 0")};
  if (length % 2 == 0) {
    throw BadProgram{recordAddress,
                     Format(i18n::Translate("length byte %s is even"), {std::to_string(length)})};
  }
  std::string_view stored = image_.RunFrom(address_);
  if (stored.size() >= length) {
    stored = stored.substr(0, length);  // the common case: all in one run
    address_ += length;
  } else {
    scratch_.clear();
    for (int i = 0; i < length; ++i) scratch_.push_back(static_cast<char>(takeByte()));
    stored = scratch_;
  }
  const std::size_t nul = stored.find('\0');
  if (nul == std::string_view::npos) {
    throw BadProgram{recordAddress, i18n::Translate("no NUL in the stored text")};
  }

  if (number == 0 && length == 1) return std::nullopt;
  return Line{number, stored.substr(0, nul)};
}

ProgramExtent WalkProgram(const MemoryImage& image, CpuProfile profile, std::uint32_t start) {
  ProgramWalk walk(image, profile, start);
  while (walk.Next()) {
  }
  return {start, walk.Address()};
}

namespace {

// What a listed line takes besides its text, at most: a number of ten
// digits, the blanks that push an apostrophe past what conversion reads, the
// apostrophe.
constexpr std::size_t kListedBesidesText = 10 + kMaxPreparedLine + 1;
// A line record's text is shorter than its length byte.
constexpr std::size_t kMaxListedLine = kListedBesidesText + 255;

// ListingLineText at out, which has room for kListedBesidesText bytes
// besides the text; returns its length.
std::size_t FormListingLine(char* out, std::uint32_t number, std::string_view text) {
  char* const first = out;
  out = std::to_chars(out, out + 10, number).ptr;
  const auto digitCount = static_cast<std::size_t>(out - first);
  const bool keepEnd = EndsInBlankOrControl(text);

  std::size_t gap = 1;
  if (keepEnd && EndsInsideString(text)) {
    gap = kMaxPreparedLine - std::min(digitCount + text.size(), kMaxPreparedLine);
  } else if (digitCount + 1 + text.size() > kMaxPreparedLine) {
    gap = 0;
  }
  if (gap == 0 && StartsWithDigit(text)) gap = 1;  // else the digits would join the number

  if (gap == 1) {
    *out++ = ' ';  // nearly every line: no call for one blank
  } else {
    std::memset(out, ' ', gap);
    out += gap;
  }
  std::memcpy(out, text.data(), text.size());
  out += text.size();
  if (keepEnd) *out++ = '\'';
  return static_cast<std::size_t>(out - first);
}

}  // namespace

std::string ListingLineText(std::uint32_t number, std::string_view text) {
  std::string listed(kListedBesidesText + text.size(), '\0');
  listed.resize(FormListingLine(listed.data(), number, text));
  return listed;
}

void WriteListing(const MemoryImage& image, CpuProfile profile, std::uint32_t start,
                  ByteSink& output, std::string_view lineEnd) {
  OutputStream out(output);
  ProgramWalk walk(image, profile, start);
  while (const std::optional<ProgramWalk::Line> line = walk.Next()) {
    // Formed in place in the output block.
    char* const room = out.Room(kMaxListedLine + lineEnd.size());
    char* end = room + FormListingLine(room, line->number, line->text);
    for (const char c : lineEnd) *end++ = c;  // one or two characters: no call
    out.Commit(static_cast<std::size_t>(end - room));
  }
  out.Flush();
}

}  // namespace tobrin
