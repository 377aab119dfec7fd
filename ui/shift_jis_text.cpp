/*
 * Joins QString to the codec by treating its buffer as char16_t units, so text is decoded straight
 * into the result and encoded without a copy.
 */
#include "ui/shift_jis_text.h"

#include "codec/text_codec.h"

namespace tobrin::ui {

QString DecodeShiftJis(std::string_view bytes) {
  // No byte gives more than one character of two UTF-16 units.
  QString text(static_cast<qsizetype>(bytes.size()) * 2, Qt::Uninitialized);
  const std::size_t length = codec::DecodeShiftJis(bytes, reinterpret_cast<char16_t*>(text.data()));
  // For 3 bytes, 6 units are reserved; those the codec left unwritten are cut off here.
  text.truncate(static_cast<qsizetype>(length));
  return text;
}

std::u16string_view Units(const QString& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<std::size_t>(text.size()));
}

std::string EncodeShiftJis(const QString& text) { return codec::EncodeShiftJis(Units(text)); }

}  // namespace tobrin::ui
