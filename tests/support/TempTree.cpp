#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace korvane::test {

TempTree::TempTree() {
    EXPECT_TRUE(dir_.isValid());
}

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
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
    file.write(contents);
    return full;
}

QString TempTree::AddFileOfSize(const QString& relative, qint64 size) {
    const QString full = AddFile(relative);
    EXPECT_EQ(::truncate(QFile::encodeName(full).constData(), size), 0);
    return full;
}

QString TempTree::AddFolder(const QString& relative) {
    const QString full = path(relative);
    EXPECT_TRUE(QDir().mkpath(full));
    return full;
}

QString TempTree::AddLink(const QString& relative, const QString& target) {
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(full).constData()), 0);
    return full;
}

void TempTree::SetModified(const QString& relative, const QDateTime& when) {
    const qint64 secs = when.toSecsSinceEpoch();
    struct timeval times[2] = {{static_cast<time_t>(secs), 0}, {static_cast<time_t>(secs), 0}};
    EXPECT_EQ(::lutimes(QFile::encodeName(path(relative)).constData(), times), 0);
}

void TempTree::SetMode(const QString& relative, unsigned mode) {
    EXPECT_EQ(::chmod(QFile::encodeName(path(relative)).constData(), mode), 0);
}

}  // namespace korvane::test
