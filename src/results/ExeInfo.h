#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace korvane {

// Random access to the bytes of a file (or of a buffer in tests). Reads past the end come back
// short; nothing is read beyond what a caller asks for.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual qint64 Size() const = 0;
    virtual QByteArray Read(qint64 offset, qint64 length) const = 0;
};

class BufferSource : public ByteSource {
public:
    explicit BufferSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    qint64 Size() const override { return bytes_.size(); }
    QByteArray Read(qint64 offset, qint64 length) const override;

private:
    QByteArray bytes_;
};

// The fixed version record of an executable's version resource.
struct FixedVersion {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t fileOS = 0;
};

// The version block a resource may hold is read up to this many bytes.
constexpr qint64 kVersionBlockCap = 64000;

// Finds the fixed version record in a Windows executable or library. Every offset and size
// read from the file is checked; a truncated or damaged file gives false.
bool ReadFixedVersion(const ByteSource& source, FixedVersion* version);

// The version text and the operating-system text of a file ("6.1.7601.17514", "NT_WINDOWS32");
// both empty for a file without a readable version record.
void GetExeInfo(const QString& path, QString& versionText, QString& osText);
void GetExeInfo(const ByteSource& source, QString& versionText, QString& osText);

// The two 16-bit halves of a version word, "high.low".
QString CalcVersionText(std::uint32_t word);
// The text of a file-OS value; empty for values without a name.
QString FileOSText(std::uint32_t fileOS);

// The executable kind of a file from its headers: "Win32" (with ", v" and the expected Windows
// version for a windowed program), "Win16", "DOS", "ELF 32-bit"/"ELF 64-bit",
// "<unknown executable>"; empty for a file that is not an executable.
QString GetFileExeType(const QString& path);
QString GetFileExeType(const ByteSource& source);

}  // namespace korvane
