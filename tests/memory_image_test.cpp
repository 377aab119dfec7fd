#include "engine/list/memory_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "engine_support.h"

namespace tobrin {
namespace {

using testing::Bytes;

TEST(MemoryImage, HoldsOnlyTheBytesPlaced) {
  MemoryImage image;
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(image.Place(0x40FE, Bytes("01 02 03 04")));  // across a page boundary
  EXPECT_FALSE(image.Place(0x10, Bytes("AA")));
  EXPECT_FALSE(image.Empty());
  EXPECT_EQ(image.LowestAddress(), 0x10u);
  EXPECT_EQ(image.ByteAt(0x40FF), 0x02);
  EXPECT_EQ(image.ByteAt(0x4100), 0x03);
  EXPECT_FALSE(image.ByteAt(0x4102));
  EXPECT_FALSE(image.ByteAt(0x0F));
  EXPECT_FALSE(image.ByteAt(0x100000010u)) << "no wrap at 32 bits";
  EXPECT_EQ(image.CountBetween(0, 0x100000000u), 5u);
  EXPECT_EQ(image.CountBetween(0x40FF, 0x4101), 2u);
  EXPECT_EQ(image.CountBetween(0x11, 0x40FE), 0u);
}

TEST(MemoryImage, RefusesToChangeAByteAndThenPlacesNothing) {
  MemoryImage image;
  image.Place(0x4000, Bytes("01 02 03"));
  EXPECT_FALSE(image.Place(0x4001, Bytes("02 03 04"))) << "the same bytes again";
  const auto conflict = image.Place(0x3FFF, Bytes("00 01 FF 03 05"));
  ASSERT_TRUE(conflict);
  EXPECT_EQ(conflict->address, 0x4001u);
  EXPECT_FALSE(image.ByteAt(0x3FFF));
  EXPECT_EQ(image.ByteAt(0x4003), 0x04);
}

TEST(MemoryImage, LastAddressesOfTheSpace) {
  MemoryImage image;
  image.Place(0xFFFFFFFE, Bytes("01 02"));
  EXPECT_EQ(image.ByteAt(0xFFFFFFFF), 0x02);
  EXPECT_EQ(image.LowestAddress(), 0xFFFFFFFEu);
  EXPECT_EQ(image.CountBetween(0xFFFFFFFF, 0x100000000u), 1u);
}

// Records in address order, one behind the other, are kept apart from those
// in any other order; the image must not show which way a byte came in.
TEST(MemoryImage, RecordsInAnyOrderGiveTheSameImage) {
  struct Record {
    std::uint32_t address;
    std::string bytes;
  };
  // Two runs with a gap, a record across a page boundary, and a repeat.
  const std::vector<Record> records = {
      {0x10FC, Bytes("01 02 03 04")}, {0x1100, Bytes("05 06")},  {0x1102, Bytes("07")},
      {0x1200, Bytes("08 09")},       {0x1101, Bytes("06 07")}, {0x10FB, Bytes("00")},
  };
  std::map<std::uint64_t, std::uint8_t> expected;
  for (const Record& r : records) {
    for (std::size_t i = 0; i < r.bytes.size(); ++i) {
      expected[r.address + i] = static_cast<std::uint8_t>(r.bytes[i]);
    }
  }
  std::vector<std::size_t> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  do {
    MemoryImage image;
    for (std::size_t i : order) ASSERT_FALSE(image.Place(records[i].address, records[i].bytes));
    EXPECT_EQ(image.LowestAddress(), 0x10FBu);
    EXPECT_EQ(image.CountBetween(0, 0x100000000u), expected.size());
    EXPECT_EQ(image.CountBetween(0x10FE, 0x1201), 6u);
    for (std::uint64_t address = 0x10F0; address < 0x1210; ++address) {
      const auto found = expected.find(address);
      const std::optional<std::uint8_t> want =
          found == expected.end() ? std::nullopt : std::optional<std::uint8_t>(found->second);
      ASSERT_EQ(image.ByteAt(address), want) << HexAddress(address);
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// A record behind the run that meets bytes placed earlier out of order is
// checked against them, and refused as a whole when one differs.
TEST(MemoryImage, ChecksARecordBehindTheRunAgainstBytesPlacedOutOfOrder) {
  MemoryImage image;
  image.Place(0x2000, Bytes("01 02"));
  image.Place(0x2004, Bytes("05"));
  const auto conflict = image.Place(0x2002, Bytes("03 04 06 07"));
  ASSERT_TRUE(conflict);
  EXPECT_EQ(conflict->address, 0x2004u);
  EXPECT_FALSE(image.ByteAt(0x2002));
  EXPECT_FALSE(image.ByteAt(0x2005));
  EXPECT_FALSE(image.Place(0x2002, Bytes("03 04 05 07")));
  EXPECT_EQ(image.CountBetween(0x2000, 0x2006), 6u);
  EXPECT_EQ(image.ByteAt(0x2005), 0x07);
}

TEST(HexAddress, ShowsAtLeastFourDigits) {
  EXPECT_EQ(HexAddress(0), "0x0000");
  EXPECT_EQ(HexAddress(0x4012), "0x4012");
  EXPECT_EQ(HexAddress(0xABCDE), "0xABCDE");
  EXPECT_EQ(HexAddress(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_EQ(HexAddress(0x100000000u), "0x100000000");
}

}  // namespace
}  // namespace tobrin
