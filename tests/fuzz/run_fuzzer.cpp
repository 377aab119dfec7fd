// A whole run into memory, from fuzz bytes split into a CPU type, an address
// text and a program text:
//   byte 0      bit 0 chooses H8/3664 (0) or Others (1)
//   byte 1      the length of the address text, modulo 32
//   then        the address text, then the program text.
//
// What every run must show:
// - Every line is a well-formed S1, S2 or S9 record (capitals, count, checksum,
//   CR LF), with 1 to 16 data bytes; exactly one S9, "S9030100FB", and last.
// - Addresses: a 32-bit running address A starts at the parsed address and
//   grows by each record's data count. A record is S2 exactly when A, read
//   as signed, is 0x10000 or more, and its address field is A modulo 2^24
//   (S2) or 2^16 (S1). So a negative A is written as S1 with its low bits. A
//   record at an A of 2^24 or more is refused (the address message) and left
//   out, with the rest of its line, and A stays: no S2 record carries a
//   wrapped address, and the run's range is the range the records cover.
// - The records hold the image a model of the rules predicts, from lines
//   prepared by the engine's plain statement of the line scan
//   (engine/basic/line_scan.h; the run takes its SSE2 paths), cut into the records the
//   model predicts; the messages, flags and outcome are the model's.
// - No address message while every record's A is in the CPU type's range, and
//   a refused A always makes the result invalid.
// - A run without any message reads back, from the records alone, as the
//   prepared lines' line records from the start address, then the end record.
// - The run warns that nothing was stored exactly when no line was stored
//   and none stopped it, and that the image runs past the CPU type's last
//   address exactly when it does without an address message.
// - The warnings of references to lines not stored come after every other.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "address_oracle.h"
#include "engine/convert/conversion_run.h"
#include "engine/basic/line_scan.h"
#include "engine/convert/run_report.h"
#include "engine/messages.h"
#include "../memory_sink.h"
#include "../memory_source.h"
#include "engine/output_stream.h"
#include "engine/text/program_text_reader.h"
#include "engine/convert/run_state.h"
#include "fuzz_check.h"
#include "record_text.h"

namespace tobrin::fuzz {
namespace {

using basic::LineRecordText;

class RecordedMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
  void Warn(const Warning& warning) override { warned.push_back(warning.kind); }
  std::vector<std::string> shown;
  std::vector<WarningKind> warned;
};

bool Writable(std::uint32_t address) { return static_cast<std::int32_t>(address) < 0x1000000; }

bool InRange(std::uint32_t address, CpuProfile profile) {
  const auto signedAddress = static_cast<std::int32_t>(address);
  return signedAddress >= 0 && static_cast<std::uint32_t>(signedAddress) < TraitsOf(profile).addressLimit;
}

// What the rules say the run writes: data bytes cut into records, messages, flags.
struct ModelRun {
  struct Record {
    std::string data;
    bool firstOfLine;
  };
  std::vector<Record> records;
  std::vector<std::string> messages;
  bool abortRun = false;
  bool resultInvalid = false;
  std::vector<LineRecordText> linesWritten;  // in full, before the end record
  bool stoppedBeforeTheEnd = false;      // a line set AbortRun
  std::size_t leftOut = 0;               // records refused at an address no record can carry
};

class Model {
 public:
  Model(CpuProfile profile, std::uint32_t start) : profile_(profile), address_(start) {}

  ModelRun Run(const std::vector<LineRecordText>& lines) {
    for (const LineRecordText& line : lines) {
      if (!line.writes) continue;
      WriteLine(line);
      if (run_.abortRun) break;
    }
    run_.stoppedBeforeTheEnd = run_.abortRun;
    LineRecordText end;
    end.writes = true;  // line 0 with an empty text: S = 1, one NUL
    WriteLine(end, /*endRecord=*/true);
    return std::move(run_);
  }

 private:
  void Refuse(std::string_view message) {
    run_.messages.emplace_back(message);
    run_.abortRun = run_.resultInvalid = true;
  }

  // False for a record left out.
  bool OpenRecord(bool firstOfLine) {
    if (!InRange(address_, profile_) && (firstOfLine || !run_.resultInvalid)) {
      Refuse(kAddressMessage);
    }
    if (!Writable(address_)) {
      ++run_.leftOut;
      return false;
    }
    run_.records.push_back({"", firstOfLine});
    return true;
  }
  void Put(std::string_view bytes) {
    run_.records.back().data.append(bytes);
    address_ += static_cast<std::uint32_t>(bytes.size());
  }

