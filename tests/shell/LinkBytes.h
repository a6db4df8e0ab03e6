#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane::test {

// Builds shell-link files byte by byte, part by part, as the format lays them out, so tests
// can make the links other programs write (ANSI texts, network targets, extra blocks) and
// damage them on purpose.
inline void PutLe(QByteArray& b, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.append(char((value >> (8 * i)) & 0xFF));
}

inline QByteArray Utf16Le(const QString& text, bool terminated) {
    QByteArray b;
    for (QChar c : text)
        PutLe(b, c.unicode(), 2);
    if (terminated)
        PutLe(b, 0, 2);
    return b;
}

struct LinkBytes {
    std::uint32_t flags = 0;  // the text and part flags are added by Build
    std::uint32_t attributes = 0x20;
    std::uint32_t fileSize = 1234;
    std::int32_t iconIndex = 0;
    std::uint32_t showCommand = 1;
    std::uint16_t hotKey = 0;
    std::optional<QByteArray> idList;    // the items, without the size and the terminal item
    std::optional<QByteArray> linkInfo;  // a whole LinkInfo structure
    bool unicode = true;
    // Description, relative path, working folder, arguments, icon location: raw character bytes.
    std::array<std::optional<QByteArray>, 5> texts;
    std::vector<QByteArray> blocks;         // whole extra blocks
    QByteArray tail = QByteArray(4, '\0');  // terminal block and what follows

    void SetText(int which, const QString& text) {
        texts[size_t(which)] = unicode ? Utf16Le(text, false) : text.toLatin1();
    }

    QByteArray Build() const {
        std::uint32_t f = flags;
        if (idList)
            f |= 0x1;
        if (linkInfo)
            f |= 0x2;
        for (int i = 0; i < 5; ++i) {
            if (texts[size_t(i)])
                f |= 0x4u << i;
        }
        if (unicode)
            f |= 0x80;
        QByteArray b;
        PutLe(b, 0x4C, 4);
        b.append(QByteArray::fromHex("0114020000000000C000000000000046"));
        PutLe(b, f, 4);
        PutLe(b, attributes, 4);
        PutLe(b, 0x01C9151FF2EEE9D0ull, 8);  // creation, access and write times
        PutLe(b, 0x01C9151FF2EEE9D0ull, 8);
        PutLe(b, 0x01C9151FF2EEE9D0ull, 8);
        PutLe(b, fileSize, 4);
        PutLe(b, std::uint32_t(iconIndex), 4);
        PutLe(b, showCommand, 4);
        PutLe(b, hotKey, 2);
        PutLe(b, 0, 2);
        PutLe(b, 0, 4);
        PutLe(b, 0, 4);
        if (idList) {
            PutLe(b, idList->size() + 2, 2);
            b.append(*idList);
            PutLe(b, 0, 2);
        }
        if (linkInfo)
            b.append(*linkInfo);
        for (const auto& text : texts) {
            if (!text)
                continue;
            PutLe(b, unicode ? text->size() / 2 : text->size(), 2);
            b.append(*text);
        }
        for (const QByteArray& block : blocks)
            b.append(block);
        b.append(tail);
        return b;
    }
};

// A LinkInfo with a local base path and a suffix in ANSI, and their Unicode forms when given.
inline QByteArray LocalLinkInfo(const QByteArray& base, const QByteArray& suffix,
                                const std::optional<QString>& unicodeBase = std::nullopt) {
    const int header = unicodeBase ? 0x24 : 0x1C;
    QByteArray volume;
    PutLe(volume, 0x11, 4);
    PutLe(volume, 3, 4);
    PutLe(volume, 0x1234ABCD, 4);
    PutLe(volume, 0x10, 4);
    volume.append('\0');
    const int volumeAt = header;
    const int baseAt = volumeAt + int(volume.size());
    const int suffixAt = baseAt + int(base.size()) + 1;
    const int unicodeBaseAt = suffixAt + int(suffix.size()) + 1;
    const int unicodeSuffixAt =
        unicodeBase ? unicodeBaseAt + int(Utf16Le(*unicodeBase, true).size()) : 0;
    QByteArray info;
    PutLe(info, 0, 4);
    PutLe(info, header, 4);
    PutLe(info, 1, 4);
    PutLe(info, volumeAt, 4);
    PutLe(info, baseAt, 4);
    PutLe(info, 0, 4);
    PutLe(info, suffixAt, 4);
    if (unicodeBase) {
        PutLe(info, unicodeBaseAt, 4);
        PutLe(info, unicodeSuffixAt, 4);
    }
    info.append(volume);
    info.append(base + '\0');
    info.append(suffix + '\0');
    if (unicodeBase) {
        info.append(Utf16Le(*unicodeBase, true));
        info.append(Utf16Le(QString(), true));
    }
    const QByteArray size = [&] {
        QByteArray s;
        PutLe(s, info.size(), 4);
        return s;
    }();
    info.replace(0, 4, size);
    return info;
}

// A LinkInfo naming a network share and a suffix.
inline QByteArray NetworkLinkInfo(const QByteArray& share, const QByteArray& suffix) {
    QByteArray net;
    PutLe(net, 0, 4);  // size below
    PutLe(net, 0x2, 4);
    PutLe(net, 0x14, 4);  // net name right after the fixed fields
    PutLe(net, 0, 4);
    PutLe(net, 0x00020000, 4);
    net.append(share + '\0');
    QByteArray s;
    PutLe(s, net.size(), 4);
    net.replace(0, 4, s);

    const int header = 0x1C;
    const int netAt = header;
    const int suffixAt = netAt + int(net.size());
    QByteArray info;
    PutLe(info, 0, 4);
    PutLe(info, header, 4);
    PutLe(info, 2, 4);
    PutLe(info, 0, 4);
    PutLe(info, 0, 4);
    PutLe(info, netAt, 4);
    PutLe(info, suffixAt, 4);
    info.append(net);
    info.append(suffix + '\0');
    QByteArray size;
    PutLe(size, info.size(), 4);
    info.replace(0, 4, size);
    return info;
}

// An environment (0xA0000001) or icon-environment (0xA0000007) block holding `text`.
inline QByteArray EnvironmentBlock(std::uint32_t signature, const QString& text) {
    QByteArray b;
    PutLe(b, 0x314, 4);
    PutLe(b, signature, 4);
    QByteArray ansi = text.toLatin1();
    ansi.resize(260, '\0');
    b.append(ansi);
    QByteArray wide = Utf16Le(text, false);
    wide.resize(520, '\0');
    b.append(wide);
    return b;
}

// A block of the given signature and size filled with a pattern.
inline QByteArray OpaqueBlock(std::uint32_t signature, int size) {
    QByteArray b;
    PutLe(b, size, 4);
    PutLe(b, signature, 4);
    for (int i = 8; i < size; ++i)
        b.append(char(i * 7));
    return b;
}

}  // namespace korvane::test
