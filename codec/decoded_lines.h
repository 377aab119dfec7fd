#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "codec/decoding_source.h"
#include "codec/text_codec.h"
#include "engine/byte_streams.h"
#include "engine/text/line_source.h"
#include "engine/text/program_text_reader.h"

namespace tobrin::codec {

// The lines of a program text for a run, read by ProgramTextReader behind
// the decoding. Each row that holds characters code page 932 lacks (written
// as "?") is told as the run converts it (TellRow): one warning a row, in row
// order among the run's own messages.
class DecodedLines final : public LineSource {
 public:
  // A text read from source through DecodingSource, in the encoding
  // DetectEncoding finds, or in encoding when one is given (Shift_JIS: the
  // bytes as they are, not decoded; UTF-16 in the order of its byte order
  // mark, else in encoding's). Throws what source throws.
  explicit DecodedLines(ByteSource& source,
                        std::optional<TextEncoding> encoding = std::nullopt);
  DecodedLines(const DecodedLines&) = delete;
  DecodedLines& operator=(const DecodedLines&) = delete;

  std::optional<std::string_view> NextLine() override {
    return reader_->ProgramTextReader::NextLine();
  }
  std::size_t CutBytes() const override { return reader_->CutBytes(); }
  std::size_t BytesAfterNul() const override { return reader_->BytesAfterNul(); }
  bool MarginAroundLines() const override { return reader_->MarginAroundLines(); }
  void TellRow(std::size_t row, MessageSink& messages) override {
    // Most texts: no row lacks a character, or none is left to tell.
    if (decoding_ && next_ < decoding_->Missing().size()) TellMissing(row, messages);
  }

  // The encoding the text was read in, once it is read.
  TextEncoding Encoding() const {
    return decoding_ ? decoding_->Encoding() : TextEncoding::ShiftJis;
  }
  // What the rule made of half-width katakana, once the text is read
  // (DecodingSource::Katakana); None when an encoding was given.
  KatakanaReading Katakana() const {
    return decoding_ ? decoding_->Katakana() : KatakanaReading::None;
  }

 private:
  // Of a decoded text (Shift_JIS read as it is lacks nothing). Complete
  // once the rows they name are read: a decoder finds them when it
  // meets the text's first character beyond ASCII, before that row is handed on.
  const std::vector<MissingCharacters>& Missing() const {
    return decoding_->Missing();
  }
  void TellMissing(std::size_t row, MessageSink& messages);

  std::optional<DecodingSource> decoding_;
  std::optional<ProgramTextReader> reader_;
  std::size_t next_ = 0;                    // the first of Missing() not yet told
};

}  // namespace tobrin::codec
