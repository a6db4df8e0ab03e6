#pragma once

#include <QByteArray>
#include <QString>

namespace korvane {

// Path bytes as the file system holds them, and back. Bytes that are not UTF-8 are carried in
// a QString as the lone surrogates U+DC80..U+DCFF, so any name read from a folder comes back
// to the very same bytes; valid UTF-8 reads as the letters it spells.
QByteArray EncodePathBytes(const QString& path);
QString DecodePathBytes(const QByteArray& bytes);

// The text folded to one letter case as QString::toCaseFolded folds it, the lone surrogates (the
// bytes that are not UTF-8) kept as they are. toCaseFolded turns each of them that follows a
// letter it changes into U+FFFD, so names that differ only in such bytes would fold alike, and
// a name would fold otherwise than the same name in small letters.
QString CaseFolded(const QString& text);

}  // namespace korvane
