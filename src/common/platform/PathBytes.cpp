#include "common/platform/PathBytes.h"

#include <QCryptographicHash>

#include <algorithm>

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
    out.reserve(path.size() * 3);
    for (qsizetype i = 0; i < path.size(); ++i) {
        char32_t code = path[i].unicode();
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

QString DecodePathBytes(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.append(QChar(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (p[i + k] & 0x3F);
            }
        }
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out.append(QChar(static_cast<char16_t>(0xDC00 + lead)));
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&code, 1));
        i += length;
    }
    return out;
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
        return true;
    }
    return false;
}

qsizetype Utf8CutPoint(const QByteArray& bytes, qsizetype at) {
    if (at <= 0 || at >= bytes.size())
        return std::clamp<qsizetype>(at, 0, bytes.size());
    qsizetype cut = at;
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
    const QByteArray mark =
        '~' +
        QCryptographicHash::hash(stemBytes + tailBytes, QCryptographicHash::Sha1).toHex().left(8);
    // A tail that leaves the stem no room is cut with it.
    if (nameMax - tailBytes.size() - mark.size() < 1) {
        stemBytes += tailBytes;
        tailBytes.clear();
    }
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
        out += text.mid(start, i - start).toCaseFolded();
        out += units[i];
        start = i + 1;
    }
    if (start == 0)
        return text.toCaseFolded();
    out += text.mid(start).toCaseFolded();
    return out;
}

}  // namespace korvane
