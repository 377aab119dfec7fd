#include "engine/text/byte_search.h"

#include <gtest/gtest.h>

#include <string>

namespace tobrin {
namespace {

// Both searches test sixteen or eight bytes at a time, then the text's last
// bytes: the byte sought is put at every place of texts around those widths,
// and where a text holds two, the first is found.
TEST(ByteSearchTest, FindsTheFirstSoughtByteAtEveryPlace) {
  for (const std::size_t size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 47u}) {
    for (std::size_t at = 0; at < size; ++at) {
      for (const char sought : {'\n', '\r'}) {
        std::string text(size, 'a');
        text[at] = sought;
        EXPECT_EQ(FindEither(text, 0, '\n', '\r'), at) << size << " " << at;
        EXPECT_EQ(FindEither(text, at + 1, '\n', '\r'), size) << size << " " << at;
        if (at + 1 < size) text[size - 1] = '\r';
        EXPECT_EQ(FindEither(text, 0, '\n', '\r'), at) << size << " " << at;
      }
      // A NUL, the first byte beyond ASCII, and bytes of Shift_JIS and UTF-8
      // (whose high bit is also a negative char).
      for (const char sought : {'\0', '\x80', '\xB6', '\xE3', '\xFF'}) {
        std::string text(size, '\x7F');
        text[at] = sought;
        EXPECT_EQ(FindNulOrBeyondAscii(text, 0), at) << size << " " << at;
        EXPECT_EQ(FindNulOrBeyondAscii(text, at + 1), size) << size << " " << at;
        text[size - 1] = '\x81';
        EXPECT_EQ(FindNulOrBeyondAscii(text, 0), at) << size << " " << at;
      }
    }
  }
  EXPECT_EQ(FindEither("", 0, '\n', '\r'), 0u);
  EXPECT_EQ(FindNulOrBeyondAscii("", 0), 0u);
}

}  // namespace
}  // namespace tobrin
