#pragma once

// Random but seeded programs in the shapes people write, each with the line
// records its image must hold.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/cpu_profile.h"
#include "engine/list/program_listing.h"

namespace tobrin::testing {

struct GeneratedProgram {
  std::vector<std::string> lines;      // the program text's lines
  std::vector<ListedLine> records;     // number and stored text of every line that converts
};

class ProgramGenerator {
 public:
  ProgramGenerator(std::uint32_t seed, CpuProfile profile) : random_(seed), profile_(profile) {}

  GeneratedProgram Generate(int lineCount) {
    GeneratedProgram program;
    std::uint64_t number = Chance(4) ? 0 : Pick(1000);
    for (int i = 0; i < lineCount; ++i) {
      if (Chance(8)) program.lines.push_back(LineWithoutRecord());
      if (number > LargestNumber()) break;
      AddNumberedLine(static_cast<std::uint32_t>(number), program);
      number += Chance(10) && profile_ == CpuProfile::Others ? Pick(50000000) + 1 : Pick(100) + 1;
    }
    return program;
  }

 private:
  // A line as written beside the form its characters are stored in: the
  // same length, letters raised outside strings and tabs stored as blanks;
  // and where its double-byte characters begin, which a cut must not split.
  struct Text {
    std::string written;
    std::string stored;
    std::vector<std::size_t> doubleByteStarts;
    void Add(const std::string& w, const std::string& s) {
      written += w;
      stored += s;
    }
    void Add(const std::string& same) { Add(same, same); }
    void AddDoubleByte(const std::string& character) {
      doubleByteStarts.push_back(written.size());
      Add(character);
    }
    void Add(const Text& text) {
      for (const std::size_t start : text.doubleByteStarts) {
        doubleByteStarts.push_back(written.size() + start);
      }
      Add(text.written, text.stored);
    }
    bool DoubleByteAt(std::size_t i) const {
      return std::find(doubleByteStarts.begin(), doubleByteStarts.end(), i) !=
             doubleByteStarts.end();
    }
  };

  std::uint64_t LargestNumber() const {
    return profile_ == CpuProfile::H8_3664 ? 65534 : 2147483647;
  }

  std::size_t Pick(std::size_t n) { return random_() % n; }
  bool Chance(std::size_t oneIn) { return Pick(oneIn) == 0; }
  template <typename T>
  const T& OneOf(const std::vector<T>& items) { return items[Pick(items.size())]; }

  std::string LineWithoutRecord() {
    return OneOf<std::string>({"", "   ", "' a comment line", "rem no number", "40",
                               "50   'only a comment", "\t"});
  }

  // Something that may stand first in a text: never a blank or control character.
  void AddToken(Text& text) {
    switch (Pick(5)) {
      case 0: {
        const std::string word = OneOf<std::string>(
            {"PRINT", "GOTO", "FOR", "NEXT", "IF", "THEN", "A$", "X1", "LEFT$(", "REM", "END"});
        std::string lower = word;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text.Add(Chance(2) ? lower : word, word);
        break;
      }
      case 1: text.Add(std::to_string(Pick(100000))); break;
      case 2: AddString(text, true); break;
      // Half-width katakana, and full-width characters whose bytes are no small letters.
      case 3: text.Add(std::string(1, static_cast<char>(0xA1 + Pick(0xDF - 0xA1 + 1)))); break;
      default:
        text.AddDoubleByte(
            OneOf<std::string>({"\x82\xA0", "\x93\xFA", "\x96\x7B", "\x83\x41", "\x81\x40"}));
    }
  }

  void AddBetween(Text& text) {
    switch (Pick(4)) {
      case 0: text.Add(" "); break;
      case 1: text.Add("\t", " "); break;
      case 2: text.Add(OneOf<std::string>({"=", "+", ":", ";", ",", "(", ")", "<>", "*"})); break;
      default: text.Add(OneOf<std::string>({"\x01", "\x1f", "\x7f", "  "}));
    }
  }

  // Any character a string may hold: small letters, apostrophes, tabs,
  // blanks, control characters, Shift_JIS with bytes in the small letters.
  void AddStringCharacter(Text& text) {
    switch (Pick(6)) {
      case 0: text.Add(" "); break;
      case 1: text.Add("\t", " "); break;
      case 2: text.AddDoubleByte(OneOf<std::string>({"\x83\x65", "\x83\x58", "\x83\x67", "\x88\x9F"})); break;
      case 3: text.Add(OneOf<std::string>({"'", "\x02", "\xB1", "\\"})); break;
      default: {
        char c = static_cast<char>(' ' + 1 + Pick(94));
        if (c == '"') c = 'q';
        text.Add(std::string(1, c));
      }
    }
  }

  void AddString(Text& text, bool closed, std::size_t length = 0) {
    text.Add("\"");
    if (length == 0) length = Pick(12);
    for (std::size_t i = 0; i < length; ++i) AddStringCharacter(text);
    if (closed) text.Add("\"");
  }

  void AddNumberedLine(std::uint32_t number, GeneratedProgram& program) {
    Text body;
    AddToken(body);
    const bool long_ = Chance(5);
    const std::size_t length = long_ ? 200 + Pick(80) : Pick(60);
    while (body.written.size() < length) {
      AddBetween(body);
      AddToken(body);
    }

    std::string prefix = std::string(Chance(4) ? Pick(3) : 0, '0') + std::to_string(number);
    const bool startsWithDigit = body.written[0] >= '0' && body.written[0] <= '9';
    prefix += OneOf<std::string>({" ", " ", "\t", "  \t "});
    if (!startsWithDigit && Chance(4)) prefix.resize(prefix.find_first_of(" \t"));

    Text line;
    line.Add(prefix);
    line.Add(body);
    std::size_t commentAt = std::string::npos;
    switch (Pick(4)) {
      case 0:
        if (Chance(2)) line.Add(" ");
        commentAt = line.written.size();
        line.Add("'" + std::string(Pick(10), 'c') + "\"x'");
        break;
      case 1: AddString(line, false, long_ ? 40 + Pick(60) : Pick(12)); break;
      default: break;
    }
    line.Add(OneOf<std::string>({"", "", "  ", "\t"}));  // trimmed away

    // Conversion trims the line's end, reads 255 bytes (254 where a
    // double-byte character would straddle the cut) and stops at a comment.
    std::size_t end = line.written.size();
    while (end > 0 && static_cast<unsigned char>(line.written[end - 1]) <= 32) --end;
    const std::size_t limit = end > 255 && line.DoubleByteAt(254) ? 254 : 255;
    end = std::min({end, limit, commentAt});

    program.lines.push_back(OneOf<std::string>({"", "", " ", "\t"}) + line.written);
    if (end > prefix.size()) {
      program.records.push_back({number, line.stored.substr(prefix.size(), end - prefix.size())});
    }
  }

  std::mt19937 random_;
  CpuProfile profile_;
};

}  // namespace tobrin::testing
