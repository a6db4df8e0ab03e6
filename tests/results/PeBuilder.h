/*
 * Builds an in-memory 32-bit Windows executable image for tests, with its fields set from a
 * PeSpec. PutU16 and PutU32 write little-endian values into a buffer that must already cover the
 * offsets. BuildPe lays out the headers, a single .rsrc section and, when withVersion is set, a
 * three-level resource tree that ends at a version block.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvane::test {

// Builds a small 32-bit Windows executable image with one resource section holding a version
// record, so the version and exe-type readers have a real layout to read.
struct PeSpec {
    std::uint32_t fileVersionMS = 0x00060001;
    std::uint32_t fileVersionLS = 0x1DB1446A;
    std::uint32_t fileOS = 0x40004;
    std::uint16_t subsystem = 2;  // windowed
    std::uint16_t subsystemMajor = 4;
    std::uint16_t subsystemMinor = 0;
    bool withVersion = true;
    // A nonzero value is written as the resource data entry's size in place of the real 92 bytes.
    std::uint32_t reportedVersionSize = 0;  // 0: the real size
};

inline void PutU16(QByteArray& b, int at, std::uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void PutU32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline QByteArray BuildPe(const PeSpec& spec = {}) {
    constexpr int kPe = 0x80;
    constexpr int kOptional = kPe + 24;
    constexpr int kOptionalSize = 224;
    constexpr int kSections = kOptional + kOptionalSize;
    constexpr int kRaw = 0x200;
    constexpr std::uint32_t kRva = 0x1000;
    constexpr int kRawSize = 0x200;
    // 0x400 zero bytes, so every field left unwritten reads as zero; section data starts at 0x200.
    QByteArray b(kRaw + kRawSize, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    PutU32(b, 0x3C, kPe);
    b[kPe] = 'P';
    b[kPe + 1] = 'E';
    PutU16(b, kPe + 4, 0x14C);
    PutU16(b, kPe + 6, 1);
    PutU16(b, kPe + 20, kOptionalSize);
    PutU16(b, kOptional, 0x10B);
    PutU16(b, kOptional + 48, spec.subsystemMajor);
    PutU16(b, kOptional + 50, spec.subsystemMinor);
    PutU16(b, kOptional + 68, spec.subsystem);
    // 16 data directories; the resource directory is entry 2, at 96 + 2 * 8.
    PutU32(b, kOptional + 92, 16);
    if (spec.withVersion) {
        PutU32(b, kOptional + 96 + 16, kRva);
        PutU32(b, kOptional + 96 + 20, kRawSize);
    }
    b.replace(kSections, 5, ".rsrc");
    PutU32(b, kSections + 8, kRawSize);
    PutU32(b, kSections + 12, kRva);
    PutU32(b, kSections + 16, kRawSize);
    PutU32(b, kSections + 20, kRaw);
    if (!spec.withVersion)
        return b;

    // Each directory is a 16-byte header with one ID entry after it. A target with the high bit
    // set is a subdirectory offset; otherwise it is the offset of a data entry.
    auto directory = [&](int at, std::uint32_t id, std::uint32_t target) {
        PutU16(b, kRaw + at + 14, 1);
        PutU32(b, kRaw + at + 16, id);
        PutU32(b, kRaw + at + 20, target);
    };
    directory(0x00, 16, 0x80000000u | 0x18);
    directory(0x18, 1, 0x80000000u | 0x30);
    directory(0x30, 0x409, 0x48);
    constexpr int kBlock = 0x58;
    constexpr int kBlockSize = 40 + 52;
    // The data entry holds an RVA: 0x1000 + 0x58 = 0x1058.
    PutU32(b, kRaw + 0x48, kRva + kBlock);
    PutU32(b, kRaw + 0x48 + 4, spec.reportedVersionSize ? spec.reportedVersionSize : kBlockSize);
    const int v = kRaw + kBlock;
    // 92 bytes in all: a 40-byte header with the key and padding, then 52 bytes of fixed file
    // info.
    PutU16(b, v, kBlockSize);
    PutU16(b, v + 2, 52);
    const QString key = QStringLiteral("VS_VERSION_INFO");
    for (int i = 0; i < key.size(); ++i)
        PutU16(b, v + 6 + 2 * i, key[i].unicode());
    PutU32(b, v + 40, 0xFEEF04BDu);
    PutU32(b, v + 40 + 4, 0x10000);
    PutU32(b, v + 40 + 8, spec.fileVersionMS);
    PutU32(b, v + 40 + 12, spec.fileVersionLS);
    PutU32(b, v + 40 + 32, spec.fileOS);
    return b;
}

}  // namespace korvane::test
