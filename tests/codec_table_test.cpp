// The codec's table back end, which the programs stand on, against ICU:
// every one- and two-byte sequence, every character both ways, the UTF-8
// coder on every short sequence, and random texts, the escapes for invalid
// bytes included. And the checked-in tables are what the generator writes
// from ICU now, so they cannot drift.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codec/backend.h"
#include "codec/text_codec.h"
#include "temp_dir.h"

namespace tobrin::codec {
namespace {

// The codec's rules over each back end's mapping.
const Cp932Tables& TableCodec() {
  static const Cp932Tables tables(table_backend::ReadCp932());
  return tables;
}

const Cp932Tables& IcuCodec() {
  static const Cp932Tables tables(icu_backend::ReadCp932());
  return tables;
}

std::u16string Decode(const Cp932Tables& codec, std::string_view bytes) {
  std::u16string text(bytes.size() * 2, u'\0');
  text.resize(codec.Decode(bytes, text.data()));
  return text;
}

std::u16string TableDecode(std::string_view bytes) { return Decode(TableCodec(), bytes); }

std::string Hex(std::string_view bytes) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  for (const char byte : bytes) out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(byte));
  return out.str();
}

std::string Hex(std::u16string_view text) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  for (const char16_t unit : text) out << " U+" << static_cast<unsigned>(unit);
  return out.str();
}

std::string Describe(const std::vector<MissingCharacters>& rows) {
  std::string text;
  for (const MissingCharacters& row : rows) text += std::to_string(row.row) + ":" + Hex(row.characters) + ";";
  return text;
}

// Disagreements between the back ends: how many, and the first few.
struct Mismatches {
  std::size_t count = 0;
  std::string first;
  void Add(const std::string& what) {
    if (count++ < 10) first += what + "\n";
  }
};

// The same texts from the table back end as from ICU.
void CompareDecoding(std::string_view bytes, Mismatches& mismatches) {
  const std::u16string table = TableDecode(bytes);
  const std::u16string icu = Decode(IcuCodec(), bytes);
  if (table != icu) mismatches.Add("decoding" + Hex(bytes) + ":" + Hex(table) + " not" + Hex(icu));
}

void CompareEncoding(std::u16string_view text, std::size_t firstRow, Mismatches& mismatches) {
  const std::string table = TableCodec().Encode(text);
  const std::string icu = IcuCodec().Encode(text);
  if (table != icu) mismatches.Add("encoding" + Hex(text) + ":" + Hex(table) + " not" + Hex(icu));
  const std::vector<MissingCharacters> tableMissing = TableCodec().EncodeNotingMissing(text, firstRow).missing;
  const std::vector<MissingCharacters> icuMissing = IcuCodec().EncodeNotingMissing(text, firstRow).missing;
  if (Describe(tableMissing) != Describe(icuMissing)) {
    mismatches.Add("missing in" + Hex(text) + ": " + Describe(tableMissing) + " not " +
                   Describe(icuMissing));
  }
}

std::u16string TableUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  text.resize(table_backend::Utf8ToUtf16(bytes, text.data()));
  return text;
}

std::u16string IcuUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');
  text.resize(icu_backend::Utf8ToUtf16(bytes, text.data()));
  return text;
}

void CompareUtf8Decoding(std::string_view bytes, Mismatches& mismatches) {
  const std::u16string table = TableUtf8(bytes);
  const std::u16string icu = IcuUtf8(bytes);
  if (table != icu) mismatches.Add("UTF-8" + Hex(bytes) + ":" + Hex(table) + " not" + Hex(icu));
}

// The UTF-8 of text from each back end; mismatches noted.
std::string CompareUtf8Encoding(std::u16string_view text, Mismatches& mismatches) {
  std::string table(text.size() * 3, '\0');
  table.resize(table_backend::Utf16ToUtf8(text, table.data()));
  std::string icu(text.size() * 3, '\0');
  icu.resize(icu_backend::Utf16ToUtf8(text, icu.data()));
  if (table != icu) mismatches.Add("to UTF-8" + Hex(text) + ":" + Hex(table) + " not" + Hex(icu));
  return icu;
}

