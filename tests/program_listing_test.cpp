/*
 * Checks the way back from a converted program to readable lines. Hand-made images are walked
 * record by record for their lines, extent and errors; program texts are converted, read back from
 * their S-records, listed and converted again. The helpers build on each other, from bytes to
 * image to lines or listing, and share no state. A round trip passes when the second conversion
 * gives the same records as the first, so the listing need not look like the source text.
 */
#include "engine/list/program_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/convert/dest_addr.h"
#include "memory_sink.h"
#include "engine/list/srecord_reader.h"
#include "engine_support.h"
#include "program_generator.h"

namespace tobrin {

// For failure output: the whole text, bytes outside printable ASCII as \xNN.
void PrintTo(const ListedLine& line, std::ostream* os) {
  *os << line.number << " \"";
  for (char c : line.text) {
    // A plain char may be signed: byte 0x83 would then be negative and b >> 4 would index outside
    // the digits. As 131 it gives the digits 8 and 3.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      *os << c;
    } else {
      *os << "\\x" << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
    }
  }
  *os << '"';
}

namespace {

using testing::Bytes;
using testing::Convert;
using testing::ConversionResult;

constexpr CpuProfile kH8 = CpuProfile::H8_3664;
constexpr CpuProfile kOthers = CpuProfile::Others;

// Addresses outside the given bytes stay without data, which the walk's error cases depend on.
// Blanks in the hex only group the bytes.
MemoryImage ImageAt(std::uint32_t address, std::string_view hex) {
  MemoryImage image;
  image.Place(address, Bytes(hex));
  return image;
}

// Every line the walk hands over.
std::vector<ListedLine> LinesOf(const MemoryImage& image, CpuProfile profile, std::uint32_t start) {
  // Each text is copied into a string of its own, so the result can be compared after the walk is
  // gone.
  std::vector<ListedLine> lines;
  ProgramWalk walk(image, profile, start);
  while (const auto line = walk.Next()) lines.push_back({line->number, std::string(line->text)});
  return lines;
}

std::string ListingText(const MemoryImage& image, CpuProfile profile, std::uint32_t start) {
  MemorySink sink;
  WriteListing(image, profile, start, sink);
  return sink.Text();
}

// The listing of a converted program, read back from its records.
std::string ListingOf(const std::string& records, CpuProfile profile) {
  // The walk starts at the image's lowest address, so the program's first line record has to be
  // the lowest data in the records.
  const SRecordFile file = ReadSRecords(records);
  return ListingText(file.image, profile, file.image.LowestAddress());
}

// Converting the listing's lines as a program text.
std::string Reconvert(const std::string& listing, CpuProfile profile, std::string_view address) {
  // The outcome is not looked at here; callers compare the records as a whole.
  return testing::ConvertText(profile, address, listing).records;
}

TEST(WalkProgram, ReadsLineRecordsUpToTheEndRecord) {
  const MemoryImage image =
      ImageAt(0x4000, "00 0A 03 41 00 00  00 00 03 42 43 00  FF FE 05 41 00 42 43 00  00 00 01 00"
                      "  00 14 03 5A 00 00");
  const ProgramExtent listing = WalkProgram(image, kH8, 0x4000);
  // Line 0 is a line when its length byte is more than 1; text ends at the first NUL.
  EXPECT_EQ(LinesOf(image, kH8, 0x4000),
            (std::vector<ListedLine>{{10, "A"}, {0, "BC"}, {65534, "A"}}));
  EXPECT_EQ(listing.start, 0x4000u);
  EXPECT_EQ(listing.end, 0x4018u);

  // With 4-byte numbers the line takes 8 bytes and the end record 6: 0xFFFE + 14 = 0x1000C. The
  // first record itself crosses 0x10000.
  const MemoryImage othersImage = ImageAt(0xFFFE, "FF FF FF FF 03 41 00 00  00 00 00 00 01 00");
  const ProgramExtent others = WalkProgram(othersImage, kOthers, 0xFFFE);
  EXPECT_EQ(LinesOf(othersImage, kOthers, 0xFFFE), (std::vector<ListedLine>{{4294967295u, "A"}}));
  EXPECT_EQ(others.end, 0x1000Cu);
}

struct WalkErrorCase {
  std::string name;
  CpuProfile profile;
  std::string bytes;  // hex, placed at 0x4000
  std::uint32_t start;
  // Where the faulty record begins, not where the offending byte lies; when a record runs past the
  // data, the reason gives the missing byte's address.
  std::uint64_t address;
  std::string reason;
};

// GoogleTest finds this by the type's namespace and prints the name instead of the raw members.
void PrintTo(const WalkErrorCase& c, std::ostream* os) { *os << c.name; }

class WalkErrorTest : public ::testing::TestWithParam<WalkErrorCase> {};

TEST_P(WalkErrorTest, NamesTheRecordAndTheReason) {
  const WalkErrorCase& c = GetParam();
  MemoryImage image = ImageAt(0x4000, c.bytes);
  // Each case's bytes end before 0x4010, so a walk that skipped the gap would find this end record
  // and report nothing.
  image.Place(0x4010, Bytes("00 00 01 00"));  // an end record beyond a gap
  try {
    WalkProgram(image, c.profile, c.start);
    FAIL() << "no error";
  } catch (const BadProgram& bad) {
    EXPECT_EQ(bad.address, c.address);
    EXPECT_EQ(bad.reason, c.reason);
  }
}

// The addresses follow from the record sizes. In RunsPastInTheText the length byte 5 at 0x4002
// claims 0x4003 to 0x4007, but the data stops at 0x4004, so 0x4005 is missing. WrongProfile takes
// 00 0A 03 41 as the number and the next 00 as the length. StartInTheMiddleOfARecord takes 0A 05
// as the number and 42, which is 66, as the length.
INSTANTIATE_TEST_SUITE_P(
    Images, WalkErrorTest,
    ::testing::Values(
        WalkErrorCase{"NoEndRecord", kH8, "00 0A 03 41 00 00", 0x4000, 0x4006,
                      "the data ends without an end record"},
        WalkErrorCase{"NoByteAtTheStart", kH8, "00 0A 03 41 00 00", 0x3FFF, 0x3FFF,
                      "the data ends without an end record"},
        WalkErrorCase{"RunsPastInTheNumber", kOthers, "00 00 00", 0x4000, 0x4000,
                      "line record runs past the data (no byte at 0x4003)"},
        WalkErrorCase{"RunsPastInTheText", kH8, "00 0A 05 41 42", 0x4000, 0x4000,
                      "line record runs past the data (no byte at 0x4005)"},
        WalkErrorCase{"SecondRecordNamesItsOwnAddress", kH8, "00 0A 03 41 00 00 00 14 00", 0x4000,
                      0x4006, "length byte is 0"},
        WalkErrorCase{"EvenLength", kH8, "00 0A 04 41 00 00 00", 0x4000, 0x4000,
                      "length byte 4 is even"},
        WalkErrorCase{"NoNul", kH8, "00 0A 03 41 42 43", 0x4000, 0x4000,
                      "no NUL in the stored text"},
        WalkErrorCase{"EndRecordWithoutNul", kH8, "00 00 01 41", 0x4000, 0x4000,
                      "no NUL in the stored text"},
        // An H8/3664 image read with 4-byte line numbers.
        WalkErrorCase{"WrongProfile", kOthers, "00 0A 03 41 00 00 00 00 01 00", 0x4000, 0x4000,
                      "length byte is 0"},
        WalkErrorCase{"StartInTheMiddleOfARecord", kH8, "00 0A 05 42 43 00 00 00", 0x4001,
                      0x4001, "length byte 66 is even"}),
    [](const auto& info) { return info.param.name; });

// The two bytes fill the last two addresses, so the length byte would lie at 0x100000000. An
// address kept in 32 bits would wrap to 0 there and the message would name the wrong byte.
TEST(WalkProgram, StopsAtTheEndOfTheAddressSpace) {
  try {
    WalkProgram(ImageAt(0xFFFFFFFE, "00 0A"), kH8, 0xFFFFFFFE);
    FAIL() << "no error";
  } catch (const BadProgram& bad) {
    EXPECT_EQ(bad.reason, "line record runs past the data (no byte at 0x100000000)");
  }
}

// Program lines converted, listed, and the listing converted again.
struct RoundTripCase {
  std::string name;
  CpuProfile profile;
  std::vector<std::string> program;
  std::string listing;  // lines separated by "\n"; each ends in CR LF in the file
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ListsThePreparedLinesAndConvertsToTheSameRecords) {
  const RoundTripCase& c = GetParam();
  const std::vector<std::string_view> lines(c.program.begin(), c.program.end());
  const ConversionResult first = Convert(c.profile, "$4000", lines);
  ASSERT_EQ(first.outcome, kOutcomeDone);

  std::string expected;
  for (std::size_t from = 0; from < c.listing.size();) {
    // The last line has no '\n' behind it, so find gives npos and min turns that into the text's
    // end. An empty listing never enters the loop and expects no CR LF at all.
    const std::size_t end = std::min(c.listing.find('\n', from), c.listing.size());
    expected.append(c.listing, from, end - from).append("\r\n");
    from = end + 1;
  }
  const std::string listing = ListingOf(first.records, c.profile);
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(Reconvert(listing, c.profile, "$4000"), first.records);
}

// The part before the x's is 12 characters, so 242 of them reach 254 and the blank is the 255th
// and last one read; yyy is cut off.
const std::string kOpenStringCut = "0010 PRINT \"" + std::string(242, 'x') + " yyy";

// An apostrophe closes a listed line whose text ends in a blank or control character, which would
// otherwise be trimmed when converted again. Inside an open string it would become text, so blanks
// behind the number push it to the 256th place, beyond what is read: 2 + 244 blanks + 9 characters
// of PRINT "A and its blank make 255. The blank after the number is dropped when it would make the
// line too long, but a text starting with a digit needs it, or the digit would join the number.
INSTANTIATE_TEST_SUITE_P(
    Programs, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"Hello", kH8,
                      {"10 print \"Hello\" 'greeting", "20 for i=1 to 3:print i:next", "30 goto 10"},
                      "10 PRINT \"Hello\" '\n20 FOR I=1 TO 3:PRINT I:NEXT\n30 GOTO 10"},
        RoundTripCase{"LeadingZerosAndLineZero", kH8, {"0 a", "010 x"}, "0 A\n10 X"},
        RoundTripCase{"TextBeginsAfterTheBlanks", kH8, {"10PRINT", "20\t \tA\tB", "30  30"},
                      "10 PRINT\n20 A B\n30 30"},
        RoundTripCase{"ControlCharacterBeforeAComment", kH8, {"10 A\x01'c"}, "10 A\x01'"},
        RoundTripCase{"BlankInAClosedString", kOthers, {"70000 print \"a \" 'c"},
                      "70000 PRINT \"a \" '"},
        RoundTripCase{"ShiftJis", kOthers,
                      {"10 print \"\x83\x65\x83\x58\x83\x67\" '\x83\x52\x83\x81"},
                      "10 PRINT \"\x83\x65\x83\x58\x83\x67\" '"},
        RoundTripCase{"NoProgramLines", kH8, {"' nothing", "", "30"}, ""},
        // The blank would push the last character beyond the 255 read.
        RoundTripCase{"LongestLineWithoutBlank", kH8, {"1" + std::string(254, 'A')},
                      "1" + std::string(254, 'A')},
        RoundTripCase{"LongestLineEndingInABlank", kH8, {"1" + std::string(253, 'A') + " 'x"},
                      "1" + std::string(253, 'A') + " '"},
        RoundTripCase{"LongestLineStartingWithADigit", kH8, {"1 " + std::string(253, '9')},
                      "1 " + std::string(253, '9')},
        // Cut at 255 inside a string, on a blank: the apostrophe goes to the 256th place.
        RoundTripCase{"OpenStringCutOnABlank", kH8, {kOpenStringCut},
                      "10   PRINT \"" + std::string(242, 'x') + " '"},
        // A Ctrl-Z ends the text, and the program, behind a blank in a string.
        RoundTripCase{"OpenStringEndedByCtrlZ", kOthers, {"10 PRINT \"A \x1a" "B\"", "20 END"},
                      "10" + std::string(244, ' ') + "PRINT \"A '"}),
    [](const auto& info) { return info.param.name; });