  void WriteLine(const LineRecordText& line, bool endRecord = false) {
    const bool h8 = profile_ == CpuProfile::H8_3664;
    const std::string& text = line.storedText;
    std::string stored = text + std::string(text.size() % 2 == 0 ? 1 : 2, '\0');
    const std::size_t firstPart = std::min<std::size_t>(stored.size(), h8 ? 13 : 11);
    const bool refused =
        !endRecord && (line.numberBeyond31Bits || (h8 && line.numberLowBits > 65534));

    const bool firstWritten = OpenRecord(true);
    if (refused) Refuse(kLineNumberMessage);
    std::string header;
    for (int shift = h8 ? 8 : 24; shift >= 0; shift -= 8) {
      header.push_back(static_cast<char>(line.numberLowBits >> shift));
    }
    header.push_back(refused ? '\0' : static_cast<char>(stored.size()));
    if (firstWritten) Put(header + stored.substr(0, firstPart));
    if (!refused && firstWritten) {
      bool whole = true;
      for (std::size_t i = firstPart; i < stored.size() && whole; i += 16) {
        whole = OpenRecord(false);
        if (whole) Put(stored.substr(i, 16));
      }
      if (whole && !endRecord) run_.linesWritten.push_back(line);
    }
    if (line.endsAtCtrlZ) run_.abortRun = true;
  }

  CpuProfile profile_;
  std::uint32_t address_;
  ModelRun run_;
};

// Returns the address behind the last record written.
std::uint32_t CheckRecordsAndAddresses(const std::vector<WrittenRecord>& written,
                                       CpuProfile profile, std::uint32_t start,
                                       const ModelRun& model,
                                       const std::vector<std::string>& messages) {
  FUZZ_CHECK(!written.empty() && written.back().type == '9', "S9 is not last");
  FUZZ_CHECK(written.back().address == 0x0100 && written.back().data.empty(), "S9 differs");

  std::uint32_t address = start;
  bool everyAddressInRange = true;
  for (std::size_t i = 0; i + 1 < written.size(); ++i) {
    const WrittenRecord& record = written[i];
    FUZZ_CHECK(record.type != '9', "record %zu: S9 before the end", i + 1);
    FUZZ_CHECK(!record.data.empty() && record.data.size() <= 16, "record %zu: %zu data bytes",
               i + 1, record.data.size());
    const bool s2 = static_cast<std::int32_t>(address) >= 0x10000;
    FUZZ_CHECK(record.type == (s2 ? '2' : '1'), "record %zu at %08X is S%c", i + 1, address,
               record.type);
    FUZZ_CHECK(record.address == (address & (s2 ? 0xFFFFFFu : 0xFFFFu)),
               "record %zu: address %X, expected %08X", i + 1, record.address, address);
    FUZZ_CHECK(Writable(address), "record %zu at %08X: its address field wraps", i + 1, address);
    everyAddressInRange = everyAddressInRange && InRange(address, profile);
    address += static_cast<std::uint32_t>(record.data.size());
  }
  // A record left out would have begun where the last one written ends.
  if (model.leftOut > 0) {
    FUZZ_CHECK(!Writable(address), "a record left out at %08X", address);
    everyAddressInRange = false;
  }

  bool addressMessage = false;
  for (const std::string& message : messages) addressMessage |= message == kAddressMessage;
  FUZZ_CHECK(!(everyAddressInRange && addressMessage), "an address message for no cause");
  FUZZ_CHECK(everyAddressInRange || !messages.empty(), "a refused address went unreported");

  FUZZ_CHECK(written.size() == model.records.size() + 1, "%zu records, expected %zu",
             written.size(), model.records.size() + 1);
  for (std::size_t i = 0; i < model.records.size(); ++i) {
    FUZZ_CHECK(written[i].data == model.records[i].data, "record %zu: data differs", i + 1);
  }
  return address;
}

// Reads the image back as line records: the lines written, then the end record.
void CheckImageReadsBack(const std::vector<WrittenRecord>& written, CpuProfile profile,
                         const std::vector<LineRecordText>& lines) {
  std::string image;
  for (const WrittenRecord& record : written) image += record.data;
  const std::size_t numberBytes = TraitsOf(profile).numberBytes;
  std::size_t at = 0;
  const auto byteAt = [&](std::size_t i) {
    FUZZ_CHECK(i < image.size(), "the image ends inside a line record at %zu", i);
    return static_cast<std::uint8_t>(image[i]);
  };

  for (std::size_t n = 0; n <= lines.size(); ++n) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < numberBytes; ++i) number = number << 8 | byteAt(at++);
    const std::size_t length = byteAt(at++);
    FUZZ_CHECK(length % 2 == 1, "line record %zu: even length %zu", n, length);
    FUZZ_CHECK(at + length <= image.size(), "line record %zu: the image ends inside it", n);
    const std::string stored = image.substr(at, length);
    at += length;
    const std::string text = stored.substr(0, stored.find('\0'));
    FUZZ_CHECK(stored == text + std::string(text.size() % 2 == 0 ? 1 : 2, '\0'),
               "line record %zu: text and NUL bytes disagree with the length byte", n);

