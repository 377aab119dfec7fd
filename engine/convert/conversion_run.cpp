#include "engine/convert/conversion_run.h"

#include "engine/convert/line_checks.h"
#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/run_state.h"
#include "i18n/translate.h"

namespace tobrin {

std::string_view OutcomeText(Outcome outcome) {
  return outcome == Outcome::Invalid ? kOutcomeInvalid : kOutcomeDone;
}

namespace {

// An address as the records carry it: a negative one in an S1 record, by its
// low 16 bits.
std::string WrittenAddress(std::uint32_t address) {
  return DollarHex(static_cast<std::int32_t>(address) < 0 ? address & 0xFFFF : address);
}

}  // namespace

std::string SummaryText(const RunResult& result, const CpuTraits& cpu) {
  const auto end = static_cast<std::uint32_t>(result.DestAddr);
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
    const std::uint32_t left = end <= limit && end >= result.firstAddress ? limit - end : 0;
    text += Format(i18n::Translate(", %s bytes left below %s"),
                   {std::to_string(left), DollarHex(limit)});
  }
  return text;
}

RunResult RunConversion(const CpuTraits& cpu, std::int32_t startAddress, LineSource& lines,
                        ByteSink& output, MessageSink& messages) {
  OutputStream out(output);
  RunState state(out, messages, cpu);
  state.DestAddr = startAddress;
  const auto firstAddress = static_cast<std::uint32_t>(state.DestAddr);

  LineChecks checks(messages);
  PreparedLineBuffer prepared;
  std::size_t row = 0;
  const bool linesInPlace = lines.MarginAroundLines();
  while (const std::optional<std::string_view> line = lines.NextLine()) {
    lines.TellRow(++row, messages);
    const std::string_view trimmed = TrimLine(*line);
    const std::size_t cutBytes = lines.CutBytes();
    // Most lines: short, whole, numbered, and nothing to check but their
    // order and their tabs. Converted where they lie.
    if (linesInPlace && cutBytes == 0) {
      state.Place = {row, std::nullopt};
      if (ConvertShortLine(state, trimmed)) {
        checks.Stored(state.Place, trimmed, state.ShortLine);
        if (state.TabsAsBlanks) [[unlikely]] checks.TabsStored(state.Place, trimmed);
        continue;
      }
    }
    const std::string_view text = NormalizeLine(trimmed, prepared);
    state.Place = checks.Check(row, trimmed, text, cutBytes);
    ConvertPreparedLine(state, prepared, text.size());
    // The line record may have been formed over the prepared line. The
    // checks that follow read only its digits, quotes, tabs, and letters in
    // either case, which are the trimmed line's own, in the same places:
    // they read the trimmed line.
    const std::string_view asPrepared = trimmed.substr(0, text.size());
    if (state.LineStored) {
      checks.Stored(state.Place, asPrepared, linesInPlace);
      if (state.TabsAsBlanks) [[unlikely]] {
        checks.TabsStored(state.Place, state.TextEnded
                                           ? asPrepared.substr(0, asPrepared.find('\x1A'))
                                           : asPrepared);
      }
    } else if (!state.AbortRun) {
      checks.NotStored(state.Place, trimmed, asPrepared);
    } else {
      checks.Refused(state.Place);
    }
    if (state.AbortRun) break;
  }
  if (state.AbortRun) {
    checks.Stopped(state.Place, state.TextEnded, lines);
  } else {
    checks.TextEnded(row, lines);
    if (checks.LinesStored() == 0) checks.NothingStored();
  }
  state.Place = {};  // the end record belongs to no line
  ConvertLine(state, {}, true);
  out.Flush();
  // A record that begins below the CPU type's limit may run past it: kept,
  // as boards load it so, but told.
  const std::int64_t limit = cpu.addressLimit;
  if (!state.AddressRefused && state.DestAddr > limit) {
    checks.RunsPastLimit(cpu.addressLimit, static_cast<std::uint32_t>(state.DestAddr - 1),
                         cpu.limitIsMemoryEnd);
  }
  checks.CheckReferences();
  return {state.ResultInvalid ? Outcome::Invalid : Outcome::Done, state.DestAddr, state.AbortRun,
          checks.LinesStored(), firstAddress};
}

}  // namespace tobrin
