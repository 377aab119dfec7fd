#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// File names as the file system's bytes. Qt's QFile::decodeName turns bytes
// that are not UTF-8 into U+FFFD, which names no file: here each such byte
// becomes a lone low surrogate, U+DC00 + byte, and turns back into the byte,
// so that every name the system gives opens and names its .mot.
namespace tobrin::ui {

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// The bytes the engine opens for a path.
std::string FileSystemPath(const QString& path);

// path in full, cleaned: a relative one from the current folder. By the file
// system's bytes, which QFileInfo would turn into U+FFFD. An empty path stays
// empty.
QString AbsoluteFileName(const QString& path);

}  // namespace tobrin::ui
