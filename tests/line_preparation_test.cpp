#include "engine/convert/line_preparation.h"

#include <gtest/gtest.h>

#include "engine_support.h"

#include <string>

namespace tobrin {
namespace {

std::string Prepared(std::string_view line) {
  PreparedLineBuffer buffer;
  return std::string(NormalizeLine(line, buffer));
}

struct PreparationCase {
  std::string input;
  std::string expected;
};

void PrintTo(const PreparationCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.input) << '"'; }


class NormalizeLineTest : public ::testing::TestWithParam<PreparationCase> {};

TEST_P(NormalizeLineTest, RaisesLettersOutsideStringsAndCutsComments) {
  EXPECT_EQ(Prepared(GetParam().input), GetParam().expected);
}

// Shift_JIS bytes of the katakana used below.
const std::string kTe = "\x83\x65", kSu = "\x83\x58", kTo = "\x83\x67";
const std::string kHalfWidth = "\xB1\xB2\xB3";  // ｱｲｳ

INSTANTIATE_TEST_SUITE_P(
    TrimmedLines, NormalizeLineTest,
    ::testing::Values(
        PreparationCase{"10 print \"Hello\" 'greeting", "10 PRINT \"Hello\" "},
        PreparationCase{"20 goto 10", "20 GOTO 10"}, PreparationCase{"'comment line", ""},
        PreparationCase{"10 a$=\"x\":b=1 'note", "10 A$=\"x\":B=1 "},
        PreparationCase{"10 PRINT \"A'B\"", "10 PRINT \"A'B\""},
        // An apostrophe in a string is passed over; letters after it are raised
        // and a later apostrophe still opens a comment.
        PreparationCase{"10 print \"x'y\" + z", "10 PRINT \"x'y\" + Z"},
        PreparationCase{"10 a$=\"it's\":b=1 'note", "10 A$=\"it's\":B=1 "},
        PreparationCase{"10 print \"abc, with no closing quote",
                        "10 PRINT \"abc, with no closing quote"},
        PreparationCase{"10 rem it's here", "10 REM IT"},
        PreparationCase{"10 'only a comment", "10 "},
        PreparationCase{"10 print \"x\" + y$ + \"z\"", "10 PRINT \"x\" + Y$ + \"z\""},
        PreparationCase{"10 PRINT \"a\"\"b\" c", "10 PRINT \"a\"\"b\" C"},
        PreparationCase{"10 " + kHalfWidth + " abc", "10 " + kHalfWidth + " ABC"},
        // A double-byte character keeps its trail byte, even one that looks
        // like a small letter (テ is 83 65, "e"), outside strings too.
        PreparationCase{kTe + kSu + kTo, kTe + kSu + kTo},
        PreparationCase{"10 rem " + kTe + kSu + kTo, "10 REM " + kTe + kSu + kTo},
        PreparationCase{"a" + kTe + "b" + kTo + "c", "A" + kTe + "B" + kTo + "C"},
        // A lead byte without a trail byte stands alone: the next byte is
        // scanned as usual.
        PreparationCase{"10 \x83\"abc\" d", "10 \x83\"abc\" D"},
        PreparationCase{"10 \x83 a", "10 \x83 A"},
        PreparationCase{"10 \x83\x7f" "a", "10 \x83\x7f" "A"},
        PreparationCase{"10 \x83'" + kTe, "10 \x83"},
        PreparationCase{"10 \xE0\x61\xFC\xFCz", "10 \xE0\x61\xFC\xFCZ"},
        PreparationCase{"10 print \"" + kTe + kSu + kTo + "\"",
                        "10 PRINT \"" + kTe + kSu + kTo + "\""},
        PreparationCase{"a{z}`~\x7f\xff", "A{Z}`~\x7f\xff"}));

// The cut never splits a double-byte character: one that begins at the
// 255th byte is left out whole.
TEST(NormalizeLineLimit, ADoubleByteCharacterAtTheCutIsLeftOut) {
  EXPECT_EQ(Prepared(std::string(254, 'a') + kTe), std::string(254, 'A'));
  EXPECT_EQ(Prepared(std::string(253, 'a') + kTe + "b"), std::string(253, 'A') + kTe);
}

struct LimitCase {
  std::string name;
  std::string line;
  std::size_t limit;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class PreparedLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PreparedLimitTest, CutsAt255Or254) {
  EXPECT_EQ(PreparedLimit(GetParam().line), GetParam().limit);
  EXPECT_EQ(Prepared(GetParam().line).size(), GetParam().limit) << "NormalizeLine reads as far";
}

const std::string k253 = std::string(253, 'a');

INSTANTIATE_TEST_SUITE_P(
    Lines, PreparedLimitTest,
    ::testing::Values(
        LimitCase{"Short", "abc", 3}, LimitCase{"Exactly255", std::string(255, 'a'), 255},
        // A lead byte as the 255th of exactly 255 has nothing beyond the cut.
        LimitCase{"LeadByteLastOf255", std::string(254, 'a') + "\x83", 255},
        LimitCase{"Ascii", std::string(300, 'a'), 255},
        LimitCase{"CharacterAcrossTheCut", std::string(254, 'a') + kTe + "x", 254},
        LimitCase{"CharacterEndsAtTheCut", k253 + kTe + "x", 255},
        // 83 83 is one character: the 83 at 254 is its trail byte, not a lead.
        LimitCase{"TrailByteInTheLeadRange", k253 + "\x83\x83\x65", 255},
        LimitCase{"EveryByteAPair", "1" + std::string(300, '\x83'), 255},
        LimitCase{"PairsFromTheSecondByte", std::string(302, '\x83'), 254},
        // A lead byte without a trail byte stands alone.
        LimitCase{"LeadWithoutTrail", std::string(254, 'a') + "\x83\x20", 255},
        LimitCase{"HalfWidthKatakanaIsSingle", std::string(254, '\xB1') + kTe, 254},
        LimitCase{"OtherLeadRange", std::string(254, 'a') + "\xFC\xFC", 254}),
    [](const auto& info) { return info.param.name; });

TEST(NormalizeLineLimit, KeepsAtMostTheFirst255Characters) {
  const std::string exact(255, 'x');
  EXPECT_EQ(Prepared(exact), std::string(255, 'X'));
  for (std::size_t length : {256u, 257u, 258u, 4096u}) {
    std::string line(length, 'x');
    line.back() = '\'';  // a comment past the limit changes nothing
    EXPECT_EQ(Prepared(line), std::string(255, 'X')) << length;
  }
  // A quote past the limit does not protect what lies before it.
  EXPECT_EQ(Prepared(std::string(300, 'a') + "\"b\""), std::string(255, 'A'));
  // An apostrophe within the limit cuts further.
  EXPECT_EQ(Prepared("10 a'" + std::string(400, 'b')), "10 A");
}

struct TrimCase {
  std::string input;
  std::string expected;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.input) << '"'; }


class TrimLineTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimLineTest, DropsCodes0To32AtBothEnds) {
  EXPECT_EQ(basic::TrimLine(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TrimLineTest,
    ::testing::Values(TrimCase{"\t20 goto 10\x1a", "20 goto 10"}, TrimCase{" \t \t ", ""},
                      TrimCase{"10 a\t \t", "10 a"}, TrimCase{"", ""},
                      TrimCase{"\x81\x40" "10 A", "\x81\x40" "10 A"},
                      TrimCase{"\x7f" " 10 \x7f", "\x7f" " 10 \x7f"},
                      TrimCase{std::string("\0 10 A \0", 8), "10 A"},
                      TrimCase{"\x01\x1f 10  A\x0b\x0c", "10  A"},
                      TrimCase{"\xff\xa0", "\xff\xa0"}));

}  // namespace
}  // namespace tobrin
