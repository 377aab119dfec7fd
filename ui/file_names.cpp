#include "ui/file_names.h"

#include <string_view>

#include "codec/text_codec.h"

namespace tobrin::ui {

namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for no lead byte.
qsizetype SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  qsizetype i = 0;
  while (i < bytes.size()) {
    const qsizetype length = SequenceLength(static_cast<unsigned char>(bytes[i]));
    if (length > 0 && i + length <= bytes.size() &&
        codec::IsValidUtf8(std::string_view(bytes.constData() + i, static_cast<std::size_t>(length)))) {
      name += QString::fromUtf8(bytes.constData() + i, length);
      i += length;
    } else {
      name += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i])));
      ++i;
    }
  }
  return name;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;  // characters not escaped, converted as one run
  const auto flush = [&](qsizetype end) {
    if (end > runStart) bytes += QStringView(name).mid(runStart, end - runStart).toUtf8();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    const bool afterHigh = i > 0 && name[i - 1].isHighSurrogate();
    if (IsEscapedByte(unit) && !afterHigh) {
      flush(i);
      bytes += static_cast<char>(unit - 0xDC00);
      runStart = i + 1;
    }
  }
  flush(name.size());
  return bytes;
}

QString DisplayText(std::string_view text) {
  // Most texts are UTF-8 throughout: one conversion.
  if (codec::IsValidUtf8(text)) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return DecodeFileName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace tobrin::ui