// The UTF-16 of one code point: a surrogate stands alone.
std::u16string Units(char32_t character) {
  if (character < 0x10000) return std::u16string(1, static_cast<char16_t>(character));
  return {static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10)),
          static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF))};
}

// What the codec's rules are built from: the tables give ICU's mapping
// whole, the fallbacks of the twins included.
TEST(TableBackEnd, GivesIcusMapping) {
  EXPECT_TRUE(table_backend::ReadCp932() == icu_backend::ReadCp932());
}

TEST(TableBackEnd, DecodesEveryOneAndTwoByteSequenceAsIcuAndBack) {
  Mismatches mismatches;
  std::size_t lost = 0;
  for (unsigned first = 0; first < 0x100; ++first) {
    for (int second = -1; second < 0x100; ++second) {
      std::string bytes(1, static_cast<char>(first));
      if (second >= 0) bytes += static_cast<char>(second);
      CompareDecoding(bytes, mismatches);
      // Any bytes come back, the ones that are not Shift_JIS included.
      if (TableCodec().Encode(TableDecode(bytes)) != bytes && lost++ < 10) {
        ADD_FAILURE() << "not given back:" << Hex(bytes);
      }
    }
  }
  EXPECT_EQ(mismatches.count, 0u) << mismatches.first;
  // The mapped characters are there at all: not escapes alone on both sides.
  EXPECT_EQ(TableDecode("\x82\xA0\x81\x60" "A\xA1"), u"\u3042\uFF5E" "A\uFF61");
}

TEST(TableBackEnd, EncodesEveryCharacterAsIcu) {
  Mismatches mismatches;
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    CompareEncoding(Units(character), 1, mismatches);
  }
  EXPECT_EQ(mismatches.count, 0u) << mismatches.first;
}

TEST(TableBackEnd, Utf8CoderAgreesWithIcuOnEveryCharacterBothWays) {
  Mismatches mismatches;
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    const std::u16string units = Units(character);
    const std::string bytes = CompareUtf8Encoding(units, mismatches);
    CompareUtf8Decoding(bytes, mismatches);
  }
  EXPECT_EQ(mismatches.count, 0u) << mismatches.first;
}

// Every way a sequence can start, be cut off or broken: all sequences of up
// to two bytes, of three that start with a lead byte, and of four that start
// with a four-byte lead, its last two bytes from those where ranges change.
TEST(TableBackEnd, Utf8CoderAgreesWithIcuOnShortSequences) {
  Mismatches mismatches;
  for (unsigned a = 0; a < 0x100; ++a) {
    CompareUtf8Decoding(std::string(1, static_cast<char>(a)), mismatches);
    for (unsigned b = 0; b < 0x100; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      CompareUtf8Decoding(two, mismatches);
      if (a < 0xC0) continue;
      for (unsigned c = 0; c < 0x100; ++c) CompareUtf8Decoding(two + static_cast<char>(c), mismatches);
    }
  }
  const unsigned edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xE0,
                            0xED, 0xF0, 0xF4, 0xF5, 0xFF};
  for (unsigned a = 0xF0; a <= 0xF7; ++a) {
    for (unsigned b = 0; b < 0x100; ++b) {
      for (const unsigned c : edges) {
        for (const unsigned d : edges) {
          const std::string four = {static_cast<char>(a), static_cast<char>(b),
                                    static_cast<char>(c), static_cast<char>(d)};
          CompareUtf8Decoding(four, mismatches);
        }
      }
    }
  }
  // Lone and swapped surrogates.
  for (const std::u16string& text :
       {std::u16string(u"\xD800"), std::u16string(u"\xDC00"), std::u16string(u"A\xDBFF"),
        std::u16string(u"\xDC00\xD800"), std::u16string(u"\xD800\xD800\xDC00")}) {
    CompareUtf8Encoding(text, mismatches);
  }
  EXPECT_EQ(mismatches.count, 0u) << mismatches.first;
}

