#include "engine/list/memory_image.h"

#include <gtest/gtest.h>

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

TEST(HexAddress, ShowsAtLeastFourDigits) {
  EXPECT_EQ(HexAddress(0), "0x0000");
  EXPECT_EQ(HexAddress(0x4012), "0x4012");
  EXPECT_EQ(HexAddress(0xABCDE), "0xABCDE");
  EXPECT_EQ(HexAddress(0xFFFFFFFF), "0xFFFFFFFF");
  EXPECT_EQ(HexAddress(0x100000000u), "0x100000000");
}

}  // namespace
}  // namespace tobrin
