#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "codec/text_codec.h"
#include "engine/output_stream.h"

namespace tobrin::cli {

// Writes the program text an S-record file carries; notes and errors go to
// err, one line each. Returns kExitDone or kExitError.
int RunListCommand(const ListOptions& options, std::ostream& err);

// Shift_JIS bytes written on to sink as UTF-8 or UTF-16 as they come, for
// list --encoding utf-8 or utf-16 (little-endian, behind a byte order mark,
// as Notepad writes it, so that convert knows it). Bytes that are no
// Shift_JIS become private-use characters that convert reads back as the
// same bytes. What is written is decoded up to its last line end, which is
// never part of a double-byte character, so a character cut between writes
// is decoded whole with the next.
class UnicodeSink : public ByteSink {
 public:
  // encoding: codec::TextEncoding::Utf8 or Utf16Le.
  UnicodeSink(ByteSink& sink, codec::TextEncoding encoding);

  bool Write(std::string_view bytes) override;
  // Writes what is held after the last line end. Throws OutputFailed.
  void Finish();

 private:
  bool Put(std::string_view bytes);

  ByteSink& sink_;
  codec::TextEncoding encoding_;
  bool marked_ = false;   // the byte order mark written
  std::string held_;      // bytes after the last line end written
  std::u16string units_;  // room for a line's characters, kept from line to line
  std::string encoded_;   // a block's text as written, kept from block to block (UTF-8: its size is room)

  // Put, as UTF-8, where ASCII passes as it is (AsciiIsItself).
  bool PutUtf8(std::string_view bytes);
  // Learns what the codec reads from the bytes first and second.
  void Learn(unsigned first, unsigned second);

  // What the codec reads from a byte of 0x80 or more and the byte behind it,
  // learnt the first time they are met: then a character costs a lookup.
  struct KnownCharacter {
    std::uint8_t taken;  // 0: not met yet; else 1 or 2 (a double-byte character)
    std::uint8_t size;   // of utf8
    char utf8[4];
  };
  struct FreeKnown {
    void operator()(KnownCharacter* known) const { std::free(known); }
  };
  std::unique_ptr<KnownCharacter[], FreeKnown> known_;  // by first byte - 0x80, then second
};

}  // namespace tobrin::cli
