// Renumbering, on any text in any encoding (the first byte chooses the
// start, the step, the CPU type and whether the encoding is forced):
// - nothing throws;
// - refused, or with nothing to change, the text is given back as it was;
// - renumbered, only digits changed: the text without its digits is the
//   same (of UTF-16, its units);
// - renumbered, the conversion stores the same lines as before but for the
//   digits, in the same number: a line whose stored text would change is
//   refused, never renumbered.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decoded_lines.h"
#include "codec/renumbered_text.h"
#include "codec/text_codec.h"
#include "engine/convert/conversion_run.h"
#include "engine/list/program_listing.h"
#include "engine/list/srecord_reader.h"
#include "../memory_sink.h"
#include "../memory_source.h"
#include "fuzz_check.h"

using namespace tobrin;
using namespace tobrin::codec;

namespace {

class Quiet : public MessageSink {
 public:
  void ShowMessage(std::string_view) override {}
};

template <class Text>
Text WithoutDigits(const Text& text) {
  Text kept;
  for (const auto unit : text) {
    if (unit < '0' || unit > '9') kept.push_back(unit);
  }
  return kept;
}

// The stored texts of a program, without their digits.
std::vector<std::string> StoredTexts(const std::string& bytes, TextEncoding encoding, CpuProfile profile) {
  MemorySource source(bytes);
  DecodedLines lines(source, encoding);
  MemorySink sink;
  Quiet quiet;
  const CpuTraits& cpu = TraitsOf(profile);
  RunConversion(cpu, cpu.defaultAddress, lines, sink, quiet);
  MemorySource records(sink.Text());
  const SRecordFile file = ReadSRecords(records);
  ProgramWalk walk(file.image, profile, static_cast<std::uint32_t>(cpu.defaultAddress));
  std::vector<std::string> texts;
  while (const std::optional<ProgramWalk::Line> line = walk.Next()) {
    texts.push_back(WithoutDigits(std::string(line->text)));
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  static constexpr std::uint32_t kStarts[] = {1, 10, 100, 99999, 100000, 65534, 7, 1000};
  static constexpr std::uint32_t kSteps[] = {1, 10, 7, 1000};
  const RenumberSettings settings{kStarts[choice & 7], kSteps[(choice >> 3) & 3],
                                  (choice & 0x20) != 0 ? CpuProfile::H8_3664 : CpuProfile::Others};
  static constexpr std::optional<TextEncoding> kForced[] = {std::nullopt, std::nullopt, TextEncoding::Utf8,
                                                            TextEncoding::Utf16Le};
  const std::optional<TextEncoding> forced = kForced[choice >> 6];

  Quiet quiet;
  const RenumberedText renumbered = RenumberText(bytes, forced, settings, quiet);
  const Renumbering& result = renumbered.renumbering;
  if (result.refused || result.changes.empty()) {
    FUZZ_CHECK(renumbered.bytes == bytes, "the text changed though nothing was renumbered");
    return 0;
  }
  if (IsUtf16(renumbered.encoding)) {
    FUZZ_CHECK(WithoutDigits(Utf16Units(renumbered.bytes, renumbered.encoding)) ==
                   WithoutDigits(Utf16Units(bytes, renumbered.encoding)),
               "more than digits changed");
  } else {
    FUZZ_CHECK(WithoutDigits(renumbered.bytes) == WithoutDigits(bytes), "more than digits changed");
  }
  FUZZ_CHECK(StoredTexts(renumbered.bytes, renumbered.encoding, settings.profile) ==
                 StoredTexts(bytes, renumbered.encoding, settings.profile),
             "the conversion stores other text once renumbered");
  return 0;
}