// The records of a program in any order: the image's bytes then lie in
// runs of their own, which lines cross, and the listing is the same.
TEST(WriteListing, RecordsInAnyOrder) {
  const std::vector<std::string> program = {"10 print \"Hello, world\"", "20 a=a+1",
                                            "30 if a<10 then 20", "40 goto 10"};
  const std::vector<std::string_view> lines(program.begin(), program.end());
  const ConversionResult converted = Convert(kOthers, "$4000", lines);
  ASSERT_EQ(converted.outcome, kOutcomeDone);
  // The data records between what comes before and after them.
  std::string before, after;
  std::vector<std::string> records;
  for (std::size_t from = 0; from < converted.records.size();) {
    // Each piece keeps its line end. The last record must end in '\n' too, since npos + 1 is 0 and
    // the loop would not advance.
    const std::size_t end = converted.records.find('\n', from) + 1;
    const std::string record = converted.records.substr(from, end - from);
    // S1, S2 and S3 records carry data. Any other record goes to before until the first data
    // record is seen, and to after from then on.
    const bool data = record[1] >= '1' && record[1] <= '3';
    (data ? records.emplace_back() : records.empty() ? before : after) += record;
    from = end;
  }
  // With fewer records the orders below would hardly differ from each other.
  ASSERT_GT(records.size(), 4u);
  const std::string expected = ListingOf(converted.records, kOthers);
  ASSERT_EQ(expected,
            "10 PRINT \"Hello, world\"\r\n20 A=A+1\r\n30 IF A<10 THEN 20\r\n40 GOTO 10\r\n");
  // index must give each place from 0 to n - 1 once, or a record would be lost or doubled.
  const auto orderOf = [&](auto&& index) {
    std::string text = before;
    for (std::size_t i = 0; i < records.size(); ++i) text += records[index(i)];
    return text + after;
  };
  const std::size_t n = records.size();
  // Backwards, from both ends inwards, and rotated by half. For 5 records that is 4 3 2 1 0, then
  // 0 4 1 3 2, then 2 3 4 0 1.
  for (const std::string& text :
       {orderOf([&](std::size_t i) { return n - 1 - i; }),
        orderOf([&](std::size_t i) { return i % 2 == 0 ? i / 2 : n - 1 - i / 2; }),
        orderOf([&](std::size_t i) { return (i + n / 2) % n; })}) {
    EXPECT_EQ(ListingOf(text, kOthers), expected) << text;
  }
}

