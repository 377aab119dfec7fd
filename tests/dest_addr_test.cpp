/*
 * Checks how the text of a start address becomes a 32-bit number, and when a decimal reading
 * deserves a warning. A parameterized suite feeds each text to ReadDestAddr and compares the
 * result, where a refused text gives an empty optional and not 0. A separate table compares the
 * full text of WarningForDecimalAddress, so any change to its wording has to be made here too.
 */
#include "engine/convert/dest_addr.h"

#include <gtest/gtest.h>

#include "engine_support.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tobrin {
namespace {

// The text is a std::string and not a C string, so a case can hold a NUL byte in its middle.
struct AddressCase {
  std::string text;
  std::optional<std::int32_t> expected;  // nothing: the front ends refuse the text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase. Inside tobrin, plain testing means tobrin::testing, which is why GoogleTest's own
// names are written with a leading ::.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.text) << '"'; }

class ReadDestAddrTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ReadDestAddrTest, ReadsTheFieldAsTyped) {
  EXPECT_EQ(ReadDestAddr(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Hexadecimal digits fill 32 bits in two's complement, so $FFFFFFFF is -1 and $80000000 is
// INT32_MIN, while decimal stops at 2147483647 on either side of zero and -2147483648 is refused.
// Leading zeros don't count towards the length: $000000004000 is still 0x4000. The last case gives
// its length of 4, since without it the string would end at the NUL and read as 12; its literal is
// split so that \0 and 3 don't join into one octal escape.
INSTANTIATE_TEST_SUITE_P(
    AddressTexts, ReadDestAddrTest,
    ::testing::Values(
        AddressCase{"$4000", 0x4000}, AddressCase{"$10000", 0x10000},
        AddressCase{"$ffff", 0xFFFF}, AddressCase{"$FfFf", 0xFFFF},
        AddressCase{"16384", 0x4000}, AddressCase{"65536", 0x10000}, AddressCase{"+100", 100},
        AddressCase{"+0", 0}, AddressCase{"-1", -1}, AddressCase{"  -1", -1},
        AddressCase{"$FFFFFFFF", -1}, AddressCase{"$80000000", INT32_MIN},
        AddressCase{"2147483647", 2147483647}, AddressCase{"-2147483647", -2147483647},
        AddressCase{"   $4000", 0x4000}, AddressCase{"$000000004000", 0x4000},
        AddressCase{"0016384", 0x4000}, AddressCase{"   -5", -5},
        // "0x" and "0X" as "$"; blanks after the number as before it.
        AddressCase{"0x4000", 0x4000}, AddressCase{"0X4000", 0x4000},
        AddressCase{"0xffff", 0xFFFF}, AddressCase{"0x0", 0},
        AddressCase{"0xFFFFFFFF", -1}, AddressCase{"0x80000000", INT32_MIN},
        AddressCase{"0x000000004000", 0x4000}, AddressCase{"0", 0}, AddressCase{"00", 0},
        AddressCase{"$4000 ", 0x4000}, AddressCase{"  0x4000   ", 0x4000},
        AddressCase{"16384 ", 0x4000}, AddressCase{" -1 ", -1},
        // Everything else is no number.
        AddressCase{"\t$4000", std::nullopt}, AddressCase{"$4000\t", std::nullopt},
        AddressCase{"0x4000\n", std::nullopt}, AddressCase{"0x", std::nullopt},
        AddressCase{"0x ", std::nullopt}, AddressCase{"0x 4000", std::nullopt},
        AddressCase{"-0x10", std::nullopt}, AddressCase{"+0x10", std::nullopt},
        AddressCase{"0x-1", std::nullopt}, AddressCase{"0x100000000", std::nullopt},
        AddressCase{"$0x4000", std::nullopt}, AddressCase{"0x$4000", std::nullopt},
        AddressCase{"0xx4000", std::nullopt}, AddressCase{"00x4000", std::nullopt},
        AddressCase{"0h4000", std::nullopt}, AddressCase{"$40 00", std::nullopt},
        AddressCase{"", std::nullopt}, AddressCase{"   ", std::nullopt},
        AddressCase{"zz", std::nullopt},
        AddressCase{"$4O00", std::nullopt}, AddressCase{"4000h", std::nullopt},
        AddressCase{"-$10", std::nullopt}, AddressCase{"- 5", std::nullopt},
        AddressCase{"$", std::nullopt}, AddressCase{"+", std::nullopt},
        AddressCase{"-", std::nullopt}, AddressCase{"$100000000", std::nullopt},
        AddressCase{"2147483648", std::nullopt}, AddressCase{"-2147483648", std::nullopt},
        AddressCase{"99999999999999999999999", std::nullopt}, AddressCase{"$4g00", std::nullopt},
        AddressCase{"$$4000", std::nullopt}, AddressCase{"+-1", std::nullopt},
        AddressCase{"$-1", std::nullopt}, AddressCase{"１６３８４", std::nullopt},
        AddressCase{std::string("12\0" "3", 4), std::nullopt}));

// Digits alone that read as a round hexadecimal address, where the decimal
// number is not round: most likely hexadecimal without its "$".
TEST(WarningForDecimalAddress, NamesBothReadingsOfDigitsThatLookHexadecimal) {
  // 4000 warns because 0x4000 is round while decimal 4000 is 0x0FA0. 4096 doesn't: it is 0x1000 in
  // decimal, and 0x4096 isn't round. 1000000000 fits as decimal, but as hexadecimal its ten digits
  // exceed 32 bits.
  const struct {
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"4000", "address 4000 is read as decimal ($0FA0); write $4000 or 0x4000 for hexadecimal"},
      {"10000",
       "address 10000 is read as decimal ($2710); write $10000 or 0x10000 for hexadecimal"},
      {" 8000 ", "address 8000 is read as decimal ($1F40); write $8000 or 0x8000 for hexadecimal"},
      {"100", "address 100 is read as decimal ($0064); write $0100 or 0x0100 for hexadecimal"},
      // The decimal number is round too, or the hexadecimal one is not.
      {"16384", std::nullopt}, {"0", std::nullopt}, {"65536", std::nullopt},
      {"256", std::nullopt}, {"4096", std::nullopt}, {"4001", std::nullopt},
      // Written as hexadecimal, signed, or beyond what either reading takes.
      {"$4000", std::nullopt}, {"0x4000", std::nullopt}, {"+4000", std::nullopt},
      {"-4000", std::nullopt}, {"4000h", std::nullopt}, {"", std::nullopt},
      {"1000000000", std::nullopt}, {"99999999999", std::nullopt},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing text.
  for (const auto& c : cases) EXPECT_EQ(WarningForDecimalAddress(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tobrin
