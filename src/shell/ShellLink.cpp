/*
 * Reads, edits and writes shell link files, and turns hot keys and Windows-1252 text to and from
 * strings. Parse walks the file with one cursor in file order: header, target ID list, link
 * information, the five texts, then extra data blocks. It keeps each part's raw bytes with a
 * PartState that records whether the part was read, absent, damaged or never reached. The
 * accessors turn those states into an optional value. The setters change fields, flags and blocks
 * only on an intact link, and Serialize puts the kept bytes back together in the same order.
 */
#include "shell/ShellLink.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

// Sizes in bytes: the fixed header, the two LinkInfo header forms (the longer one adds the Unicode
// offsets at 28 and 32), and an environment block of 8 + 260 + 520 = 0x314 bytes.
constexpr qsizetype kHeaderSize = 0x4C;
constexpr qsizetype kLinkInfoMinHeader = 0x1C;
constexpr qsizetype kLinkInfoUnicodeHeader = 0x24;
constexpr qsizetype kEnvironmentBlockSize = 0x314;
constexpr qsizetype kEnvironmentAnsiSize = 260;
constexpr qsizetype kEnvironmentUnicodeSize = 520;

// Offsets inside the header.
constexpr qsizetype kFlagsAt = 20;
// Byte offsets of the header fields that Parse reads and Serialize writes back.
constexpr qsizetype kIconIndexAt = 56;
constexpr qsizetype kShowCommandAt = 60;
constexpr qsizetype kHotKeyAt = 64;

