/*
 * Decodes one S-record line into the caller's buffer, then checks it and splits it into address
 * and data. The constructor settles the type and passes the rest of its piece to Add; Finish comes
 * after the last piece. The record's data points into that buffer.
 */
#include "engine/srecord/record_check.h"

#include <algorithm>
#include <utility>

#include "engine/messages.h"
#include "i18n/translate.h"

namespace tobrin {

RecordLineParser::RecordLineParser(std::string_view first, std::size_t lineNumber, RecordBytes& bytes)
    : lineNumber_(lineNumber), bytes_(bytes) {
  if (first.size() < 2 || first[0] != 'S' || first[1] < '0' || first[1] > '9') {
    throw Refuse(i18n::Translate("not an S-record"));
  }
  type_ = RecordTypeOf(first[1]);
  if (!type_) {
    throw Refuse(Format(i18n::Translate("unknown record type S%s"), {std::string(1, first[1])}));
  }
  column_ = 2;
  Add(first.substr(2));
}

BadRecord RecordLineParser::BadDigit(std::size_t index) const {
  return Refuse(Format(i18n::Translate("bad hex digit in column %s"), {std::to_string(index + 1)}));
}

Record RecordLineParser::Finish() {
  if (high_ != kNotHex) throw Refuse(i18n::Translate("odd number of hex digits"));
  if (size_ == 0) throw Refuse(i18n::Translate("no byte count"));
  const std::string_view bytes(bytes_.data(), std::min(size_, bytes_.size()));

  const auto count = static_cast<std::uint8_t>(bytes[0]);
  // size_ also counts bytes the buffer had no room for, so an overlong line fails here: 300 bytes
  // leave 299, above any count byte.
  if (count != size_ - 1) {
    throw Refuse(Format(i18n::Translate("byte count %s does not match the %s bytes that follow"),
                        {std::to_string(count), std::to_string(size_ - 1)}));
  }
  // Without data the count is address plus checksum, 3 for S1; a smaller one would send the
  // address loop past the bytes.
  if (count < RecordCount(*type_, 0)) {
    throw Refuse(Format(i18n::Translate("byte count %s is too small for an S%s record"),
                        {std::to_string(count), std::string(1, type_->digit)}));
  }
  unsigned sum = 0;
  for (char b : bytes) sum += static_cast<std::uint8_t>(b);
  // The checksum byte brings the sum's low byte to 0xFF: S9030100FB gives 03 + 01 + 00 + FB = FF.
  if (sum % 256 != 0xFF) throw Refuse(i18n::Translate("bad checksum"));

  Record record{type_->role, 0, {}};
  const std::size_t addressBytes = type_->addressBytes;
  for (std::size_t i = 1; i <= addressBytes; ++i) {
    record.address = record.address << 8 | static_cast<std::uint8_t>(bytes[i]);
  }
  record.data = bytes.substr(1 + addressBytes, count - RecordCount(*type_, 0));
  return record;
}

}  // namespace tobrin
