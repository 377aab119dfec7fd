// The engine's fast paths held to the plain statement of the line scan
// (engine/basic/line_scan.h): every line of the fuzzers' seeds and a few thousand
// generated ones, prepared by NormalizeLine and encoded by
// ConvertPreparedLine, and converted where they lie by TryConvertShortLine,
// give what the plain statement gives.

#include "engine/basic/line_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/convert/line_encoder.h"
#include "engine/convert/line_preparation.h"
#include "engine/convert/line_references.h"
#include "engine_support.h"

namespace tobrin {
namespace {

using testing::ImageOf;
using testing::RecordedMessages;

// What a line's conversion left: its bytes in the image and what the run's
// checks read of it.
struct Encoded {
  std::string image;
  bool stored = false;
  bool textEnded = false;
  bool invalid = false;
  std::size_t tabsInStrings = 0;
  bool operator==(const Encoded&) const = default;
};

void PrintTo(const Encoded& e, std::ostream* os) {
  *os << ::testing::PrintToString(e.image) << " stored " << e.stored << " ended "
      << e.textEnded << " invalid " << e.invalid << " tabs in strings " << e.tabsInStrings;
}

constexpr std::int32_t kAddress = 0x4000;

// Runs convert on a run's state under "Others" at kAddress.
template <class Convert>
Encoded EncodedBy(Convert convert) {
  MemorySink sink;
  OutputStream out(sink);
  RecordedMessages messages;
  RunState state(out, messages, TraitsOf(CpuProfile::Others));
  state.DestAddr = kAddress;
  if (!convert(state)) return {};
  out.Flush();
  return {ImageOf(sink.Text()), state.LineStored, state.TextEnded, state.ResultInvalid,
          state.TabsInStrings};
}

// The line record the plain statement gives a line, under "Others".
Encoded ByTheRules(const basic::LineRecordText& line) {
  Encoded expected;
  if (!line.writes) return expected;
  if (line.numberBeyond31Bits) {
    expected.invalid = true;  // refused: its record's bytes are the encoder's own affair
    return expected;
  }
  for (int shift = 24; shift >= 0; shift -= 8) {
    expected.image.push_back(static_cast<char>(line.numberLowBits >> shift));
  }
  const std::size_t nuls = line.storedText.size() % 2 == 0 ? 1 : 2;
  expected.image.push_back(static_cast<char>(line.storedText.size() + nuls));
  expected.image += line.storedText + std::string(nuls, '\0');
  expected.stored = true;
  expected.textEnded = line.endsAtCtrlZ;
  expected.tabsInStrings = line.tabsInStrings;
  return expected;
}

// Holds the engine's paths for one line, as read, to the plain statement.
void ExpectAgrees(const std::string& line) {
  SCOPED_TRACE(::testing::PrintToString(line));
  const std::string_view trimmed = basic::TrimLine(line);

  // The preparation: the same bytes, limit and strings.
  std::string plainBytes(kMaxPreparedLine, '\0');
  const basic::Prepared plain = basic::Prepare(trimmed, plainBytes.data());
  plainBytes.resize(plain.length);
  PreparedLineBuffer buffer;
  const std::string_view prepared = NormalizeLine(trimmed, buffer);
  EXPECT_EQ(prepared, plainBytes);
  EXPECT_EQ(buffer.limit, plain.limit);
  for (std::size_t i = 0; i < plain.length; ++i) {
    EXPECT_EQ(basic::InString(buffer.strings, i), basic::InString(plain.strings, i)) << i;
    EXPECT_EQ(basic::BitAt(buffer.highs.data(), i), basic::BitAt(plain.highs.data(), i)) << i;
    EXPECT_EQ(basic::BitAt(buffer.starts.data(), i), basic::BitAt(plain.starts.data(), i)) << i;
  }
  // The scan of the whole line agrees with the preparation.
  basic::LineScan scan;
  basic::ScanLine(trimmed, scan);
  EXPECT_EQ(scan.limit, plain.limit);
  EXPECT_EQ(std::min(scan.commentAt, scan.limit), plain.length);

  // The line record, from the prepared line.
  const Encoded expected = ByTheRules(basic::LineRecordTextOf(line));
  const Encoded encoded = EncodedBy([&](RunState& state) {
    ConvertPreparedLine(state, buffer, prepared.size());
    return true;
  });
  if (expected.invalid) {
    EXPECT_TRUE(encoded.invalid);
  } else {
    EXPECT_EQ(encoded, expected);
  }

  // The same converted where it lies, when the one pass takes it, between
  // margins of bytes that would change the record if read as the line's.
  const std::string_view noise = "\"'a9\t\x1A\x82 z0";
  std::string lying(2 * LineSource::kLineMargin + trimmed.size(), ' ');
  for (std::size_t i = 0; i < lying.size(); ++i) lying[i] = noise[i % noise.size()];
  lying.replace(LineSource::kLineMargin, trimmed.size(), trimmed);
  const std::string_view inPlace = std::string_view(lying).substr(LineSource::kLineMargin, trimmed.size());
  const Encoded onePass = EncodedBy([&](RunState& state) { return TryConvertShortLine(state, inPlace); });
  if (onePass != Encoded{}) {
    EXPECT_EQ(onePass, expected) << "in one pass";
    // Its references, read with what the one pass found.
    MemorySink sink;
    OutputStream out(sink);
    RecordedMessages messages;
    RunState state(out, messages, TraitsOf(CpuProfile::Others));
    state.DestAddr = kAddress;
    ASSERT_TRUE(TryConvertShortLine(state, inPlace));
    std::vector<LineReference> whole, onePassReferences;
    ReadReferences(line, whole);
    ReadReferences(state.ShortLine.Of(inPlace), onePassReferences);
    EXPECT_EQ(onePassReferences, whole) << "references in one pass";
  }
}

// The lines of a program text, as a run reads them.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  ProgramTextReader reader(text);
  while (const std::optional<std::string_view> line = reader.NextLine()) lines.emplace_back(*line);
  return lines;
}

// The program text of a seed: what follows the run fuzzer's CPU byte, the
// length of the address and the address; of the other fuzzers, the whole
// seed.
std::string_view ProgramTextOfSeed(std::string_view target, std::string_view seed) {
  if (target != "run_fuzzer") return seed;
  if (seed.size() < 2) return {};
  const std::size_t addressLength = static_cast<unsigned char>(seed[1]) % 32;
  return seed.substr(std::min(seed.size(), 2 + addressLength));
}

TEST(LineScan, HoldTheFastPathsOnEverySeedOfTheFuzzers) {
  std::size_t seeds = 0;
  for (const std::string_view target : {"run_fuzzer", "program_text_fuzzer", "shift_jis_fuzzer"}) {
    const std::filesystem::path folder = std::filesystem::path(TOBRIN_FUZZ_CORPUS) / target;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string seed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      for (const std::string& line : LinesOf(ProgramTextOfSeed(target, seed))) {
        ExpectAgrees(line);
        if (HasFailure()) return;
      }
      ++seeds;
    }
  }
  EXPECT_GT(seeds, 0u) << "no seed was read";
}