    if (n == lines.size()) {
      FUZZ_CHECK(number == 0 && text.empty(), "no end record where expected");
    } else {
      FUZZ_CHECK(number == lines[n].numberLowBits, "line record %zu: number %u, expected %u", n,
                 number, lines[n].numberLowBits);
      FUZZ_CHECK(text == lines[n].storedText, "line record %zu: text differs", n);
    }
  }
  FUZZ_CHECK(at == image.size(), "%zu bytes after the end record", image.size() - at);
}

}  // namespace
}  // namespace tobrin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tobrin;
  using namespace tobrin::fuzz;
  if (size < 2) return 0;
  const CpuProfile profile = (data[0] & 1) ? CpuProfile::Others : CpuProfile::H8_3664;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string_view addressText = rest.substr(0, data[1] % 32);
  const std::string_view programBytes = rest.substr(addressText.size());

  std::vector<std::string_view> lines;
  {
    ProgramTextReader reader(programBytes);
    while (const auto line = reader.NextLine()) lines.push_back(*line);
  }

  MemorySink sink;
  RecordedMessages messages;
  LinesInMemory source(lines);
  // A text the front ends refuse still starts a run, at $10000: the seeds'
  // texts keep their meaning.
  const auto start = static_cast<std::uint32_t>(OracleDestAddr(addressText).value_or(0x10000));
  const FinishedRun run = RunConversion(TraitsOf(profile), static_cast<std::int32_t>(start), source,
                                      sink, messages);
  const bool resultInvalid = run.outcome == Outcome::Invalid;

  std::vector<LineRecordText> prepared;
  for (std::string_view line : lines) prepared.push_back(basic::LineRecordTextOf(line));
  const ModelRun model = Model(profile, start).Run(prepared);

  const std::vector<WrittenRecord> written = ReadRecords(sink.Text());
  const std::uint32_t end = CheckRecordsAndAddresses(written, profile, start, model, messages.shown);
  FUZZ_CHECK(run.firstAddress == start && static_cast<std::uint32_t>(run.DestAddr) == end,
             "the run's range %08X-%08X is not the records' %08X-%08X", run.firstAddress,
             static_cast<std::uint32_t>(run.DestAddr), start, end);
  FUZZ_CHECK(run.linesStored == model.linesWritten.size(), "%zu lines stored, expected %zu",
             run.linesStored, model.linesWritten.size());

  const auto warned = [&](WarningKind kind) {
    return std::find(messages.warned.begin(), messages.warned.end(), kind) != messages.warned.end();
  };
  FUZZ_CHECK(warned(WarningKind::NothingStored) ==
                 (model.linesWritten.empty() && !model.stoppedBeforeTheEnd),
             "the warning of nothing stored disagrees");
  bool addressMessage = false;
  for (const std::string& message : messages.shown) addressMessage |= message == kAddressMessage;
  const std::int64_t limit = TraitsOf(profile).addressLimit;
  FUZZ_CHECK(warned(WarningKind::PastAddressLimit) ==
                 (!addressMessage && static_cast<std::int32_t>(end) > limit),
             "the warning of an image past %llX disagrees", static_cast<long long>(limit));

  const auto firstReference =
      std::find(messages.warned.begin(), messages.warned.end(), WarningKind::TargetNotStored);
  FUZZ_CHECK(std::all_of(firstReference, messages.warned.end(),
                         [](WarningKind kind) { return kind == WarningKind::TargetNotStored; }),
             "a warning follows those of references");

  FUZZ_CHECK(messages.shown == model.messages, "%zu messages, expected %zu", messages.shown.size(),
             model.messages.size());
  FUZZ_CHECK(resultInvalid == !messages.shown.empty(), "ResultInvalid disagrees");
  FUZZ_CHECK(run.AbortRun == model.abortRun, "AbortRun disagrees");
  FUZZ_CHECK(ReportRun(run, {}).outcome == (resultInvalid ? kOutcomeInvalid : kOutcomeDone),
             "outcome disagrees");

  if (messages.shown.empty()) CheckImageReadsBack(written, profile, model.linesWritten);

  // The same text read by the reader in memory, and from a file in blocks
  // of 64 bytes, so that lines cross them: the run converts short lines
  // where the reader holds them, with the same records and messages.
  const auto runOver = [&](LineSource& lines) {
    MemorySink records;
    RecordedMessages told;
    const FinishedRun result =
        RunConversion(TraitsOf(profile), static_cast<std::int32_t>(start), lines, records, told);
    return std::tuple(records.Text(), told.shown, told.warned, result.DestAddr, result.linesStored);
  };
  ProgramTextReader inMemory(programBytes);
  MemorySource file(programBytes);
  ProgramTextReader fromFile(file, 64);
  FUZZ_CHECK(runOver(inMemory) == runOver(fromFile), "the run differs when read from a file");
  return 0;
}
