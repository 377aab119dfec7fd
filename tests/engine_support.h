#pragma once

// Runs the engine into memory and records what the user would see.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/conversion_run.h"
#include "engine/convert/run_report.h"
#include "engine/convert/dest_addr.h"
#include "engine/cpu_profile.h"
#include "engine/messages.h"
#include "memory_sink.h"
#include "memory_source.h"
#include "engine/output_stream.h"
#include "engine/convert/run_state.h"
#include "engine/io/output_file.h"
#include "engine/list/srecord_reader.h"
#include "engine/text/line_source.h"
#include "engine/text/program_text_reader.h"

namespace tobrin::testing {

class RecordedMessages : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
  void ShowMessageAt(std::string_view text, const SourcePlace& place) override {
    shown.emplace_back(text);
    places.push_back(place);
    told.push_back(Where(place) + " " + std::string(text));
  }
  void Warn(const Warning& warning) override {
    warnings.push_back(warning);
    told.push_back(Where(warning.place) + " warning: " + warning.text);
  }

  std::vector<std::string> shown;       // the messages' texts
  std::vector<SourcePlace> places;      // the messages' places
  std::vector<Warning> warnings;
  std::vector<std::string> told;        // both in order, as ":ROW: text" or ": text"

 private:
  static std::string Where(const SourcePlace& place) {
    return place.row == 0 ? ":" : ":" + std::to_string(place.row) + ":";
  }
};

struct ConversionResult {
  std::string records;
  std::vector<std::string> messages;
  std::int32_t destAddr = 0;
  bool abortRun = false;
  bool resultInvalid = false;
  std::string outcome;
  std::vector<Warning> warnings;
  std::vector<SourcePlace> places;  // of the messages
  std::vector<std::string> told;    // messages and warnings in order, as RecordedMessages has them
  std::string summary;
  std::string tooLarge;  // empty when the image fits
};

// The start address of a text as the front ends read it; a text they refuse
// fails the test.
inline std::int32_t AddressOf(std::string_view addressText) {
  const std::optional<std::int32_t> address = ReadDestAddr(addressText);
  if (!address) ADD_FAILURE() << "no address: \"" << addressText << '"';
  return address.value_or(0);
}

inline ConversionResult ConvertFrom(LineSource& source, CpuProfile profile,
                                    std::string_view addressText) {
  MemorySink sink;
  RecordedMessages messages;
  const FinishedRun run =
      RunConversion(TraitsOf(profile), AddressOf(addressText), source, sink, messages);
  // What the front ends report as written.
  EXPECT_EQ(run.bytesWritten, sink.Text().size());
  const RunReport report = ReportRun(run, {});
  return {sink.Text(),   messages.shown,
          run.DestAddr,  run.AbortRun,
          run.outcome == Outcome::Invalid, std::string(report.outcome),
          messages.warnings, messages.places, messages.told, report.summary,
          report.tooLarge.value_or("")};
}

// Lines handed over between margins of bytes that would change the line
// record if they were taken for the line's: quotes, apostrophes, small
// letters, digits, tabs, Ctrl-Z, Shift_JIS lead bytes.
class LinesWithMargins : public LineSource {
 public:
  explicit LinesWithMargins(std::span<const std::string_view> lines) : lines_(lines) {}
  std::optional<std::string_view> NextLine() override {
    if (next_ == lines_.size()) return std::nullopt;
    const std::string_view line = lines_[next_++];
    static constexpr std::string_view kNoise = "\"'a9\t\x1A\x82 z0";
    buffer_.assign(2 * kLineMargin + line.size(), '\0');
    for (std::size_t i = 0; i < buffer_.size(); ++i) buffer_[i] = kNoise[i % kNoise.size()];
    buffer_.replace(kLineMargin, line.size(), line);
    return std::string_view(buffer_).substr(kLineMargin, line.size());
  }
  bool MarginAroundLines() const override { return true; }

 private:
  std::span<const std::string_view> lines_;
  std::size_t next_ = 0;
  std::string buffer_;
};

