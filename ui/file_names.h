#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// File names as the file system's bytes, in Qt's strings. Qt's
// QFile::decodeName turns bytes that are not UTF-8 into U+FFFD, which names no
// file: here each such byte becomes a lone low surrogate, U+DC00 + byte, and
// turns back into the byte, so that every name the system gives opens and
// names its .mot. The window keeps names as bytes and decodes them to show.
namespace tobrin::ui {

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// A text of the window's logic (UTF-8, with file names as their bytes) as
// the window shows it: each byte that is not UTF-8 as DecodeFileName shows it.
QString DisplayText(std::string_view text);

}  // namespace tobrin::ui
