/*
 * Builds files, folders, links, special files, dates, modes, owners and extended attributes inside
 * a temporary folder, using POSIX calls on byte-encoded paths so that names which are not UTF-8
 * survive. Most failures are recorded as gtest expectations, so the test goes on and reports them
 * rather than stopping. The free helpers read results back: attribute values, and every file's
 * contents keyed by relative path. They also write files anywhere and encode POSIX access lists
 * into the byte form the system stores.
 */
#include "support/TempTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>

#include "common/platform/PathBytes.h"

namespace korvane::test {

namespace {

// Makes the folder `path` and those it lies in, every name as the file system holds it (a name
// that is not UTF-8 included, PathBytes.h).
bool MakeFolders(const QByteArray& path) {
    // Starting at index 1 skips the leading '/'. Each prefix is made in turn: "/t/a/b" makes "/t",
    // then "/t/a", then "/t/a/b". An existing folder is accepted.
    for (qsizetype at = path.indexOf('/', 1);; at = path.indexOf('/', at + 1)) {
        const QByteArray part = at < 0 ? path : path.left(at);
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (at < 0)
            return true;
    }
}

// "/t/a/f.txt" gives "/t/a".
QByteArray FolderOf(const QByteArray& path) {
    return path.left(path.lastIndexOf('/'));
}

}  // namespace

TempTree::TempTree() {
    EXPECT_TRUE(dir_.isValid());
}

// The body runs before `dir_` is destroyed, so permissions are restored before QTemporaryDir
// removes the tree.
TempTree::~TempTree() {
    // Give back write permission so a test that made something read-only can still be cleaned.
    const QByteArray cmd = "chmod -R u+rwx " + QFile::encodeName(dir_.path()) + " 2>/dev/null";
    if (std::system(cmd.constData()) != 0) {
        // Nothing to do: removal below reports nothing either.
    }
}

QString TempTree::root() const {
    return dir_.path();
}

QString TempTree::path(const QString& relative) const {
    return relative.isEmpty() ? root() : root() + QLatin1Char('/') + relative;
}

QString TempTree::AddFile(const QString& relative, const QByteArray& contents) {
    const QString full = path(relative);
    // The byte form keeps names that are not UTF-8 exactly as given.
    const QByteArray bytes = EncodePathBytes(full);
    MakeFolders(FolderOf(bytes));
    // O_TRUNC makes adding an existing file replace its contents; the final mode is 0666 minus the
    // umask.
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0) << bytes.constData();
    if (fd >= 0) {
        EXPECT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
        ::close(fd);
    }
    return full;
}

QString TempTree::AddFileOfSize(const QString& relative, qint64 size) {
    const QString full = AddFile(relative);
    // Extending with truncate writes no data, so the file is sparse: a size of 1 << 30 gives a 1
    // GiB file that takes little disk space.
    EXPECT_EQ(::truncate(QFile::encodeName(full).constData(), size), 0);
    return full;
}

QString TempTree::AddFolder(const QString& relative) {
    const QString full = path(relative);
    EXPECT_TRUE(MakeFolders(EncodePathBytes(full)));
    return full;
}

QString TempTree::AddLink(const QString& relative, const QString& target) {
    const QString full = path(relative);
    MakeFolders(FolderOf(EncodePathBytes(full)));
    // The target is stored as given (not resolved against the root) and need not exist.
    EXPECT_EQ(::symlink(EncodePathBytes(target).constData(), EncodePathBytes(full).constData()), 0);
    return full;
}

void TempTree::SetModified(const QString& relative, const QDateTime& when) {
    const qint64 secs = when.toSecsSinceEpoch();
    // Access and modification times are both set to the same whole second; lutimes changes a link
    // itself rather than what it points to.
    struct timeval times[2] = {{static_cast<time_t>(secs), 0}, {static_cast<time_t>(secs), 0}};
    EXPECT_EQ(::lutimes(QFile::encodeName(path(relative)).constData(), times), 0);
}

void TempTree::SetMode(const QString& relative, unsigned mode) {
    EXPECT_EQ(::chmod(EncodePathBytes(path(relative)).constData(), mode), 0);
}

bool TempTree::AddSpecial(const QString& relative, unsigned mode, unsigned long long device) {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    // The chmod restores permission bits that mknod's mode lost to the umask; only the permission
    // bits are passed to it.
    return ::mknod(QFile::encodeName(full).constData(), mode, device) == 0 &&
           ::chmod(QFile::encodeName(full).constData(), mode & 07777) == 0;
}

QString TempTree::AddHardLink(const QString& relative, const QString& existingRelative) {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    EXPECT_EQ(::link(QFile::encodeName(path(existingRelative)).constData(),
                     QFile::encodeName(full).constData()),
              0);
    return full;
}

void TempTree::SetAttribute(const QString& relative, const char* name, const QByteArray& value) {
    // A flags value of 0 creates the attribute or replaces an existing one.
    EXPECT_EQ(::lsetxattr(QFile::encodeName(path(relative)).constData(), name, value.constData(),
                          size_t(value.size()), 0),
              0)
        << name << ": " << strerror(errno);
}

void TempTree::SetOwner(const QString& relative, unsigned owner, unsigned group) {
    EXPECT_EQ(::lchown(QFile::encodeName(path(relative)).constData(), owner, group), 0);
}

QByteArray AttributeOf(const QString& path, const char* name) {
    const QByteArray encoded = QFile::encodeName(path);
    // The first call only asks for the size, so the buffer can be allocated before the value is
    // read.
    const ssize_t size = ::lgetxattr(encoded.constData(), name, nullptr, 0);
    if (size < 0)
        return "<none>";
    QByteArray value(size, '\0');
    const ssize_t got = ::lgetxattr(encoded.constData(), name, value.data(), size_t(size));
    // Trimming to `got` handles a value that became shorter between the two calls.
    return got < 0 ? QByteArray("<none>") : value.left(got);
}

// Encodes a little-endian version of 2, then eight bytes per entry: tag, permissions, id. For
// example, {kAclUserObj, 6} becomes 01 00 06 00 FF FF FF FF. Entries are written in the order
// given.
QByteArray AccessList(std::initializer_list<AclEntry> entries) {
    QByteArray bytes;
    // Writes `size` bytes, lowest first.
    const auto put = [&bytes](quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    put(2, 4);  // the version
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.permissions, 2);
        put(entry.id, 4);
    }
    return bytes;
}

QString WriteFileAt(const QString& path, const QByteArray& contents) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size())
        << path.toStdString();
    return path;
}

std::map<QString, QByteArray> FilesBelow(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // The key is the path with `root` cut off: "/m/a/b" under "/m" becomes "/a/b".
        files[path.mid(root.size())] =
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

}  // namespace korvane::test