TEST(TableBackEnd, AgreesWithIcuOnRandomTexts) {
  std::mt19937 random(932);
  const auto pick = [&](unsigned low, unsigned high) {
    return std::uniform_int_distribution<unsigned>(low, high)(random);
  };
  Mismatches mismatches;

  // Bytes, with lead bytes often, so that pairs and lone lead bytes meet.
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    for (unsigned n = pick(0, 40); n > 0; --n) {
      switch (pick(0, 4)) {
        case 0: bytes += static_cast<char>(pick(0x81, 0x9F)); break;
        case 1: bytes += static_cast<char>(pick(0xE0, 0xFC)); break;
        case 2: bytes += static_cast<char>(pick(0x40, 0xFC)); break;
        case 3: bytes += static_cast<char>(pick(0x00, 0x7F)); break;
        default: bytes += static_cast<char>(pick(0x00, 0xFF)); break;
      }
    }
    CompareDecoding(bytes, mismatches);
    if (TableCodec().Encode(TableDecode(bytes)) != bytes) mismatches.Add("not given back:" + Hex(bytes));
    CompareUtf8Decoding(bytes, mismatches);
  }

  // Characters: line breaks, twins, escapes, missing ones, halves of pairs.
  const std::u16string interesting = u"\r\n\u2028\u2029\u301C\u2212\u00A2\u00A3\u00AC\u2016\u2014"
                                     u"\u00A5\uFF5E\\\u00E9\u203E\u3042\u8868\uFFFD";
  for (int i = 0; i < 3000; ++i) {
    std::u16string text;
    for (unsigned n = pick(0, 40); n > 0; --n) {
      switch (pick(0, 6)) {
        case 0: text += static_cast<char16_t>(pick(0x20, 0x7E)); break;
        case 1: text += interesting[pick(0, interesting.size() - 1)]; break;
        case 2: text += static_cast<char16_t>(pick(0, 0xFFFF)); break;
        case 3: text += Units(0xF0000 + pick(0, 0xFFFF)); break;  // escapes, and look-alikes
        case 4: text += Units(pick(0x10000, 0x10FFFF)); break;
        case 5: text += static_cast<char16_t>(pick(0xD800, 0xDFFF)); break;
        default: text += static_cast<char16_t>(pick(0x3000, 0x9FFF)); break;
      }
    }
    CompareEncoding(text, pick(1, 100), mismatches);
    CompareUtf8Decoding(CompareUtf8Encoding(text, mismatches), mismatches);
  }

  // UTF-8 with pieces of sequences.
  const std::vector<std::string> parts = {"A", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80",
                                          "\xC3", "\xE3\x81", "\xF0\x9F\x98", "\x80", "\xBF",
                                          "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
                                          "\xEF\xBB\xBF", std::string(1, '\0')};
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    for (unsigned n = pick(0, 20); n > 0; --n) bytes += parts[pick(0, parts.size() - 1)];
    CompareUtf8Decoding(bytes, mismatches);
  }
  EXPECT_EQ(mismatches.count, 0u) << mismatches.first;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(GeneratedTable, IsWhatTheGeneratorWritesNow) {
  const tobrin::testing::TempDir folder;
  const std::string written = folder / "cp932_table.inc";
  const std::string command = std::string("'") + CP932_GEN_PATH + "' '" + written + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string now = ReadText(written);
  const std::string checkedIn = ReadText(TOBRIN_SOURCE_DIR "/codec/cp932_table.inc");
  ASSERT_FALSE(now.empty());
  if (now != checkedIn) {
    std::istringstream a(checkedIn), b(now);
    std::string lineA, lineB;
    int line = 1;
    while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB) ++line;
    ADD_FAILURE() << "codec/cp932_table.inc differs from what cp932_gen writes now, from line "
                  << line << ". Regenerate it (see its head) and check the difference.";
  }
}

}  // namespace
}  // namespace tobrin::codec
