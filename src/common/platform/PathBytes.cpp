/*
 * Converts between the bytes of file-system paths and QString, carrying each byte that is not
 * UTF-8 as a lone surrogate U+DC80..U+DCFF, which EncodePathBytes turns back into that byte.
 * EncodePathBytes and DecodeUtf8 are the two converters; DecodePathBytes, DecodeValidUtf8,
 * RealPath and FitName go through them. Latin1Reading, HoldsBytesNotUtf8 and CaseFolded work on
 * texts that may hold such surrogates, and FitName uses Utf8CutPoint to shorten a name to a byte
 * limit.
 */
#include "common/platform/PathBytes.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdlib>

namespace korvane {

QByteArray EncodePathBytes(const QString& path) {
    // Without surrogates (nearly every path) the text is plain UTF-16 and Qt's encoder, much
    // faster than the loop below, gives the same bytes.
    const QChar* units = path.constData();
    bool plain = true;
    for (qsizetype i = 0, n = path.size(); i < n && plain; ++i)
        plain = !units[i].isSurrogate();
    if (plain)
        return path.toUtf8();
    QByteArray out;
    // A unit outside the surrogates takes at most three bytes and a pair takes four for two units,
    // so three per unit is always enough.
    out.reserve(path.size() * 3);
    for (qsizetype i = 0; i < path.size(); ++i) {
        char32_t code = path[i].unicode();
        // A carried byte goes back as itself: U+DCE9 becomes the byte 0xE9. A pair's low half
        // never reaches here, because the pair branch below consumes it together with its high
        // half.
        if (code >= 0xDC80 && code <= 0xDCFF) {
            out.append(static_cast<char>(code - 0xDC00));
            continue;
        }
        if (QChar::isHighSurrogate(code) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(path[i], path[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(code)) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out.append(static_cast<char>(code));
        } else if (code < 0x800) {
            // For example, U+00E9 gives 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
            out.append(static_cast<char>(0xC0 | (code >> 6)));
            out.append(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.append(static_cast<char>(0xE0 | (code >> 12)));
            out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.append(static_cast<char>(0xF0 | (code >> 18)));
            out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.append(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

namespace {

// The length of the valid, shortest-form UTF-8 character at `bytes` (2 to 4) with its code point,
// or 0 when the bytes there do not form one.
int Utf8CharAt(const unsigned char* bytes, qsizetype available, char32_t* codePoint) {
    const unsigned char lead = bytes[0];
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Leads C0 and C1 are left out because they can only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (bytes[k] & 0x3F);
    }
    // This rejects overlong forms (E0 80 80 gives 0, below 0x800), values past U+10FFFF (F4 90
    // ...), and encoded surrogates (ED A0 80).
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

bool StartsWithByteOrderMark(const char* bytes, qsizetype length) {
    return length >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF';
}

}  // namespace

QString DecodeUtf8(QByteArrayView bytes, NotUtf8 other) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    // Nearly every name is plain ASCII.
    if (i == n)
        return QString::fromLatin1(bytes.data(), n);
    // A character never takes more UTF-16 units than it has bytes.
    QString out(n, Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype k = 0; k < i; ++k)
        units[k] = p[k];
    qsizetype written = i;
    // With AsLatin1 the base is 0, so the byte 0xE9 reads as U+00E9 instead of U+DCE9.
    const char16_t notUtf8Base = other == NotUtf8::AsBytes ? 0xDC00 : 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            units[written++] = lead;
            ++i;
            continue;
        }
        char32_t code = 0;
        const int length = Utf8CharAt(p + i, n - i, &code);
        if (length == 0) {
            // Only the lead byte is taken here; the bytes after it are examined again, so "C3 41"
            // gives U+DCC3 and then "A".
            units[written++] = char16_t(notUtf8Base + lead);
            ++i;
            continue;
        }
        if (code < 0x10000) {
            units[written++] = char16_t(code);
        } else {
            units[written++] = QChar::highSurrogate(code);
            units[written++] = QChar::lowSurrogate(code);
        }
        i += length;
    }
    out.truncate(written);
    return out;
}

QString DecodePathBytes(const QByteArray& bytes) {
    return DecodeUtf8(bytes, NotUtf8::AsBytes);
}

QString DecodeValidUtf8(const char* bytes, qsizetype length) {
    // QString::fromUtf8 would drop a leading EF BB BF as a byte-order mark; DecodeUtf8 keeps it as
    // U+FEFF.
    if (StartsWithByteOrderMark(bytes, length))
        return DecodeUtf8(QByteArrayView(bytes, length), NotUtf8::AsBytes);
    return QString::fromUtf8(bytes, length);
}

QByteArray Utf8AtFileStart(QStringView text) {
    QByteArray bytes = text.toUtf8();
    // toUtf8 already spells U+FEFF as EF BB BF, so a reader that strips one mark still sees the
    // character.
    if (text.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QString Latin1Reading(const QString& text) {
    if (!HoldsBytesNotUtf8(text))
        return text;
    QString out = text;
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        const QChar unit = out.at(i);
        // The low half of a pair can fall in DC80..DCFF, and it must not be changed.
        if (unit.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;  // a character beyond the first 65,536
            continue;
        }
        if (unit.unicode() >= 0xDC80 && unit.unicode() <= 0xDCFF)
            out[i] = QChar(char16_t(unit.unicode() - 0xDC00));
    }
    return out;
}

QString RealPath(const QString& path) {
    // With a null buffer, realpath allocates the result, which is freed below; on failure it
    // returns null and the function returns an empty string.
    char* resolved = ::realpath(EncodePathBytes(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString real = DecodePathBytes(QByteArray(resolved));
    std::free(resolved);
    return real;
}

QString LocalFileUrl(const QString& path) {
    // The letters, digits and marks an address path holds as they stand (RFC 3986 pchar);
    // everything else, a byte that is not UTF-8 included, goes as "%XX".
    return QStringLiteral("file://") +
           QString::fromLatin1(EncodePathBytes(path).toPercentEncoding("/!$&'()*+,;=:@"));
}

bool HoldsBytesNotUtf8(QStringView text) {
    // Nearly every name holds no surrogate at all.
    if (!AnyUnit(text, [](char16_t unit) { return (unit & 0xF800) == 0xD800; }))
        return false;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (!text[i].isSurrogate())
            continue;
        if (text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Any unpaired surrogate counts here, not only those in DC80..DCFF.
        return true;
    }
    return false;
}

qsizetype Utf8CutPoint(const QByteArray& bytes, qsizetype at) {
    if (at <= 0 || at >= bytes.size())
        return std::clamp<qsizetype>(at, 0, bytes.size());
    qsizetype cut = at;
    // For example, with "a C3 A9" and `at` at 2 (A9), the cut moves back to 1. After three
    // continuation bytes the run cannot be one valid character, so the cut stays at `at`.
    while (cut > at - 3 && cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80 ? at : cut;
}

QString FitName(QString stem, QString tail, int nameMax) {
    for (QString* text : {&stem, &tail}) {
        text->replace(QLatin1Char('/'), QLatin1Char('_'));
        text->replace(QChar(0), QLatin1Char('_'));
    }
    QByteArray stemBytes = EncodePathBytes(stem);
    QByteArray tailBytes = EncodePathBytes(tail);
    if (stemBytes.size() + tailBytes.size() <= nameMax)
        return stem + tail;
    // The mark is nine bytes: "~" and eight hex digits.
    const QByteArray mark =
        '~' +
        QCryptographicHash::hash(stemBytes + tailBytes, QCryptographicHash::Sha1).toHex().left(8);
    // A tail that leaves the stem no room is cut with it.
    if (nameMax - tailBytes.size() - mark.size() < 1) {
        stemBytes += tailBytes;
        tailBytes.clear();
    }
    // For example, with nameMax 255 and the tail ".txt", room is 242, and the result is 242+9+4 =
    // 255 bytes.
    const qsizetype room = std::max<qsizetype>(nameMax - tailBytes.size() - mark.size(), 0);
    return DecodePathBytes(stemBytes.left(Utf8CutPoint(stemBytes, room)) + mark + tailBytes);
}

QString CaseFolded(const QString& text) {
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    // Where the next run of the text without lone surrogates begins.
    qsizetype start = 0;
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        if (!units[i].isSurrogate())
            continue;
        if (units[i].isHighSurrogate() && i + 1 < n && units[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // The run before the lone surrogate is folded, and the surrogate is appended unchanged.
        out += text.mid(start, i - start).toCaseFolded();
        out += units[i];
        start = i + 1;
    }
    // start stays 0 only if no lone surrogate was met, since one at index 0 sets start to 1.
    if (start == 0)
        return text.toCaseFolded();
    out += text.mid(start).toCaseFolded();
    return out;
}

}  // namespace korvane
