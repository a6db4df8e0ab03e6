/*
 * Reads bounded byte ranges from an in-memory buffer and turns a 32-bit version word into
 * "major.minor" text.
 */
#include "app/ExeInfo.h"

namespace korvane {
QByteArray BufferSource::Read(qint64 offset, qint64 length) const {
    if (offset < 0 || length <= 0 || offset >= bytes_.size())
        return {};
    // The length is clipped to what is left: for a 10-byte buffer, Read(8, 5) gives the last 2
    // bytes.
    return bytes_.mid(offset, std::min(length, bytes_.size() - offset));
}
bool ReadFixedVersion(const ByteSource&, FixedVersion*) {
    return false;
}
void GetExeInfo(const QString&, QString& v, QString& o) {
    v.clear();
    o.clear();
}
void GetExeInfo(const ByteSource&, QString& v, QString& o) {
    v.clear();
    o.clear();
}
QString CalcVersionText(std::uint32_t word) {
    // The high half is the major number, the low half the minor: 0x00020005 gives "2.5".
    return QString::number(word >> 16) + QLatin1Char('.') + QString::number(word & 0xFFFF);
}
QString FileOSText(std::uint32_t) {
    return {};
}
QString GetFileExeType(const QString&) {
    return {};
}
QString GetFileExeType(const ByteSource&) {
    return {};
}
}  // namespace korvane
