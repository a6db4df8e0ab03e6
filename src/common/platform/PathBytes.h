#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korvane {

// Path bytes as the file system holds them, and back. Bytes that are not UTF-8 are carried in
// a QString as the lone surrogates U+DC80..U+DCFF, so any name read from a folder comes back
// to the very same bytes; valid UTF-8 reads as the letters it spells, U+FEFF included wherever
// it stands: a name or a line has no byte-order mark.
QByteArray EncodePathBytes(const QString& path);
QString DecodePathBytes(const QByteArray& bytes);

// How bytes that are not UTF-8 are read: as the lone surrogates above, which lead back to the
// very same bytes (a name, or a line that may name an object), or as the Latin-1 letters they
// are (a text written on a system whose "é" is one byte).
enum class NotUtf8 { AsBytes, AsLatin1 };

// Every character the bytes spell in UTF-8, U+FEFF included wherever it stands; nothing is taken
// off as a byte-order mark. The one decoder of names, lines and texts.
QString DecodeUtf8(QByteArrayView bytes, NotUtf8 other);

// The same for bytes known to be valid UTF-8 (a name the folder walk has checked): Qt's quicker
// decoder, but for a leading EF BB BF, which it would take for a byte-order mark and drop.
QString DecodeValidUtf8(const char* bytes, qsizetype length);

// The UTF-8 of text a text file begins with. Where the text begins with U+FEFF, a byte-order
// mark goes before it: a reader takes EF BB BF at the start of a file for one (DecodeText), and
// the character, a name's first, stays.
QByteArray Utf8AtFileStart(QStringView text);

// The text with each byte that is not UTF-8 (a lone surrogate of DecodeUtf8's AsBytes) read as
// the Latin-1 letter it is: the AsLatin1 reading of the same bytes.
QString Latin1Reading(const QString& text);

// The path with links, "." and ".." resolved, spelled as the file system holds it; empty when
// it names nothing. Byte for byte, whatever bytes the names hold.
QString RealPath(const QString& path);

// The file: address of an absolute path, every byte of it as the file system holds it, UTF-8 or
// not, percent-encoded where an address may not hold it as it stands.
QString LocalFileUrl(const QString& path);

// True when `test` holds for any UTF-16 unit of `text`. Every unit is asked, without a branch, so
// that the compiler asks many at once: the quick answer for texts that nearly always hold none of
// what is looked for (a list or a log asks it of a quarter of a million names).
template <typename Test>
bool AnyUnit(QStringView text, Test test) {
    const char16_t* units = text.utf16();
    char16_t found = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i)
        found |= static_cast<char16_t>(test(units[i]));
    return found != 0;
}

// True when the text carries bytes that are not UTF-8 (a lone surrogate): written into a text
// file as UTF-8 they would become other characters, naming another object.
bool HoldsBytesNotUtf8(QStringView text);

// Where `bytes` may be cut at or before `at` without splitting a UTF-8 character: `at` moved back
// over at most three continuation bytes (bytes that are not UTF-8 are cut where they stand).
qsizetype Utf8CutPoint(const QByteArray& bytes, qsizetype at);

// A file name of `stem` and `tail` (an extension, say) that fits `nameMax` bytes. When the two fit
// as they stand they are the name; otherwise the stem is cut at a character boundary and marked
// with "~" and eight hexadecimal digits of a digest of the whole name, so two long names that
// share their beginning still get two names. "/" and NUL, which no name can hold, become "_".
QString FitName(QString stem, QString tail, int nameMax);

// The text folded to one letter case as QString::toCaseFolded folds it, the lone surrogates (the
// bytes that are not UTF-8) kept as they are. toCaseFolded turns each of them that follows a
// letter it changes into U+FFFD, so names that differ only in such bytes would fold alike, and
// a name would fold otherwise than the same name in small letters.
QString CaseFolded(const QString& text);

}  // namespace korvane
