#include "ui/file_names.h"

#include <unistd.h>

#include <QDir>

#include <cerrno>
#include <string_view>
#include <vector>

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

// The current folder's bytes; empty when the system cannot tell (it was
// removed, or a parent cannot be read).
QByteArray CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return QByteArray(buffer.data());
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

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

std::string FileSystemPath(const QString& path) { return EncodeFileName(path).toStdString(); }

QString AbsoluteFileName(const QString& path) {
  if (path.isEmpty()) return path;
  if (!QDir::isRelativePath(path)) return QDir::cleanPath(path);
  const QByteArray folder = CurrentFolder();
  // Unknown, the folder stays implied: the relative name still opens.
  if (folder.isEmpty()) return QDir::cleanPath(path);
  return QDir::cleanPath(DecodeFileName(folder) + u'/' + path);
}

}  // namespace tobrin::ui