// Compared with the 16 bytes after the header size; Create copies it into new headers.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The characters of 0x80 to 0x9F in Windows-1252; the five unassigned bytes keep their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Little-endian reads of a range already checked by the caller.
std::uint16_t U16(const QByteArray& b, qsizetype at) {
    // Assembles the value low byte first, so the bytes 0x34 0x12 give 0x1234.
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t U32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
// The Put helpers overwrite bytes that already exist, such as header fields or a size written
// last; the Append helpers grow the buffer.
void PutU16(QByteArray& b, qsizetype at, std::uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void PutU32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void AppendU16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void AppendU32(QByteArray& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// True when `count` bytes from `at` lie inside a buffer of `size` bytes (no overflow).
bool Fits(qsizetype size, qsizetype at, qsizetype count) {
    // Written as `count <= size - at` rather than `at + count <= size` so a huge count cannot
    // overflow. For example, size 10 and at 8 fit a count of 2 but not 3, and at 10 with count 0
    // fits.
    return at >= 0 && count >= 0 && at <= size && count <= size - at;
}

// `units` counts UTF-16 code units, so 2 * units bytes are read, low byte first.
QString FromUtf16Le(const char* bytes, qsizetype units) {
    QString text(units, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
    return text;
}

void AppendUtf16Le(QByteArray& b, const QString& text) {
    for (QChar c : text)
        AppendU16(b, c.unicode());
}

// A NUL-ended Windows-1252 text at `at` inside `within`; nothing when it has no end there.
std::optional<QString> AnsiTextAt(const QByteArray& within, qsizetype at) {
    // Needs at least one byte at `at`. The NUL is then searched for up to the end of `within`, so
    // the text never runs outside it.
    if (!Fits(within.size(), at, 1))
        return std::nullopt;
    const char* start = within.constData() + at;
    const void* end = std::memchr(start, 0, size_t(within.size() - at));
    if (!end)
        return std::nullopt;
    return DecodeWindows1252(start, static_cast<const char*>(end) - start);
}

// A NUL-ended UTF-16LE text at `at` inside `within`.
std::optional<QString> UnicodeTextAt(const QByteArray& within, qsizetype at) {
    // Steps two bytes at a time from `at`. A final odd byte is never read, and a text with no
    // 0x0000 unit before the end gives nothing.
    for (qsizetype i = at; Fits(within.size(), i, 2); i += 2) {
        if (U16(within, i) == 0)
            return FromUtf16Le(within.constData() + at, (i - at) / 2);
    }
    return std::nullopt;
}

// The target a LinkInfo structure names: nothing when it names none; `damaged` when an offset or
// a text in it leads outside it.
std::optional<QString> ReadLinkInfoTarget(const QByteArray& info, bool* damaged) {
    *damaged = false;
    // The caller has checked that `info` has at least 0x1C bytes, so the fixed fields up to offset
    // 28 can be read unchecked.
    const qsizetype size = info.size();
    const qsizetype headerSize = U32(info, 4);
    const std::uint32_t infoFlags = U32(info, 8);
    // A header size strictly between 0x1C and 0x24 matches neither layout, so it counts as damage.
    if (headerSize < kLinkInfoMinHeader || headerSize > size ||
        (headerSize > kLinkInfoMinHeader && headerSize < kLinkInfoUnicodeHeader)) {
        *damaged = true;
        return std::nullopt;
    }
    // Offsets in the ANSI-only layout are left at 0, which the code below treats as "no Unicode
    // form".
    const bool unicode = headerSize >= kLinkInfoUnicodeHeader;
    const qsizetype localAt = U32(info, 16);
    const qsizetype networkAt = U32(info, 20);
    const qsizetype suffixAt = U32(info, 24);
    const qsizetype localUnicodeAt = unicode ? qsizetype(U32(info, 28)) : 0;
    const qsizetype suffixUnicodeAt = unicode ? qsizetype(U32(info, 32)) : 0;

    // The common suffix: the Unicode form when there is one.
    QString suffix;
    // A zero offset means there is no suffix, so the suffix stays empty.
    if (suffixUnicodeAt != 0) {
        const auto text = UnicodeTextAt(info, suffixUnicodeAt);
        if (!text) {
            *damaged = true;
            return std::nullopt;
        }
        suffix = *text;
    } else if (suffixAt != 0) {
        const auto text = AnsiTextAt(info, suffixAt);
        if (!text) {
            *damaged = true;
            return std::nullopt;
        }
        suffix = *text;
    }

    // For a local path the target is the base path followed by the suffix, using the Unicode base
    // when its offset is not zero.
    if (infoFlags & 0x1) {  // a volume and a local base path
        std::optional<QString> base =
            localUnicodeAt != 0 ? UnicodeTextAt(info, localUnicodeAt) : AnsiTextAt(info, localAt);
        if (!base) {
            *damaged = true;
            return std::nullopt;
        }
        return *base + suffix;
    }
    if (infoFlags & 0x2) {  // a network share
        // 0x14 bytes are the smallest network link; its own size field must cover at least that
        // much and stay inside `info`.
        if (!Fits(size, networkAt, 0x14)) {
            *damaged = true;
            return std::nullopt;
        }
        const qsizetype linkSize = U32(info, networkAt);
        if (linkSize < 0x14 || !Fits(size, networkAt, linkSize)) {
            *damaged = true;
            return std::nullopt;
        }
        // Offsets from here on are relative to the network link, so it is cut out on its own and
        // checked against its own size.
        const QByteArray link = info.mid(networkAt, linkSize);
        const qsizetype netNameAt = U32(link, 8);
        std::optional<QString> netName;
        // The Unicode name offset at 0x14 is used only when the ANSI name offset lies past 0x14,
        // the link holds at least 0x1C bytes and that offset is not zero.
        if (netNameAt > 0x14 && linkSize >= 0x1C && U32(link, 0x14) != 0)
            netName = UnicodeTextAt(link, U32(link, 0x14));
        else
            netName = AnsiTextAt(link, netNameAt);
        if (!netName) {
            *damaged = true;
            return std::nullopt;
        }
        // The share and suffix are joined with one backslash: a share ending in a backslash takes
        // the suffix directly, otherwise a backslash goes between them.
        if (suffix.isEmpty())
            return *netName;
        if (netName->endsWith(QLatin1Char('\\')))
            return *netName + suffix;
        return *netName + QLatin1Char('\\') + suffix;
    }
    // Neither the local nor the network flag is set, so no path is named, but nothing is damaged.
    return std::nullopt;
}

// A LinkInfo structure naming a local path: a fixed volume without label, the path as the base
// and an empty suffix; the Unicode fields only when Windows-1252 cannot hold the path.
QByteArray BuildLinkInfo(const QString& path) {
    // When every character has a Windows-1252 byte, the short header is enough. Otherwise the
    // Unicode copies are added as well, and the ANSI copy keeps "?" in their places.
    bool lossless = true;
    const QByteArray ansi = EncodeWindows1252(path, &lossless);
    const qsizetype headerSize = lossless ? kLinkInfoMinHeader : kLinkInfoUnicodeHeader;
    QByteArray volume;
    AppendU32(volume, 0x11);  // VolumeIDSize
    AppendU32(volume, 3);     // a fixed drive
    AppendU32(volume, 0);     // serial number
    AppendU32(volume, 0x10);  // the label follows the fixed fields
    volume.append('\0');      // empty label

    // Layout example: a four-character ASCII path gets header 28, volume at 28 (17 bytes), path at
    // 45, suffix at 50, and a total size of 51. The Unicode offsets are only written when lossless
    // is false.
    const qsizetype volumeAt = headerSize;
    const qsizetype localAt = volumeAt + volume.size();
    const qsizetype suffixAt = localAt + ansi.size() + 1;
    const qsizetype localUnicodeAt = suffixAt + 1;
    const qsizetype suffixUnicodeAt = localUnicodeAt + 2 * (path.size() + 1);

    QByteArray info;
    // The total size is not known yet; PutU32 fills it in at the end.
    AppendU32(info, 0);  // size, set below
    AppendU32(info, std::uint32_t(headerSize));
    AppendU32(info, 0x1);  // VolumeIDAndLocalBasePath
    AppendU32(info, std::uint32_t(volumeAt));
    AppendU32(info, std::uint32_t(localAt));
    AppendU32(info, 0);  // no network link
    AppendU32(info, std::uint32_t(suffixAt));
    if (!lossless) {
        AppendU32(info, std::uint32_t(localUnicodeAt));
        AppendU32(info, std::uint32_t(suffixUnicodeAt));
    }
    info.append(volume);
    info.append(ansi);
    info.append('\0');
    info.append('\0');  // empty common suffix
    if (!lossless) {
        AppendUtf16Le(info, path);
        AppendU16(info, 0);
        AppendU16(info, 0);
    }
    PutU32(info, 0, std::uint32_t(info.size()));
    return info;
}

// Key names of the virtual keys that are not letters, digits or function keys. "[" and "]" have
// none: a hot key with them cannot be written by this program.
struct KeyName {
    // Virtual-key code (the low byte of a hot-key value) and the name HotKeyText writes for it.
    std::uint8_t key;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {0x08, "Backspace"},   {0x09, "Tab"},      {0x0C, "Clear"},  {0x0D, "Enter"},
    {0x13, "Pause"},       {0x14, "CapsLock"}, {0x1B, "Esc"},    {0x20, "Space"},
    {0x21, "PageUp"},      {0x22, "PageDown"}, {0x23, "End"},    {0x24, "Home"},
    {0x25, "Left"},        {0x26, "Up"},       {0x27, "Right"},  {0x28, "Down"},
    {0x2C, "PrintScreen"}, {0x2D, "Insert"},   {0x2E, "Delete"}, {0x60, "Num0"},
    {0x61, "Num1"},        {0x62, "Num2"},     {0x63, "Num3"},   {0x64, "Num4"},
    {0x65, "Num5"},        {0x66, "Num6"},     {0x67, "Num7"},   {0x68, "Num8"},
    {0x69, "Num9"},        {0x6A, "Multiply"}, {0x6B, "Add"},    {0x6C, "Separator"},
    {0x6D, "Subtract"},    {0x6E, "Decimal"},  {0x6F, "Divide"}, {0x90, "NumLock"},
    {0x91, "ScrollLock"},  {0xBA, ";"},        {0xBB, "="},      {0xBC, ","},
    {0xBD, "-"},           {0xBE, "."},        {0xBF, "/"},      {0xC0, "`"},
    {0xDC, "\\"},          {0xDE, "'"},
};

// Modifier bits of a hot key's high byte.
constexpr std::uint8_t kShiftBit = 0x01;
constexpr std::uint8_t kCtrlBit = 0x02;
constexpr std::uint8_t kAltBit = 0x04;

}  // namespace

QString DecodeWindows1252(const char* bytes, qsizetype size) {
    // Windows-1252 gives one character per byte. Only 0x80 to 0x9F differ from the same code
    // point, so every other byte maps straight to its value.
    QString text(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c <= 0x9F) ? kWindows1252High[c - 0x80] : char16_t(c);
    }
    return text;
}

QByteArray EncodeWindows1252(const QString& text, bool* lossless) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool exact = true;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        // Characters that keep their own byte: ASCII and 0xA0 to 0xFF.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes.append(char(c));
            continue;
        }
        // A linear search of the 32-entry table gives the byte back, so a character at table index
        // 5 becomes byte 0x85.
        const auto* hit = std::find(std::begin(kWindows1252High), std::end(kWindows1252High), c);
        if (hit != std::end(kWindows1252High)) {
            bytes.append(char(0x80 + (hit - std::begin(kWindows1252High))));
        } else {
            bytes.append('?');
            exact = false;
        }
    }
    if (lossless)
        *lossless = exact;
    return bytes;
}

