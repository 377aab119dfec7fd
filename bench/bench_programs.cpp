/*
 * Builds numbered program texts from a pseudo-random generator seeded by the line kind, so a
 * repeated call gives the same text. MakeProgram numbers the lines in tens, takes each line's text
 * from LineText, and stops at the first line that would pass a budget. One Random goes by
 * reference through all the helpers, so adding, dropping or moving a draw changes everything
 * generated after it.
 */
#include "bench_programs.h"

#include <cstdint>

namespace tobrin::bench {

namespace {

// A small fixed generator: the same numbers on every machine and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // A number from 0 to bound - 1.
  std::uint32_t Below(std::uint32_t bound) {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on.
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    // The low bits of such a generator repeat quickly, so only the top 31 are used. bound must not
    // be 0.
    return static_cast<std::uint32_t>((state_ >> 33) % bound);
  }

 private:
  std::uint64_t state_;
};

// A few Shift_JIS characters: kana, kanji, full-width signs and half-width kana.
constexpr std::string_view kJapanese[] = {
    "\x82\xb1", "\x82\xf1", "\x82\xc9", "\x82\xbf", "\x82\xcd", "\x90\xa2", "\x8a\x45",
    "\x95\x5c", "\x83\x5c", "\x81\x40", "\x83\x65", "\x83\x58", "\x83\x67", "\xb6",
    "\xc5", "\xc3\xde",
};

constexpr std::string_view kStatements[] = {
    "a=a+1", "PRINT X", "GOTO 100", "next i", "B=B*2", "gosub 2000", "IF A>9 THEN 30",
    "FOR I=1 TO 10", "poke &HF000,0", "RETURN", "c$=\"ok\"", "PRINT A;B;C",
};

// characters counts picks from the table, not bytes: a pick adds one or two bytes, so 4 picks give
// 4 to 8.
std::string Japanese(Random& random, std::size_t characters) {
  std::string text;
  for (std::size_t i = 0; i < characters; ++i) {
    text += kJapanese[random.Below(std::size(kJapanese))];
  }
  return text;
}

// length is a minimum. There is at least one statement, even for 0, and the last one added may run
// past it.
std::string Statements(Random& random, std::size_t length) {
  std::string text = std::string(kStatements[random.Below(std::size(kStatements))]);
  while (text.size() < length) {
    text += random.Below(8) == 0 ? "\t: " : ":";
    text += kStatements[random.Below(std::size(kStatements))];
  }
  return text;
}

// The text after a line's number.
std::string LineText(LineKind kind, Random& random) {
  switch (kind) {
    case LineKind::Short:
      // The first statement is already longer than 1, so a short line holds exactly one.
      return Statements(random, 1);
    case LineKind::Long:
      // This comes to at least 7 + 20 + 2 + 120 = 149 bytes and can pass 255, where MakeProgram
      // cuts it.
      return "print \"" + std::string(20 + random.Below(60), 'x') + "\":" +
             Statements(random, 120 + random.Below(100));
    case LineKind::Japanese:
      return "PRINT \"" + Japanese(random, 4 + random.Below(20)) + "\":" +
             Statements(random, random.Below(30)) + " '" + Japanese(random, random.Below(12));
    case LineKind::RealLength: {
      const std::uint32_t roll = random.Below(100);
      // Of 100 rolls, 8 give 6 to 9 characters, 87 give 10 to 40 and 5 give 41 to 120.
      const std::size_t length = roll < 8    ? 6 + random.Below(4)
                                 : roll < 95 ? 10 + random.Below(31)
                                             : 41 + random.Below(80);
      // Less the number and its blank, six characters or so.
      const std::size_t body = length > 8 ? length - 6 : 2;
      const std::uint32_t form = random.Below(100);
      if (form < 8) return "REM " + Japanese(random, 1 + body / 4);
      // PRINT, its blank and the quotes take 8 bytes and a pick at most 2: a length of 30 leaves a
      // body of 24, so 8 picks fill at most 16 + 8 = 24. The test on body keeps the unsigned
      // subtraction from wrapping.
      if (form < 25) return "PRINT \"" + Japanese(random, body > 10 ? (body - 8) / 2 : 1) + "\"";
      std::string text = Statements(random, body > 6 ? body - 6 : 0);
      if (random.Below(100) < 15) text += " '" + Japanese(random, 1 + random.Below(5));
      return text;
    }
  }
  return {};
}

}  // namespace

std::string_view KindName(LineKind kind) {
  switch (kind) {
    case LineKind::Short:
      return "short";
    case LineKind::Long:
      return "long";
    case LineKind::Japanese:
      return "japanese";
    case LineKind::RealLength:
      return "real";
  }
  return {};
}

std::size_t ImageBytesFor(CpuProfile profile) {
  // All the memory the CPU has above its default address, else 4 MiB.
  const CpuTraits& cpu = TraitsOf(profile);
  return cpu.limitIsMemoryEnd ? cpu.addressLimit - static_cast<std::uint32_t>(cpu.defaultAddress)
                              : 4 * 1024 * 1024;
}

std::string MakeProgram(LineKind kind, std::size_t imageBytes, CpuProfile profile,
                        std::size_t textBytes) {
  // The budgets play no part in the seed, so for one kind and profile a larger budget only adds
  // lines at the end.
  Random random(static_cast<std::uint64_t>(kind) + 1);
  const std::size_t numberBytes = TraitsOf(profile).numberBytes;
  // The cap keeps number += 10 from wrapping, which would let the loop start over at small
  // numbers.
  const std::uint32_t largestNumber = std::min<std::uint32_t>(TraitsOf(profile).largestLineNumber, 2000000000);
  // The end record's 4 or 6 bytes.
  std::size_t image = numberBytes + 2;
  std::string program;
  for (std::uint32_t number = 10; number <= largestNumber; number += 10) {
    std::string line = std::to_string(number) + " " + LineText(kind, random);
    // The 255 include the number and its blank. Only Long lines get this far, and they are plain
    // ASCII, so no two-byte character is split.
    if (line.size() > 255) line.resize(255);
    // No more than the line's own bytes, a length byte and two NULs are stored.
    const std::size_t lineImage = numberBytes + 1 + line.size() + 2;
    // With 2 number bytes, "10 B=B*2" counts 2 + 1 + 8 + 2 = 13 image bytes. The text side allows
    // for CR LF even where LF alone follows.
    if (image + lineImage > imageBytes || program.size() + line.size() + 2 > textBytes) break;
    image += lineImage;
    program += line;
    // The draw happens only for RealLength, so the other kinds' sequences are not moved by it.
    program += kind == LineKind::RealLength && random.Below(10) < 3 ? "\n" : "\r\n";
  }
  return program;
}

std::string MakeProgramText(LineKind kind, std::size_t textBytes) {
  return MakeProgram(kind, SIZE_MAX, CpuProfile::Others, textBytes);
}

}  // namespace tobrin::bench