// Where lines come with margins, the run converts short ones where they lie,
// in one pass: it must give what the line-by-line path gives.
inline void ExpectSameRun(const ConversionResult& inPlace, const ConversionResult& expected) {
  EXPECT_EQ(inPlace.records, expected.records);
  EXPECT_EQ(inPlace.told, expected.told);
  EXPECT_EQ(inPlace.destAddr, expected.destAddr);
  EXPECT_EQ(inPlace.abortRun, expected.abortRun);
  EXPECT_EQ(inPlace.resultInvalid, expected.resultInvalid);
  EXPECT_EQ(inPlace.summary, expected.summary);
  EXPECT_EQ(inPlace.tooLarge, expected.tooLarge);
}

// A run over lines, checked against the same lines with margins.
inline ConversionResult Convert(CpuProfile profile, std::string_view addressText,
                                std::vector<std::string_view> lines) {
  LinesInMemory source(lines);
  const ConversionResult result = ConvertFrom(source, profile, addressText);
  LinesWithMargins withMargins(lines);
  ExpectSameRun(ConvertFrom(withMargins, profile, addressText), result);
  return result;
}

// A run over a whole program text, read as a file is, in memory and from a
// source, whose reader gives its lines margins: the two must agree.
inline ConversionResult ConvertText(CpuProfile profile, std::string_view addressText,
                                    std::string_view text) {
  ProgramTextReader source(text);
  const ConversionResult result = ConvertFrom(source, profile, addressText);
  MemorySource file(text, 7);
  ProgramTextReader fromFile(file, 64);
  EXPECT_TRUE(fromFile.MarginAroundLines());
  ExpectSameRun(ConvertFrom(fromFile, profile, addressText), result);
  return result;
}

// What the programs do: a run into a newly created output file. Returns the
// outcome text; throws FileError as the programs see it.
inline std::string ConvertToFile(std::vector<std::string_view> lines, const std::string& path,
                                 MessageSink& messages, CpuProfile profile = CpuProfile::H8_3664,
                                 std::string_view addressText = "$4000") {
  OutputFile output = OutputFile::Open(path, "", NonRegularFiles::Allow);
  LinesInMemory source(lines);
  FinishedRun result;
  WriteAndClose(output, [&](ByteSink& sink) {
    result = RunConversion(TraitsOf(profile), AddressOf(addressText), source, sink, messages);
  });
  return std::string(ReportRun(result, {}).outcome);
}

// The lines the program-text reader finds in bytes, each as a string.
inline std::vector<std::string> LinesOf(std::string_view bytes) {
  ProgramTextReader reader(bytes);
  std::vector<std::string> lines;
  while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// Records as the file holds them: each followed by CR LF.
inline std::string Records(std::initializer_list<std::string_view> records) {
  std::string text;
  for (std::string_view record : records) text.append(record).append("\r\n");
  return text;
}

// "00 0A 09" -> bytes.
inline std::string Bytes(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// The data bytes of every S1/S2 record in order: the program image.
inline std::string ImageOf(std::string_view records) {
  std::string image;
  while (!records.empty()) {
    const std::size_t end = records.find("\r\n");
    const std::string_view record = records.substr(0, end);
    records.remove_prefix(end + 2);
    if (record[1] == '9') continue;
    const int addressDigits = record[1] == '1' ? 4 : 6;
    const std::string_view data = record.substr(4 + addressDigits, record.size() - 6 - addressDigits);
    for (std::size_t i = 0; i < data.size(); i += 2) {
      image.push_back(static_cast<char>(std::stoi(std::string(data.substr(i, 2)), nullptr, 16)));
    }
  }
  return image;
}

}  // namespace tobrin::testing

namespace tobrin::testing {

// Text for test names and failure output: printable ASCII as is, the rest as \xNN.
inline std::string Escaped(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      text.push_back(c);
    } else {
      text.append("\\x").push_back(kDigits[b >> 4]);
      text.push_back(kDigits[b & 15]);
    }
  }
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

}  // namespace tobrin::testing

namespace tobrin {

// A record text in memory read as the list command reads a file.
inline SRecordFile ReadSRecords(std::string_view text) {
  MemorySource source(text);
  return ReadSRecords(source);
}

}  // namespace tobrin
