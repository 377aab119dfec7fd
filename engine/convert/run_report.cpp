/*
 * Turns a finished run's numbers and its output destination into the sentences shown to the user.
 * ReportRun is the entry: it calls one helper each for the summary, the overflow text and the
 * destination, then picks the outcome from result.outcome. Nothing is kept between calls. The
 * summary measures up to DestAddr, the overflow check up to imageEnd, so the two texts rest on
 * different ends.
 */
#include "engine/convert/run_report.h"

#include <cstdint>

#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

namespace {

// An address as the records carry it: a negative one in an S1 record, by its
// low 16 bits.
std::string WrittenAddress(std::uint32_t address) {
  // 0xFFFF8000 is negative as a signed number and shows as $8000.
  return DollarHex(static_cast<std::int32_t>(address) < 0 ? address & 0xFFFF : address);
}

std::string SummaryText(const FinishedRun& result) {
  const CpuTraits& cpu = result.cpu;
  const auto end = static_cast<std::uint32_t>(result.DestAddr);
  // Unsigned subtraction keeps the size right across zero: from 0xFFFFFFF0 to 0x10 gives 32.
  const std::uint32_t size = end - result.firstAddress;
  const std::string lines = std::to_string(result.linesStored);
  // Nothing is written where no record can carry the address.
  if (size == 0) {
    return Format(i18n::TranslatePlural("%s line stored, no bytes written",
                                        "%s lines stored, no bytes written", result.linesStored),
                  {lines});
  }
  std::string text = Format(
      i18n::TranslatePlural("%s line stored, %s bytes at %s-%s", "%s lines stored, %s bytes at %s-%s",
                            result.linesStored),
      {lines, std::to_string(size), WrittenAddress(result.firstAddress), WrittenAddress(end - 1)});
  if (cpu.limitIsMemoryEnd) {
    const std::uint32_t limit = cpu.addressLimit;
    // Past the limit, limit - end would wrap to a huge count; an end below the first address means
    // the range crossed zero. Both show 0 bytes free.
    const std::uint32_t left = end <= limit && end >= result.firstAddress ? limit - end : 0;
    text += Format(i18n::TranslatePlural(", %s byte free below %s", ", %s bytes free below %s", left),
                   {std::to_string(left), DollarHex(limit)});
  }
  return text;
}

std::optional<std::string> TooLargeText(const FinishedRun& result) {
  const CpuTraits& cpu = result.cpu;
  const auto start = static_cast<std::int32_t>(result.firstAddress);
  const std::int64_t end = result.imageEnd;
  const std::int64_t limit = cpu.addressLimit;
  // A negative address is the records' own affair (S1 by its low 16 bits).
  if (start < 0 || end <= limit) return std::nullopt;
  // Must come before the subtraction for room, which would turn negative and convert to a huge
  // count.
  if (start >= limit) {
    return Format(i18n::Translate("the program cannot start at %s: %s takes addresses up to %s"),
                  {DollarHex(result.firstAddress), cpu.name, DollarHex(cpu.addressLimit - 1)});
  }
  // With limit 65536, start 16384 and end 65546, excess is 10 and room 49152.
  const auto excess = static_cast<std::uint64_t>(end - limit);
  const auto room = static_cast<std::uint64_t>(limit - start);
  return Format(i18n::TranslatePlural("the program is %s byte too large for %s at %s: %s-%s holds %s bytes",
                                      "the program is %s bytes too large for %s at %s: %s-%s holds %s bytes",
                                      static_cast<unsigned long>(excess)),
                {GroupedCount(excess), cpu.name, DollarHex(result.firstAddress),
                 DollarHex(result.firstAddress), DollarHex(cpu.addressLimit - 1), GroupedCount(room)});
}

std::string DestinationText(const FinishedRun& result, const RunDestination& destination) {
  const std::size_t bytes = result.bytesWritten;
  // Tested before the outcome, so an invalid run that left no output reads as not written;
  // previousKept matters only here.
  if (!destination.written) return NotWrittenNote(destination.name, destination.previousKept);
  if (result.outcome == Outcome::Invalid) {
    return InvalidWrittenNote(
        destination.standardOutput ? std::string_view(kStandardOutputName) : destination.name, bytes);
  }
  return destination.standardOutput ? WrittenToStandardOutputNote(bytes)
                                    : WrittenNote(destination.name, bytes);
}

}  // namespace

RunReport ReportRun(const FinishedRun& result, const RunDestination& destination) {
  return {SummaryText(result), TooLargeText(result), DestinationText(result, destination),
          result.outcome == Outcome::Invalid ? kOutcomeInvalid : kOutcomeDone};
}

}  // namespace tobrin
