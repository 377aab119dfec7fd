#include "engine/list/memory_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// Thousands of records, thinly spread, back to back and overlapping, in
// orders that keep many runs waiting to be merged: the image holds each byte
// where it was placed, whatever the order, and still refuses a change.
TEST(MemoryImage, ManyRecordsInAnyOrderGiveTheSameImage) {
  const auto valueAt = [](std::uint64_t address) {
    return static_cast<char>(address * 7 + (address >> 8));
  };
  struct Record {
    std::uint32_t address;
    std::size_t size;
  };
  std::vector<Record> records;
  for (std::uint32_t i = 0; i < 6000; ++i) records.push_back({0x100000 + i * 256, 1 + i % 3});
  for (std::uint32_t i = 0; i < 3000; ++i) records.push_back({0x10 + 4 * i, 4});
  for (std::uint32_t i = 0; i < 3000; i += 3) records.push_back({0x12 + 4 * i, 4});  // repeats
  records.push_back({0xFFFFFFFD, 3});

  std::map<std::uint64_t, char> expected;
  for (const Record& r : records) {
    for (std::uint64_t a = r.address; a < r.address + std::uint64_t{r.size}; ++a) {
      expected[a] = valueAt(a);
    }
  }
  const auto bytesOf = [&](const Record& r) {
    std::string bytes;
    for (std::uint64_t a = r.address; a < r.address + std::uint64_t{r.size}; ++a) {
      bytes.push_back(valueAt(a));
    }
    return bytes;
  };

  std::vector<std::size_t> ascending(records.size());
  std::iota(ascending.begin(), ascending.end(), 0);
  std::sort(ascending.begin(), ascending.end(),
            [&](std::size_t a, std::size_t b) { return records[a].address < records[b].address; });
  std::vector<std::size_t> descending(ascending.rbegin(), ascending.rend());
  std::vector<std::size_t> interleaved;  // every other record, then the rest
  for (std::size_t i = 0; i < ascending.size(); i += 2) interleaved.push_back(ascending[i]);
  for (std::size_t i = 1; i < ascending.size(); i += 2) interleaved.push_back(ascending[i]);
  std::vector<std::size_t> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(17));

  for (const auto* order : {&ascending, &descending, &interleaved, &shuffled}) {
    SCOPED_TRACE(order == &ascending    ? "ascending"
                 : order == &descending ? "descending"
                 : order == &interleaved ? "interleaved"
                                         : "shuffled");
    MemoryImage image;
    for (std::size_t i : *order) ASSERT_FALSE(image.Place(records[i].address, bytesOf(records[i])));
    EXPECT_EQ(image.LowestAddress(), 0x10u);
    EXPECT_EQ(image.CountBetween(0, 0x100000000u), expected.size());
    EXPECT_EQ(image.CountBetween(0x100000, 0x100000 + 3 * 256), 1u + 2u + 3u);
    for (const Record& r : records) {
      for (std::uint64_t a = r.address - 1; a <= r.address + std::uint64_t{r.size}; ++a) {
        const auto found = expected.find(a);
        const std::optional<std::uint8_t> want =
            found == expected.end() ? std::nullopt
                                    : std::optional<std::uint8_t>(static_cast<std::uint8_t>(found->second));
        ASSERT_EQ(image.ByteAt(a), want) << HexAddress(a);
        // The view holds consecutive bytes from a on, as placed.
        const std::string_view run = image.RunFrom(a);
        ASSERT_EQ(run.empty(), !want) << HexAddress(a);
        for (std::size_t k = 0; k < std::min<std::size_t>(run.size(), 8); ++k) {
          const auto at = expected.find(a + k);
          ASSERT_TRUE(at != expected.end() && at->second == run[k]) << HexAddress(a + k);
        }
      }
    }
    const auto conflict = image.Place(0x100000 + 4999 * 256 - 1, std::string(3, '\0'));
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->address, 0x100000u + 4999 * 256);
    EXPECT_FALSE(image.ByteAt(0x100000 + 4999 * 256 - 1)) << "the refused record left a byte";
  }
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
