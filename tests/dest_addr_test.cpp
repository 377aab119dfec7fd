#include "engine/convert/dest_addr.h"

#include <gtest/gtest.h>

#include "engine_support.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tobrin {
namespace {

struct AddressCase {
  std::string text;
  std::int32_t expected;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << testing::Escaped(c.text) << '"'; }


class ParseDestAddrTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ParseDestAddrTest, ReadsTheFieldAsTyped) {
  EXPECT_EQ(ParseDestAddr(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    AddressTexts, ParseDestAddrTest,
    ::testing::Values(
        AddressCase{"$4000", 0x4000}, AddressCase{"$10000", 0x10000},
        AddressCase{"$ffff", 0xFFFF}, AddressCase{"$FfFf", 0xFFFF},
        AddressCase{"16384", 0x4000}, AddressCase{"+100", 100}, AddressCase{"-1", -1},
        AddressCase{"$FFFFFFFF", -1}, AddressCase{"$80000000", INT32_MIN},
        AddressCase{"2147483647", 2147483647}, AddressCase{"-2147483647", -2147483647},
        AddressCase{"   $4000", 0x4000}, AddressCase{"$000000004000", 0x4000},
        AddressCase{"0016384", 0x4000}, AddressCase{"   -5", -5},
        // Everything else falls back to 0x10000, silently.
        AddressCase{"$4000 ", 0x10000}, AddressCase{"\t$4000", 0x10000},
        AddressCase{"", 0x10000}, AddressCase{"   ", 0x10000}, AddressCase{"0x4000", 0x10000},
        AddressCase{"4000h", 0x10000}, AddressCase{"-$10", 0x10000},
        AddressCase{"- 5", 0x10000}, AddressCase{"$", 0x10000}, AddressCase{"+", 0x10000},
        AddressCase{"-", 0x10000}, AddressCase{"$100000000", 0x10000},
        AddressCase{"2147483648", 0x10000}, AddressCase{"-2147483648", 0x10000},
        AddressCase{"99999999999999999999999", 0x10000}, AddressCase{"$4g00", 0x10000},
        AddressCase{"$$4000", 0x10000}, AddressCase{"+-1", 0x10000},
        AddressCase{"$-1", 0x10000}, AddressCase{std::string("12\0" "3", 4), 0x10000}));

}  // namespace
}  // namespace tobrin

namespace tobrin {
namespace {

// What the front ends refuse: exactly the texts ParseDestAddr reads as the
// fallback without their being "$10000" or "65536".
TEST(ReadDestAddrTest, SaysWhetherTheTextIsANumber) {
  for (const std::string text : {"$4000", "$10000", "65536", "  -1", "+0", "$FFFFFFFF",
                                 "2147483647", "$000000004000"}) {
    ASSERT_TRUE(ReadDestAddr(text).has_value()) << text;
    EXPECT_EQ(*ReadDestAddr(text), ParseDestAddr(text)) << text;
  }
  for (const std::string& text : std::vector<std::string>{
           "", "   ", "zz", "0x4000", "$4O00", "$4000 ", "\t$4000", "4000h", "-$10", "$",
        "$100000000", "2147483648", "-2147483648", "$$4000", "+-1", "１６３８４",
        std::string("12\0" "3", 4)}) {
    EXPECT_FALSE(ReadDestAddr(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace tobrin