// A line of program text mixed from what the rules tell apart: strings,
// apostrophes, tabs, Ctrl-Z, small letters, Shift_JIS pairs (with trail
// bytes that look like small letters or quotes' neighbours), lone lead
// bytes, half-width katakana, around the short line's length, the 255-byte
// cut, and beyond.
std::string GeneratedLine(std::mt19937& random) {
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const auto between = [&](int low, int high) {
    return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
  };
  static constexpr std::size_t kLengths[][2] = {{1, 20}, {56, 72}, {240, 262}, {263, 600}};
  const auto& range = kLengths[pick(std::size(kLengths))];
  const std::size_t length = range[0] + pick(range[1] - range[0] + 1);

  std::string line;
  if (pick(8) == 0) line += std::string(pick(3) + 1, " \t\x1A"[pick(3)]);
  const std::size_t digits = pick(6) == 0 ? pick(12) : 1 + pick(5);
  for (std::size_t i = 0; i < digits; ++i) line.push_back(between('0', '9'));
  static const std::string_view kParts[] = {" ", "  ", "\t", "\x1A", ""};
  line += kParts[pick(std::size(kParts))];
  while (line.size() < length) {
    switch (pick(14)) {
      case 0: line.push_back('"'); break;
      case 1: line.push_back('\''); break;
      case 2: line.push_back('\t'); break;
      case 3: if (pick(4) == 0) line.push_back('\x1A'); break;
      case 4: line.push_back(' '); break;
      case 5:  // a double-byte character
        line.push_back(pick(2) == 0 ? between('\x81', '\x9F') : between('\xE0', '\xFC'));
        line.push_back(pick(3) == 0 ? between('a', 'z')
                                    : (pick(2) == 0 ? between('\x40', '\x7E') : between('\x80', '\xFC')));
        break;
      case 6:  // a lead byte without a trail byte
        line.push_back(between('\x81', '\x9F'));
        line.push_back(" \"'\t\x7F"[pick(5)]);
        break;
      case 7: line.push_back(between('\xA1', '\xDF')); break;  // half-width katakana
      case 8: line.push_back("\x7F\x80\xA0\xFD\xFE\xFF:;{`~"[pick(12)]); break;
      case 9: line.push_back(between('0', '9')); break;
      case 10: line += "rem"; break;
      default: {
        const std::size_t letters = 1 + pick(6);
        for (std::size_t i = 0; i < letters; ++i) line.push_back(pick(3) == 0 ? between('A', 'Z') : between('a', 'z'));
      }
    }
  }
  if (pick(6) == 0) line += std::string(1 + pick(3), " \t\x1A"[pick(3)]);
  return line;
}