// The low byte is the key and the high byte the modifiers. For example, 0x0646 gives "Ctrl+Alt+F"
// and 0x0171 gives "Shift+F2".
QString HotKeyText(std::uint16_t value) {
    if (value == 0)
        return {};
    const std::uint8_t key = value & 0xFF;
    const std::uint8_t modifiers = value >> 8;
    // A high byte of 0x08 on key 0x41 gives "#0841": four upper-case hex digits that
    // ParseHotKeyText reads back unchanged.
    if (modifiers & ~(kShiftBit | kCtrlBit | kAltBit)) {
        // Bits no key combination uses: kept as the number so the value survives a rewrite.
        return QStringLiteral("#%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
    }
    QString text;
    if (modifiers & kShiftBit)
        text += QStringLiteral("Shift+");
    if (modifiers & kCtrlBit)
        text += QStringLiteral("Ctrl+");
    if (modifiers & kAltBit)
        text += QStringLiteral("Alt+");
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return text + QChar(key);
    if (key >= 0x70 && key <= 0x87)
        return text + QLatin1Char('F') + QString::number(key - 0x70 + 1);
    for (const KeyName& k : kKeyNames) {
        if (k.key == key)
            return text + QLatin1String(k.name);
    }
    // A key with no name keeps its code, so 0x5B becomes "VK5B" and reads back as the same value.
    return text + QStringLiteral("VK%1").arg(key, 2, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint16_t> ParseHotKeyText(const QString& text) {
    const QString trimmed = text.trimmed();
    // An empty or blank text means no hot key (0). That is a valid value, not a failure.
    if (trimmed.isEmpty())
        return std::uint16_t(0);
    if (trimmed.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint raw = trimmed.mid(1).toUInt(&ok, 16);
        // Exactly four hex digits after "#", mirroring HotKeyText; "#41" and "#00041" are both
        // refused.
        if (!ok || trimmed.size() != 5 || raw > 0xFFFF)
            return std::nullopt;
        return std::uint16_t(raw);
    }
    const QStringList parts = trimmed.split(QLatin1Char('+'));
    std::uint8_t modifiers = 0;
    // Every part but the last must be a modifier, in any order and repeated or not. For example,
    // "ctrl + shift + f5" gives modifiers 3 and key F5, that is 0x0374.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString word = parts[i].trimmed().toLower();
        if (word == QLatin1String("shift"))
            modifiers |= kShiftBit;
        else if (word == QLatin1String("ctrl"))
            modifiers |= kCtrlBit;
        else if (word == QLatin1String("alt"))
            modifiers |= kAltBit;
        else
            return std::nullopt;
    }
    const QString key = parts.last().trimmed();
    // A text ending in "+" has an empty last part and is refused, so "+" itself cannot be a key.
    if (key.isEmpty())
        return std::nullopt;
    const auto withKey = [modifiers](int code) { return std::uint16_t((modifiers << 8) | code); };
    // A single letter or digit becomes its upper-case character code. Other single characters,
    // such as ";", fall through to the name table.
    if (key.size() == 1) {
        const QChar c = key.at(0).toUpper();
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return withKey(c.unicode());
    }
    if (key.size() >= 2 && key.size() <= 3 && key.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        // F1 to F24 map to 0x70 to 0x87. A leading zero such as "F05" is refused, so each key has
        // one spelling.
        if (ok && n >= 1 && n <= 24 && key.at(1) != QLatin1Char('0'))
            return withKey(0x70 + n - 1);
    }
    for (const KeyName& k : kKeyNames) {
        if (key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return withKey(k.key);
    }
    // "VK" with exactly two hex digits, so the code never exceeds 0xFF and stays in the key byte.
    if (key.size() == 4 && key.startsWith(QLatin1String("VK"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint code = key.mid(2).toUInt(&ok, 16);
        if (ok)
            return withKey(int(code));
    }
    return std::nullopt;
}

// ---- reading

void ShellLink::Damage(const QString& why) {
    // Only the first damage is kept. IsIntact and the error text both depend on it.
    if (problem_.isEmpty())
        problem_ = why;
}

// The table follows the order of LinkText, which is also the order the file holds the texts in.
std::uint32_t ShellLink::TextFlag(LinkText which) {
    static constexpr std::uint32_t kFlags[5] = {HasName, HasRelativePath, HasWorkingDir,
                                                HasArguments, HasIconLocation};
    return kFlags[int(which)];
}

ShellLink ShellLink::Parse(const QByteArray& bytes) {
    ShellLink link;
    const qsizetype size = bytes.size();
    // A file over the limit is rejected without reading anything, so IsLink stays false.
    if (size > kMaxFileSize) {
        link.Damage(QStringLiteral("The file is larger than a shortcut can be (1 MiB)"));
        return link;
    }
    if (size < kHeaderSize || U32(bytes, 0) != kHeaderSize ||
        std::memcmp(bytes.constData() + 4, kLinkClsid, sizeof kLinkClsid) != 0) {
        link.Damage(QStringLiteral("The file does not begin with a shortcut header"));
        return link;
    }
    // From here on the header fields are readable, even if a later part turns out to be damaged.
    link.headerOk_ = true;
    link.header_ = bytes.left(kHeaderSize);
    link.flags_ = U32(bytes, kFlagsAt);
    link.iconIndex_ = std::int32_t(U32(bytes, kIconIndexAt));
    link.showCommand_ = U32(bytes, kShowCommandAt);
    link.hotKey_ = U16(bytes, kHotKeyAt);
    qsizetype at = kHeaderSize;

    // Each part below ends the reading when it is damaged: what follows it cannot be found.
    link.idListState_ = PartState::Absent;
    if (link.flags_ & HasLinkTargetIDList) {
        // The first two bytes give the size of what follows them. For example, 0x0014 makes the
        // list 22 bytes including the size field.
        if (!Fits(size, at, 2) || !Fits(size, at + 2, U16(bytes, at))) {
            link.idListState_ = PartState::Damaged;
            link.Damage(QStringLiteral("The target ID list runs past the end of the file"));
            return link;
        }
        const qsizetype length = 2 + U16(bytes, at);
        link.idList_ = bytes.mid(at, length);
        link.idListState_ = PartState::Read;
        at += length;
    }

    link.linkInfoState_ = PartState::Absent;
    if (link.flags_ & HasLinkInfo) {
        // When fewer than four bytes remain, the length -1 falls below the minimum and is reported
        // as damage.
        const qsizetype length = Fits(size, at, 4) ? qsizetype(U32(bytes, at)) : -1;
        if (length < kLinkInfoMinHeader || !Fits(size, at, length)) {
            link.linkInfoState_ = PartState::Damaged;
            link.Damage(QStringLiteral("The link information has a wrong size"));
            return link;
        }
        link.linkInfo_ = bytes.mid(at, length);
        link.linkInfoState_ = PartState::Read;
        // Damage inside the link information does not stop reading. Its length is known, so the
        // parts after it can still be found.
        link.linkInfoTarget_ = ReadLinkInfoTarget(link.linkInfo_, &link.linkInfoInsideDamaged_);
        if (link.linkInfoInsideDamaged_)
            link.Damage(QStringLiteral("The link information points outside itself"));
        at += length;
    }

    const bool unicode = link.flags_ & IsUnicode;
    const qsizetype textsAt = at;
    // Texts after a damaged one stay Unreached, so Text reports them as unreadable rather than
    // absent.
    link.textState_.fill(PartState::Unreached);
    for (int i = 0; i < 5; ++i) {
        const auto which = LinkText(i);
        if (!(link.flags_ & TextFlag(which))) {
            link.textState_[i] = PartState::Absent;
            continue;
        }
        const qsizetype count = Fits(size, at, 2) ? qsizetype(U16(bytes, at)) : -1;
        // The count is in characters, which are two bytes each in a Unicode link. For example, 3
        // Unicode characters take 6 bytes and move the cursor by 8.
        const qsizetype length = unicode ? 2 * count : count;
        if (count < 0 || !Fits(size, at + 2, length)) {
            link.textState_[i] = PartState::Damaged;
            link.Damage(QStringLiteral("A text of the shortcut runs past the end of the file"));
            return link;
        }
        const char* start = bytes.constData() + at + 2;
        link.texts_[i] = unicode ? FromUtf16Le(start, count) : DecodeWindows1252(start, count);
        link.textState_[i] = PartState::Read;
        at += 2 + length;
    }
    // The raw text bytes let Serialize write the texts back unchanged when no text was edited.
    link.textBytes_ = bytes.mid(textsAt, at - textsAt);

    // Extra data blocks up to the terminal block (a size under 4); a file may also just end.
    link.extraState_ = PartState::Read;
    for (;;) {
        if (!Fits(size, at, 4)) {
            link.tail_ = bytes.mid(at);
            break;
        }
        const qsizetype blockSize = U32(bytes, at);
        // A size under 4 marks the terminal block. It is kept in `tail_` with everything after it,
        // so it is written back exactly.
        if (blockSize < 4) {
            link.tail_ = bytes.mid(at);
            break;
        }
        // Sizes 4 to 7 cannot hold a signature, and a block must end inside the file.
        if (blockSize < 8 || !Fits(size, at, blockSize)) {
            link.extraState_ = PartState::Damaged;
            link.Damage(QStringLiteral("An extra data block has a wrong size"));
            break;
        }
        link.blocks_.push_back({U32(bytes, at + 4), bytes.mid(at, blockSize)});
        at += blockSize;
    }
    return link;
}

ShellLink ShellLink::Create() {
    // A zeroed header with the size, class bytes, the Unicode flag and show command 1, followed by
    // a terminal block. Parsing it fills every state the same way a read file does.
    QByteArray bytes(kHeaderSize, '\0');
    PutU32(bytes, 0, kHeaderSize);
    std::memcpy(bytes.data() + 4, kLinkClsid, sizeof kLinkClsid);
    PutU32(bytes, kFlagsAt, IsUnicode);
    PutU32(bytes, kShowCommandAt, 1);
    bytes.append(QByteArray(4, '\0'));  // terminal block
    return Parse(bytes);
}

const ShellLink::Block* ShellLink::FindBlock(std::uint32_t signature) const {
    for (const Block& block : blocks_) {
        if (block.signature == signature)
            return &block;
    }
    return nullptr;
}

// The target of an environment or icon-environment block: its Unicode text, else its ANSI one.
// Nothing when the block is damaged, or missing while the blocks could not all be read.
std::optional<QString> ShellLink::BlockTarget(std::uint32_t signature) const {
    const Block* block = FindBlock(signature);
    if (!block)
        return extraState_ == PartState::Read ? std::optional<QString>(QString()) : std::nullopt;
    if (block->bytes.size() < kEnvironmentBlockSize)
        return std::nullopt;
    // The ANSI text is the 260 bytes after the size and signature; the Unicode text is the 520
    // bytes after that.
    const QByteArray ansi = block->bytes.mid(8, kEnvironmentAnsiSize);
    const QByteArray wide = block->bytes.mid(8 + kEnvironmentAnsiSize, kEnvironmentUnicodeSize);
    const auto unicodeText = UnicodeTextAt(wide, 0);
    // An empty Unicode form falls back to the ANSI form.
    if (unicodeText && !unicodeText->isEmpty())
        return unicodeText;
    const auto ansiText = AnsiTextAt(ansi, 0);
    return ansiText ? ansiText : std::nullopt;
}

std::optional<QString> ShellLink::Target() const {
    if (!headerOk_)
        return std::nullopt;
    // ForceNoLinkInfo makes the link information be ignored even when it is present.
    if ((flags_ & HasLinkInfo) && !(flags_ & ForceNoLinkInfo)) {
        if (linkInfoState_ != PartState::Read || linkInfoInsideDamaged_)
            return std::nullopt;
        // Link information that names no path, such as a network-less record, falls through to the
        // environment block and then the relative path.
        if (linkInfoTarget_)
            return linkInfoTarget_;
    }
    // The environment block is used only when the flag is set. An empty block text leads on to the
    // relative path.
    if (flags_ & HasExpString) {
        if (extraState_ == PartState::Unreached)
            return std::nullopt;
        const auto target = BlockTarget(EnvironmentBlock);
        if (!target)
            return std::nullopt;
        if (!target->isEmpty())
            return target;
    }
    return Text(LinkText::RelativePath);
}

std::optional<QString> ShellLink::Text(LinkText which) const {
    if (!headerOk_)
        return std::nullopt;
    // An absent text reads as empty. A damaged or unreached one reads as nothing.
    switch (textState_[int(which)]) {
        case PartState::Absent:
            return QString();
        case PartState::Read:
            return texts_[int(which)];
        default:
            return std::nullopt;
    }
}

std::optional<QString> ShellLink::IconLocation() const {
    auto path = Text(LinkText::IconLocation);
    if (!path)
        return std::nullopt;
    // The icon environment block is consulted only when no icon path text exists.
    if (path->isEmpty() && (flags_ & HasExpIcon)) {
        if (extraState_ == PartState::Unreached)
            return std::nullopt;
        path = BlockTarget(IconEnvironmentBlock);
        if (!path)
            return std::nullopt;
    }
    // The index is always appended, so a link without an icon file gives ",0".
    return *path + QLatin1Char(',') + QString::number(iconIndex_);
}

std::optional<std::uint32_t> ShellLink::ShowCommand() const {
    return headerOk_ ? std::optional(showCommand_) : std::nullopt;
}

std::optional<std::uint16_t> ShellLink::HotKey() const {
    return headerOk_ ? std::optional(hotKey_) : std::nullopt;
}

// ---- changing

void ShellLink::SetFlag(std::uint32_t flag, bool on) {
    // Changes flags_ only; Serialize writes them into the header copy.
    flags_ = on ? (flags_ | flag) : (flags_ & ~flag);
}

// Removes every block carrying one of the signatures, keeping the order of the rest.
void ShellLink::RemoveBlocks(std::initializer_list<std::uint32_t> signatures) {
    blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                 [&](const Block& b) {
                                     return std::find(signatures.begin(), signatures.end(),
                                                      b.signature) != signatures.end();
                                 }),
                  blocks_.end());
}

// Builds a 788-byte block: size, signature, the ANSI form padded or cut to 260 bytes, then UTF-16
// padded or cut to 520 bytes. An existing block of the same signature is removed, so the new one
// goes to the end.
void ShellLink::PutEnvironmentBlock(std::uint32_t signature, const QString& text) {
    QByteArray block;
    AppendU32(block, kEnvironmentBlockSize);
    AppendU32(block, signature);
    QByteArray ansi = EncodeWindows1252(text);
    ansi.resize(kEnvironmentAnsiSize, '\0');
    block.append(ansi);
    QByteArray wide;
    AppendUtf16Le(wide, text);
    wide.resize(kEnvironmentUnicodeSize, '\0');
    block.append(wide);
    RemoveBlocks({signature});
    blocks_.push_back({signature, block});
}

bool ShellLink::SetTarget(const QString& localPath, const QString& environmentForm, QString* why) {
    if (!IsIntact()) {
        *why = problem_;
        return false;
    }
    // Both block texts end with a NUL inside their 260 places.
    if (environmentForm.size() >= kEnvironmentAnsiSize) {
        *why = QStringLiteral("A target written with %NAME% may have at most 259 characters");
        return false;
    }
    // A quarter of the file limit in characters keeps even the UTF-16 copy in the link information
    // within bounds.
    if (localPath.size() > kMaxFileSize / 4) {
        *why = QStringLiteral("The target is too long");
        return false;
    }
    // Blocks and the ID list that could still point at the old target are dropped, so nothing
    // outranks the new target.
    SetFlag(HasLinkTargetIDList, false);
    idList_.clear();
    RemoveBlocks(
        {EnvironmentBlock, TrackerBlock, SpecialFolderBlock, KnownFolderBlock, VistaIDListBlock});
    SetFlag(HasLinkInfo, !localPath.isEmpty());
    SetFlag(ForceNoLinkInfo, false);
    linkInfo_ = localPath.isEmpty() ? QByteArray() : BuildLinkInfo(localPath);
    // The cached target is set directly, so Target gives `localPath` without parsing the new bytes
    // again.
    linkInfoTarget_ = localPath.isEmpty() ? std::nullopt : std::optional(localPath);
    linkInfoState_ = localPath.isEmpty() ? PartState::Absent : PartState::Read;
    if (!environmentForm.isEmpty())
        PutEnvironmentBlock(EnvironmentBlock, environmentForm);
    SetFlag(HasExpString, !environmentForm.isEmpty());
    // Setting textsChanged_ makes Serialize rewrite every text from texts_ instead of copying the
    // old bytes.
    if (flags_ & HasRelativePath) {
        SetFlag(HasRelativePath, false);
        texts_[int(LinkText::RelativePath)].clear();
        textState_[int(LinkText::RelativePath)] = PartState::Absent;
        textsChanged_ = true;
    }
    return true;
}

bool ShellLink::SetText(LinkText which, const QString& text, QString* why) {
    if (!IsIntact()) {
        *why = problem_;
        return false;
    }
    if (text.size() > kMaxTextLength) {
        *why = QStringLiteral("A shortcut text may have at most 65535 characters");
        return false;
    }
    const int i = int(which);
    // An unchanged value, including an empty text for an absent one, leaves textsChanged_ false,
    // so the raw bytes are still written as read.
    if (Text(which) == text)
        return true;
    texts_[i] = text;
    textState_[i] = text.isEmpty() ? PartState::Absent : PartState::Read;
    SetFlag(TextFlag(which), !text.isEmpty());
    textsChanged_ = true;
    return true;
}

bool ShellLink::SetIconLocation(const QString& location, QString* why) {
    if (!IsIntact()) {
        *why = problem_;
        return false;
    }
    // The same "path,index" that IconLocation gives leaves the link untouched.
    const auto current = IconLocation();
    if (current && *current == location)
        return true;
    QString path = location;
    qint64 index = 0;
    // The last comma splits path from index, so "C:\x.dll,-3" gives index -3 and a path alone
    // gives index 0.
    const qsizetype comma = location.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        path = location.left(comma);
        bool ok = false;
        index = location.mid(comma + 1).toLongLong(&ok);
        if (!ok || index < INT32_MIN || index > INT32_MAX) {
            *why = QStringLiteral("The icon index after the last comma is not a whole number");
            return false;
        }
    }
    // Only a path with "%" goes into the 260-place block, so only such a path is limited to 259
    // characters.
    if (path.size() >= kEnvironmentAnsiSize && path.contains(QLatin1Char('%'))) {
        *why = QStringLiteral("An icon path written with %NAME% may have at most 259 characters");
        return false;
    }
    // The text is stored before the index and block change, so a refused text leaves all three as
    // they were.
    if (!SetText(LinkText::IconLocation, path, why))
        return false;
    iconIndex_ = std::int32_t(index);
    if (path.contains(QLatin1Char('%'))) {
        PutEnvironmentBlock(IconEnvironmentBlock, path);
        SetFlag(HasExpIcon, true);
    } else {
        RemoveBlocks({IconEnvironmentBlock});
        SetFlag(HasExpIcon, false);
    }
    return true;
}

QByteArray ShellLink::Serialize() const {
    QByteArray out = header_;
    // Rewritten texts are always UTF-16, so the Unicode flag is added to the written header.
    // flags_ itself keeps its read value.
    PutU32(out, kFlagsAt, flags_ | (textsChanged_ ? std::uint32_t(IsUnicode) : 0));
    PutU32(out, kIconIndexAt, std::uint32_t(iconIndex_));
    PutU32(out, kShowCommandAt, showCommand_);
    PutU16(out, kHotKeyAt, hotKey_);
    // Parts are appended in file order, each only when its flag is set; a cleared flag drops its
    // bytes.
    if (flags_ & HasLinkTargetIDList)
        out.append(idList_);
    if (flags_ & HasLinkInfo)
        out.append(linkInfo_);
    if (!textsChanged_) {
        out.append(textBytes_);
    } else {
        for (int i = 0; i < 5; ++i) {
            if (!(flags_ & TextFlag(LinkText(i))))
                continue;
            // The count is in UTF-16 units, matching the Unicode flag set above.
            AppendU16(out, std::uint16_t(texts_[i].size()));
            AppendUtf16Le(out, texts_[i]);
        }
    }
    for (const Block& block : blocks_)
        out.append(block.bytes);
    // An empty tail (a file that ended with no terminal block) gets the four-zero-byte terminal
    // block.
    out.append(tail_.isEmpty() ? QByteArray(4, '\0') : tail_);
    return out;
}

}  // namespace korvane
