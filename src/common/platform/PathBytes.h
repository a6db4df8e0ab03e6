#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// Path bytes as the file system holds them, and back. Bytes that are not UTF-8 are carried in
// a QString as the lone surrogates U+DC80..U+DCFF, so any name read from a folder comes back
// to the very same bytes; valid UTF-8 reads as the letters it spells.
QByteArray EncodePathBytes(const QString& path);
QString DecodePathBytes(const QByteArray& bytes);

}  // namespace korvane
