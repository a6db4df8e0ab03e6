/*
 * Reads and rewrites internet-shortcut files line by line, without an INI parser. Parse splits the
 * bytes into raw lines, Section and KeyLines find the line range of the "[InternetShortcut]"
 * section (or the whole file), the getters scan that range, the setters replace or insert single
 * lines in it, and Serialize joins them again. Lines are compared as bytes; only the header and
 * key lookups trim blanks and a UTF-8 byte-order mark. Values are decoded as UTF-8, else Latin-1,
 * and written back as UTF-8. Each setter finds the section again before it changes anything.
 */
#include "shell/InternetShortcut.h"

#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/LineBreaks.h"
#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// A value as it stands: U+FEFF in it is part of it, never a byte-order mark.
QString Decode(const QByteArray& line) {
    return DecodeUtf8(line, NotUtf8::AsLatin1);
}

// A line without a leading UTF-8 byte-order mark and blanks around it.
QByteArray Bare(const QByteArray& line) {
    // Used only for header tests, so a mark before the first line does not hide a
    // "[InternetShortcut]" header.
    return (line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line).trimmed();
}

bool IsSectionHeader(const QByteArray& line) {
    const QByteArray t = Bare(line);
    return t.startsWith('[') && t.endsWith(']');
}

bool IsInternetShortcutHeader(const QByteArray& line) {
    return Bare(line).compare("[InternetShortcut]", Qt::CaseInsensitive) == 0;
}

// The key of an INI line ("URL" of "URL=..."), trimmed; empty for a line without "=".
QByteArray KeyOf(const QByteArray& line) {
    const qsizetype eq = line.indexOf('=');
    // The key is cut at the first "=", so " url = x" gives "url"; the value is left to the caller.
    return eq < 0 ? QByteArray() : line.left(eq).trimmed();
}

// A whole number as the icon-index rules read it: blanks around it allowed.
std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    // toInt fails on text that is not wholly a number, so "3x" or an empty text gives nothing.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<InternetShortcutIcon> SplitInternetShortcutIcon(const QString& icon) {
    // A negative result is taken as no comma, and the whole text is then the file. With "a.ico, 4"
    // the file is "a.ico" and the index 4, since blanks around the number are allowed; "a.ico,x"
    // gives nothing.
    const qsizetype comma = FindPosOfLast(icon, QStringLiteral(",")) - 1;
    if (comma < 0)
        return InternetShortcutIcon{icon, std::nullopt};
    const auto index = WholeNumber(icon.mid(comma + 1));
    if (!index)
        return std::nullopt;
    return InternetShortcutIcon{icon.left(comma), index};
}

InternetShortcutText InternetShortcutText::Parse(const QByteArray& bytes) {
    InternetShortcutText text;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // at is negative when no break follows; the rest of the bytes is then the last line.
        // "A\r\nB" gives the lines "A" and "B". A break at the very end adds no empty line, so
        // "A\r\n" gives only "A", which Serialize writes back unchanged. Empty bytes give no
        // lines.
        const LineBreak found = FindLineBreak(QByteArrayView(bytes), start);
        const qsizetype end = found.at < 0 ? bytes.size() : found.at;
        text.lines_.append(bytes.mid(start, end - start));
        start = end + found.width;
        if (found.at < 0)
            break;
    }
    return text;
}

std::optional<std::pair<int, int>> InternetShortcutText::Section() const {
    for (int i = 0; i < lines_.size(); ++i) {
        if (!IsInternetShortcutHeader(lines_[i]))
            continue;
        // The section ends at the next line that looks like any header, or at the end of the file;
        // only the first matching header counts.
        int end = i + 1;
        while (end < lines_.size() && !IsSectionHeader(lines_[end]))
            ++end;
        return std::pair(i + 1, end);
    }
    return std::nullopt;
}

QString InternetShortcutText::Url() const {
    const auto section = Section();
    if (!section)
        return {};
    // The first URL key wins; its value is everything after the first "=", not trimmed.
    for (int i = section->first; i < section->second; ++i) {
        if (KeyOf(lines_[i]).compare("URL", Qt::CaseInsensitive) == 0)
            return Decode(lines_[i].mid(lines_[i].indexOf('=') + 1));
    }
    return {};
}

std::pair<int, int> InternetShortcutText::KeyLines() const {
    return Section().value_or(std::pair(0, int(lines_.size())));
}

QString InternetShortcutText::HotKey() const {
    QString value;
    const auto [first, end] = KeyLines();
    for (int i = first; i < end; ++i) {
        // Every match overwrites value, so the last line wins; mid(7) skips "HotKey=".
        if (lines_[i].startsWith("HotKey"))
            value = Decode(lines_[i].mid(7));
    }
    return value;
}

