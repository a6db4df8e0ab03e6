/*
 * Reads a program file's headers to fill the Version, OS and Exe Type columns. FileSource serves
 * bounded reads of a regular file through pread, and BufferSource serves the same reads from bytes
 * in memory, so all parsing works on a ByteSource. ReadPeImage parses the DOS and PE headers into
 * a PeImage, and FileOffsetOf with ReadAtRva turns virtual addresses into file reads.
 * ResourceEntry walks the resource tree three levels down to the version block, from which
 * FixedVersionFromBlock takes the fixed record. GetFileExeType tells ELF, PE, NE and plain DOS
 * programs apart by their first bytes and headers.
 */
#include "results/ExeInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <optional>

#include "common/platform/PathBytes.h"

namespace korvane {

namespace {

// Bounds for what a damaged file may claim.
constexpr int kMaxSections = 96;
// Each entry is 8 bytes, so one directory read is capped at 16 + 32768 bytes.
constexpr int kMaxDirectoryEntries = 4096;
constexpr qint64 kMaxHeaderOffset = 0x10000000;  // e_lfanew beyond 256 MB is not a real header

// A file's bytes read with one pread per request: only the bytes asked for, never the kernel's
// read-ahead of a buffered stream, and the access time left alone where the system allows.
class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path) {
        // stat comes before open so that a FIFO or a device is never opened at all.
        const QByteArray encoded = EncodePathBytes(path);
        // Only regular files: a pipe or a device could block, never end, or act on being opened.
        struct stat info {};
        if (::stat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            return;
        // O_NONBLOCK keeps the open from waiting should the path turn into a FIFO between the stat
        // and the open.
        constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
        fd_ = ::open(encoded.constData(), kFlags | O_NOATIME);
        if (fd_ < 0 && errno == EPERM)
            fd_ = ::open(encoded.constData(), kFlags);  // not the owner: the access time moves
        if (fd_ < 0)
            return;
        // The check is repeated on the open descriptor, since the path may name another file than
        // the one stat saw.
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        // Reads are clipped to this size, so bytes the file gains after opening are never read.
        size_ = info.st_size;
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
    }
    ~FileSource() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    qint64 Size() const override { return size_; }
    // Reads are clipped to the file's size: with a size of 100, Read(90, 64) asks for 10 bytes.
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; EINTR is
    // retried, while an error or end of file keeps what was read so far. Callers therefore compare
    // the returned size with what they need.
    QByteArray Read(qint64 offset, qint64 length) const override {
        if (fd_ < 0 || offset < 0 || length <= 0 || offset >= size_)
            return {};
        QByteArray bytes(qsizetype(std::min(length, size_ - offset)), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n =
                ::pread(fd_, bytes.data() + got, size_t(bytes.size() - got), off_t(offset + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += qsizetype(n);
        }
        bytes.truncate(got);
        return bytes;
    }

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

// Little-endian, as PE fields are: bytes 0x34 0x12 give 0x1234. A field reaching past the bytes
// gives nullopt rather than reading beyond them.
std::optional<std::uint16_t> U16(const QByteArray& bytes, qint64 at) {
    if (at < 0 || at + 2 > bytes.size())
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::optional<std::uint32_t> U32(const QByteArray& bytes, qint64 at) {
    if (at < 0 || at + 4 > bytes.size())
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

struct PeImage {
    qint64 headerOffset = 0;  // of "PE\0\0"
    std::uint16_t subsystem = 0;
    std::uint16_t subsystemMajor = 0;
    std::uint16_t subsystemMinor = 0;
    std::uint32_t resourceRva = 0;
    std::uint32_t resourceSize = 0;
    std::vector<Section> sections;
};

// The DOS header's pointer to the new header, when the file starts "MZ".
std::optional<qint64> NewHeaderOffset(const ByteSource& source) {
    // All 64 bytes of the DOS header must be present; the pointer to the new header sits at 0x3C,
    // and a value below 64 would point back into the DOS header itself.
    const QByteArray dos = source.Read(0, 64);
    if (dos.size() < 64 || dos[0] != 'M' || dos[1] != 'Z')
        return std::nullopt;
    const auto lfanew = U32(dos, 0x3C);
    if (!lfanew || *lfanew < 64 || *lfanew > kMaxHeaderOffset)
        return std::nullopt;
    return qint64(*lfanew);
}

std::optional<PeImage> ReadPeImage(const ByteSource& source) {
    const auto offset = NewHeaderOffset(source);
    if (!offset)
        return std::nullopt;
    // The 24 bytes are the 4-byte signature and the 20-byte file header, so the section count sits
    // at 4 + 2 and the optional header's size at 4 + 16; both reads are inside the checked 24
    // bytes.
    const QByteArray head = source.Read(*offset, 24);
    if (head.size() < 24 || !head.startsWith(QByteArray("PE\0\0", 4)))
        return std::nullopt;
    PeImage image;
    image.headerOffset = *offset;
    const int sectionCount = *U16(head, 6);
    const int optionalSize = *U16(head, 20);
    const QByteArray optional = source.Read(*offset + 24, optionalSize);
    if (optional.size() < optionalSize)
        return std::nullopt;
    // 0x10B marks PE32 and 0x20B PE32+. The subsystem version and subsystem fields sit at the same
    // offsets in both forms, while the data directories start 16 bytes later in PE32+ because of
    // its 64-bit fields.
    const auto magic = U16(optional, 0);
    if (!magic || (*magic != 0x10B && *magic != 0x20B))
        return std::nullopt;
    const bool plus = *magic == 0x20B;
    image.subsystemMajor = U16(optional, 48).value_or(0);
    image.subsystemMinor = U16(optional, 50).value_or(0);
    image.subsystem = U16(optional, 68).value_or(0);
    const qint64 countAt = plus ? 108 : 92;
    const qint64 directoriesAt = plus ? 112 : 96;
    const auto directoryCount = U32(optional, countAt);
    // The resource table is data directory 2, each directory being 8 bytes of address and size; a
    // short optional header leaves resourceRva at 0, and ReadFixedVersion then gives up.
    if (directoryCount && *directoryCount > 2) {
        image.resourceRva = U32(optional, directoriesAt + 2 * 8).value_or(0);
        image.resourceSize = U32(optional, directoriesAt + 2 * 8 + 4).value_or(0);
    }
    // The count is bounded before its table is read; each 40-byte section entry holds the virtual
    // size at 8, the address at 12, the raw size at 16 and the raw offset at 20, matching
    // Section's field order.
    if (sectionCount > kMaxSections)
        return std::nullopt;
    const QByteArray table = source.Read(*offset + 24 + optionalSize, qint64(sectionCount) * 40);
    if (table.size() < sectionCount * 40)
        return std::nullopt;
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 at = qint64(i) * 40;
        image.sections.push_back({*U32(table, at + 12), *U32(table, at + 8), *U32(table, at + 16),
                                  *U32(table, at + 20)});
    }
    return image;
}

// The file offset of a virtual address and how many bytes of its section follow it there.
std::optional<std::pair<qint64, qint64>> FileOffsetOf(const PeImage& image, std::uint32_t rva) {
    for (const auto& s : image.sections) {
        const std::uint64_t start = s.virtualAddress;
        const std::uint64_t span = std::max(s.virtualSize, s.rawSize);
        if (rva < start || rva >= start + span)
            continue;
        const std::uint64_t into = rva - start;
        if (into >= s.rawSize)
            return std::nullopt;  // not backed by file bytes
        return std::make_pair(qint64(s.rawOffset) + qint64(into), qint64(s.rawSize - into));
    }
    return std::nullopt;
}

QByteArray ReadAtRva(const ByteSource& source, const PeImage& image, std::uint32_t rva,
                     qint64 length) {
    const auto place = FileOffsetOf(image, rva);
    if (!place)
        return {};
    // The length is clipped to what the section has in the file, so a read never runs on into
    // another section's bytes.
    return source.Read(place->first, std::min(length, place->second));
}

// One level of the resource tree: the entry with `id`, or the first entry when id < 0. Returns
// the entry's offset field (relative to the resource root).
std::optional<std::uint32_t> ResourceEntry(const ByteSource& source, const PeImage& image,
                                           std::uint32_t directoryOffset, int id) {
    // An offset beyond the resource table's stated size is refused, unless that size is 0; the sum
    // with the table's address is kept in 64 bits and refused above 32 bits.
    if (directoryOffset >= image.resourceSize && image.resourceSize != 0)
        return std::nullopt;
    const std::uint64_t rva = std::uint64_t(image.resourceRva) + directoryOffset;
    if (rva > 0xFFFFFFFFu)
        return std::nullopt;
    const QByteArray header = ReadAtRva(source, image, std::uint32_t(rva), 16);
    if (header.size() < 16)
        return std::nullopt;
    // Named and id entries together, read in one call; an entry missing from a short read ends the
    // search with nullopt.
    const int count = std::min(int(*U16(header, 12)) + int(*U16(header, 14)), kMaxDirectoryEntries);
    const QByteArray entries = ReadAtRva(source, image, std::uint32_t(rva), 16 + qint64(count) * 8);
    for (int i = 0; i < count; ++i) {
        const auto name = U32(entries, 16 + qint64(i) * 8);
        const auto target = U32(entries, 16 + qint64(i) * 8 + 4);
        if (!name || !target)
            return std::nullopt;
        // An entry whose name has the high bit set is a named one and never matches an id.
        if (id < 0 || (!(*name & 0x80000000u) && *name == std::uint32_t(id)))
            return *target;
    }
    return std::nullopt;
}

// The fixed record inside a version block: the root's value, when the block is sound.
bool FixedVersionFromBlock(const QByteArray& block, FixedVersion* version) {
    // The block starts with its length and its value length, then a type word; the UTF-16 key
    // follows from offset 6, and the value follows at the next 4-byte boundary after the key's
    // nul. The value must hold the 52-byte fixed record.
    const auto length = U16(block, 0);
    const auto valueLength = U16(block, 2);
    if (!length || !valueLength || *valueLength < 52)
        return false;
    static const QString key = QStringLiteral("VS_VERSION_INFO");
    // The check covers the key and its nul, so every read in the loop below lies inside the block.
    if (block.size() < 6 + (key.size() + 1) * 2)
        return false;
    for (int i = 0; i < key.size(); ++i) {
        if (*U16(block, 6 + i * 2) != key[i].unicode())
            return false;
    }
    // For the 15-character key: 6 + 16 × 2 = 38, rounded up to 40.
    const qint64 valueAt = (6 + (key.size() + 1) * 2 + 3) & ~qint64(3);
    if (valueAt + 52 > std::min<qint64>(block.size(), *length))
        return false;
    // The fixed record must start with its signature; the file version's two words sit at 8 and 12
    // and the OS word at 32.
    if (*U32(block, valueAt) != 0xFEEF04BDu)
        return false;
    version->fileVersionMS = *U32(block, valueAt + 8);
    version->fileVersionLS = *U32(block, valueAt + 12);
    version->fileOS = *U32(block, valueAt + 32);
    return true;
}

// Major 4 and minor 0 give ", v4.00"; major 3 and minor 10 give ", v3.10".
QString TwoDigitMinor(int major, int minor) {
    return QStringLiteral(", v%1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
}

}  // namespace

QByteArray BufferSource::Read(qint64 offset, qint64 length) const {
    if (offset < 0 || length <= 0 || offset >= bytes_.size())
        return {};
    // Same clipping as FileSource::Read, over the bytes held in memory.
    return bytes_.mid(offset, std::min(length, bytes_.size() - offset));
}

bool ReadFixedVersion(const ByteSource& source, FixedVersion* version) {
    const auto image = ReadPeImage(source);
    if (!image || image->resourceRva == 0)
        return false;
    // The first two levels (type, then name) must lead to subdirectories, marked by the high bit,
    // and their offsets are taken without it; the language level must end at a data entry with the
    // bit clear.
    const auto types = ResourceEntry(source, *image, 0, 16);  // RT_VERSION
    if (!types || !(*types & 0x80000000u))
        return false;
    const auto names = ResourceEntry(source, *image, *types & 0x7FFFFFFFu, -1);
    if (!names || !(*names & 0x80000000u))
        return false;
    const auto language = ResourceEntry(source, *image, *names & 0x7FFFFFFFu, -1);
    if (!language || (*language & 0x80000000u))
        return false;
    const std::uint64_t entryRva = std::uint64_t(image->resourceRva) + *language;
    if (entryRva > 0xFFFFFFFFu)
        return false;
    // The data entry's address is a virtual address of its own, not an offset from the resource
    // root like the tree's offsets; the block read is capped at kVersionBlockCap.
    const QByteArray dataEntry = ReadAtRva(source, *image, std::uint32_t(entryRva), 16);
    const auto dataRva = U32(dataEntry, 0);
    const auto dataSize = U32(dataEntry, 4);
    if (!dataRva || !dataSize)
        return false;
    const QByteArray block =
        ReadAtRva(source, *image, *dataRva, std::min<qint64>(*dataSize, kVersionBlockCap));
    return FixedVersionFromBlock(block, version);
}

void GetExeInfo(const ByteSource& source, QString& versionText, QString& osText) {
    // Both outputs are cleared first, so any failure leaves both cells empty.
    versionText.clear();
    osText.clear();
    FixedVersion version;
    if (!ReadFixedVersion(source, &version))
        return;
    versionText = CalcVersionText(version.fileVersionMS) + QLatin1Char('.') +
                  CalcVersionText(version.fileVersionLS);
    osText = FileOSText(version.fileOS);
}

void GetExeInfo(const QString& path, QString& versionText, QString& osText) {
    versionText.clear();
    osText.clear();
    const FileSource source(path);
    if (source.IsOpen())
        GetExeInfo(source, versionText, osText);
}

QString CalcVersionText(std::uint32_t word) {
    return QString::number(word >> 16) + QLatin1Char('.') + QString::number(word & 0xFFFF);
}

QString FileOSText(std::uint32_t fileOS) {
    // Names Windows on purpose: the system a program file says it was built for.
    switch (fileOS) {
        case 0:
            return QStringLiteral("BASE");
        case 1:
            return QStringLiteral("WINDOWS 16-bit");
        case 2:
            return QStringLiteral("Presentation Mgr 16-bit");
        case 3:
            return QStringLiteral("Presentation Mgr 32-bit");
        case 4:
            return QStringLiteral("WINDOWS 32-bit");
        case 0x10000:
            return QStringLiteral("DOS");
        case 0x10001:
            return QStringLiteral("DOS_WINDOWS16");
        case 0x10004:
            return QStringLiteral("DOS_WINDOWS32");
        case 0x20000:
            return QStringLiteral("OS2 16-bit");
        case 0x20002:
            return QStringLiteral("OS216_PM16");
        case 0x30000:
            return QStringLiteral("OS2 32-bit");
        case 0x30003:
            return QStringLiteral("OS232_PM32");
        case 0x40000:
            return QStringLiteral("NT/2000");
        case 0x40004:
            return QStringLiteral("NT_WINDOWS32");
        // Any other value, combined flags included, leaves the OS cell empty.
        default:
            return {};
    }
}

QString GetFileExeType(const ByteSource& source) {
    const QByteArray magic = source.Read(0, 5);
    if (magic.size() >= 5 && magic.startsWith("\x7F"
                                              "ELF")) {
        // The byte after "\x7F" "ELF" is the ELF class: 1 for 32-bit, 2 for 64-bit.
        switch (magic[4]) {
            case 1:
                return QStringLiteral("ELF 32-bit");
            case 2:
                return QStringLiteral("ELF 64-bit");
            default:
                return QStringLiteral("<unknown executable>");
        }
    }
    if (magic.size() < 2 || magic[0] != 'M' || magic[1] != 'Z')
        return {};
    // A file starting "MZ" without a valid pointer to a new header is taken as a DOS program.
    const auto offset = NewHeaderOffset(source);
    if (offset) {
        if (const auto image = ReadPeImage(source)) {
            // Only a windowed program names the Windows version it expects.
            constexpr std::uint16_t kWindowsGui = 2;
            // Subsystem 2 with version 4.0 gives "Win32, v4.00"; any other subsystem, or a version
            // out of range, gives plain "Win32".
            if (image->subsystem == kWindowsGui && image->subsystemMajor != 0 &&
                image->subsystemMajor < 256 && image->subsystemMinor < 256) {
                return QStringLiteral("Win32") +
                       TwoDigitMinor(image->subsystemMajor, image->subsystemMinor);
            }
            return QStringLiteral("Win32");
        }
        // When the PE parse fails, the same offset is tried as an NE header.
        const QByteArray ne = source.Read(*offset, 0x40);
        if (ne.size() >= 0x40 && ne[0] == 'N' && ne[1] == 'E') {
            // The NE header's expected Windows version, minor at 0x3E and major at 0x3F: bytes
            // 0x0A and 0x03 give "Win16, v3.10".
            const int minor = static_cast<unsigned char>(ne[0x3E]);
            const int major = static_cast<unsigned char>(ne[0x3F]);
            return major != 0 ? QStringLiteral("Win16") + TwoDigitMinor(major, minor)
                              : QStringLiteral("Win16");
        }
    }
    return QStringLiteral("DOS");
}

QString GetFileExeType(const QString& path) {
    const FileSource source(path);
    // A file that cannot be opened as a regular file gives an empty cell, as does one starting
    // with neither ELF nor MZ.
    return source.IsOpen() ? GetFileExeType(source) : QString();
}

}  // namespace korvane