TEST(LineScan, HoldTheFastPathsOnGeneratedLines) {
  std::mt19937 random(20261218);
  for (int i = 0; i < 5000 && !HasFailure(); ++i) ExpectAgrees(GeneratedLine(random));
}

// The plain statement itself, on the cases that decide it.
TEST(LineScan, StateWhatALineRecordHolds) {
  const struct {
    std::string line;
    std::string stored;
    bool endsAtCtrlZ;
    std::size_t tabsInStrings;
  } cases[] = {
      {"  10 print \"Hi\t\" 'x\t", "PRINT \"Hi \" ", false, 1},
      {"20\x1A" "a\tb\x1A" "c", "A B", true, 0},
      // The Ctrl-Z among the blanks behind the number is one of them.
      {"30 \x1A print \"a\tb\x1A\"", "PRINT \"a b", true, 1},
      {"40 \x83\x61" "a", "\x83\x61" "A", false, 0},
      {"50 " + std::string(251, 'x') + "\x83\x65y", std::string(251, 'X'), false, 0},
  };
  for (const auto& c : cases) {
    const basic::LineRecordText record = basic::LineRecordTextOf(c.line);
    EXPECT_TRUE(record.writes) << c.line;
    EXPECT_EQ(record.storedText, c.stored) << c.line;
    EXPECT_EQ(record.endsAtCtrlZ, c.endsAtCtrlZ) << c.line;
    EXPECT_EQ(record.tabsInStrings, c.tabsInStrings) << c.line;
  }
  EXPECT_FALSE(basic::LineRecordTextOf("60").writes);
  EXPECT_FALSE(basic::LineRecordTextOf("60 'note").writes);
  EXPECT_FALSE(basic::LineRecordTextOf("print").writes);
}

}  // namespace
}  // namespace tobrin