// Random programs under both profiles, at addresses that cross 0x10000 too:
// each lists as the lines it was written as, and converts back unchanged.
TEST(RoundTrip, GeneratedPrograms) {
  struct Setting {
    CpuProfile profile;
    std::vector<std::string> addresses;
  };
  // $FFF0 leaves 16 bytes below 0x10000, so all but the smallest programs cross it.
  const Setting settings[] = {
      {kH8, {"$4000", "0", "1234", "$A000"}},
      {kOthers, {"$10000", "$FFF0", "65000", "0", "$ABCDE", "$FFE000"}},
  };
  for (const Setting& setting : settings) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
      const testing::GeneratedProgram program =
          testing::ProgramGenerator(seed, setting.profile).Generate(40);
      // The seed picks both program and address, so the seed and profile are enough to repeat a
      // failure.
      const std::string& address = setting.addresses[seed % setting.addresses.size()];
      const std::vector<std::string_view> lines(program.lines.begin(), program.lines.end());
      const ConversionResult first = Convert(setting.profile, address, lines);
      ASSERT_EQ(first.outcome, kOutcomeDone) << "seed " << seed;

      const SRecordFile file = ReadSRecords(first.records);
      const auto start = static_cast<std::uint32_t>(testing::AddressOf(address));
      ASSERT_EQ(file.image.LowestAddress(), start);
      // The expected records come from the generator's own account of trimming, cutting and
      // comments, so an error shared by conversion and listing still shows here.
      EXPECT_EQ(LinesOf(file.image, setting.profile, start), program.records) << "seed " << seed;
      EXPECT_EQ(Reconvert(ListingText(file.image, setting.profile, start), setting.profile,
                          address),
                first.records)
          << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace tobrin
