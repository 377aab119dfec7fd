#include "engine/list/program_listing.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/convert/line_preparation.h"
#include "engine/messages.h"

namespace tobrin {

namespace {

bool EndsInBlankOrControl(std::string_view text) {
  return !text.empty() && static_cast<unsigned char>(text.back()) <= 32;
}

bool StartsWithDigit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// Whether a string literal is still open at the end of text, the way
// NormalizeLine pairs the quotes.
bool EndsInsideString(std::string_view text) {
  return std::count(text.begin(), text.end(), '"') % 2 == 1;
}

}  // namespace

ProgramListing WalkProgram(const MemoryImage& image, CpuProfile profile, std::uint32_t start) {
  const int numberBytes = profile == CpuProfile::H8_3664 ? 2 : 4;
  ProgramListing listing;
  listing.start = start;
  std::uint64_t address = start;
  for (;;) {
    const std::uint64_t recordAddress = address;
    if (!image.ByteAt(address)) {
      throw BadProgram{recordAddress, "the data ends without an end record"};
    }
    const auto takeByte = [&]() {
      const std::optional<std::uint8_t> byte = image.ByteAt(address);
      if (!byte) {
        throw BadProgram{recordAddress,
                         "line record runs past the data (no byte at " + HexAddress(address) + ")"};
      }
      ++address;
      return *byte;
    };

    std::uint32_t number = 0;
    for (int i = 0; i < numberBytes; ++i) number = number << 8 | takeByte();
    const std::uint8_t length = takeByte();
    if (length == 0) throw BadProgram{recordAddress, "length byte 0"};
    if (length % 2 == 0) {
      throw BadProgram{recordAddress, "length byte " + std::to_string(length) + " is even"};
    }
    std::string stored;
    if (const std::string_view run = image.RunFrom(address); run.size() >= length) {
      stored.assign(run.substr(0, length));  // the common case: all in one run
      address += length;
    } else {
      for (int i = 0; i < length; ++i) stored.push_back(static_cast<char>(takeByte()));
    }
    const std::size_t nul = stored.find('\0');
    if (nul == std::string::npos) throw BadProgram{recordAddress, "no NUL in the stored text"};

    if (number == 0 && length == 1) {
      listing.end = address;
      return listing;
    }
    stored.resize(nul);
    listing.lines.push_back({number, std::move(stored)});
  }
}

std::string ListingLineText(const ListedLine& line) {
  const std::string number = std::to_string(line.number);
  const std::string_view text = line.text;
  const bool keepEnd = EndsInBlankOrControl(text);

  std::size_t gap = 1;
  if (keepEnd && EndsInsideString(text)) {
    gap = kMaxPreparedLine - std::min(number.size() + text.size(), kMaxPreparedLine);
  } else if (number.size() + 1 + text.size() > kMaxPreparedLine) {
    gap = 0;
  }
  if (gap == 0 && StartsWithDigit(text)) gap = 1;  // else the digits would join the number

  std::string listed = number;
  listed.append(gap, ' ').append(text);
  if (keepEnd) listed.push_back('\'');
  return listed;
}

void WriteListing(const ProgramListing& listing, ByteSink& output) {
  OutputStream out(output);
  for (const ListedLine& line : listing.lines) {
    out.Put(ListingLineText(line));
    out.Put("\r\n");
  }
  out.Flush();
}

}  // namespace tobrin