std::optional<QString> InternetShortcutText::Icon(QString* problem) const {
    std::optional<QString> file;
    std::optional<int> index;
    const auto [first, end] = KeyLines();
    for (int i = first; i < end; ++i) {
        const QByteArray& line = lines_[i];
        if (line.startsWith("IconIndex")) {
            // mid(10) and mid(9) skip "IconIndex=" and "IconFile=". A bad index ends the read at
            // once, even when a later IconIndex line holds a number.
            index = WholeNumber(Decode(line.mid(10)));
            if (!index) {
                if (problem)
                    *problem =
                        QStringLiteral("The IconIndex line holds no whole number: ") + Decode(line);
                return std::nullopt;
            }
        } else if (line.startsWith("IconFile")) {
            file = Decode(line.mid(9));
        }
    }
    if (file && index)
        return *file + QLatin1Char(',') + QString::number(*index);
    if (file)
        return *file;
    // An index without a file still starts with its comma, as ",4".
    if (index)
        return QLatin1Char(',') + QString::number(*index);
    return QString();
}

void InternetShortcutText::SetUrl(const QString& url) {
    const QByteArray line = "URL=" + url.toUtf8();
    const auto section = Section();
    if (!section) {
        // Without the section, the header and the URL line go at the very start, ahead of any
        // other section.
        lines_.insert(0, "[InternetShortcut]");
        lines_.insert(1, line);
        return;
    }
    for (int i = section->first; i < section->second; ++i) {
        if (KeyOf(lines_[i]).compare("URL", Qt::CaseInsensitive) == 0) {
            // An equal value leaves the line's bytes untouched, so its spacing and key case stay.
            if (Decode(lines_[i].mid(lines_[i].indexOf('=') + 1)) != url)
                lines_[i] = line;
            return;
        }
    }
    // When the section has no URL key, the new line goes directly after the header.
    lines_.insert(section->first, line);
}

void InternetShortcutText::SetIconAndHotKey(const std::optional<InternetShortcutIcon>& icon,
                                            const QString& hotKey) {
    const auto section = Section();
    // section only decides whether the trimming below applies: in a file without the section, the
    // new lines go at its very end, after any blank lines.
    auto [first, end] = KeyLines();
    int indexLine = -1;
    int fileLine = -1;
    int hotKeyLine = -1;
    for (int i = first; i < end; ++i) {
        // Only exact-case keys followed directly by "=" are matched here, and the last line of
        // each kind wins.
        if (lines_[i].startsWith("IconIndex="))
            indexLine = i;
        else if (lines_[i].startsWith("IconFile="))
            fileLine = i;
        else if (lines_[i].startsWith("HotKey="))
            hotKeyLine = i;
    }
    // Missing lines go to the end of the section: after its last line that is not blank, so
    // the blank line before the next section stays where it was.
    while (section && end > first && lines_[end - 1].trimmed().isEmpty())
        --end;

    // An icon without an index leaves an existing IconIndex line alone. No icon at all empties
    // that line, as it empties the IconFile line.
    if (indexLine >= 0 && (!icon || icon->index))
        lines_[indexLine] = icon ? "IconIndex=" + QByteArray::number(*icon->index) : QByteArray();
    if (fileLine >= 0)
        lines_[fileLine] = icon ? "IconFile=" + icon->file.toUtf8() : QByteArray();
    // The hot-key line is always written, as "HotKey=" when hotKey is empty.
    if (hotKeyLine >= 0)
        lines_[hotKeyLine] = "HotKey=" + hotKey.toUtf8();

    // Example: a section holds "URL=x", then a blank line, then the next header. With icon
    // "a.ico", index 2 and hot key "5", the lines IconIndex=2, IconFile=a.ico and HotKey=5 follow
    // "URL=x", and the blank line stays before the header.
    QList<QByteArray> missing;
    if (icon && icon->index && indexLine < 0)
        missing.append("IconIndex=" + QByteArray::number(*icon->index));
    if (icon && fileLine < 0)
        missing.append("IconFile=" + icon->file.toUtf8());
    if (hotKeyLine < 0)
        missing.append("HotKey=" + hotKey.toUtf8());
    for (const QByteArray& line : missing)
        lines_.insert(end++, line);
}

QByteArray InternetShortcutText::Serialize() const {
    QByteArray out;
    // Every line gets CR LF whatever break it had, so a file with LF breaks comes back with CR LF,
    // and a last line without a break gains one.
    for (const QByteArray& line : lines_) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

}  // namespace korvane
