#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace korvane::test {

// A temporary folder tree for a test: files with contents, sizes, dates and modes, folders and
// links, removed when the test ends.
class TempTree {
public:
    TempTree();
    ~TempTree();

    QString root() const;                       // without a trailing "/"
    QString path(const QString& relative) const;  // root + "/" + relative

    QString AddFile(const QString& relative, const QByteArray& contents = {});
    QString AddFileOfSize(const QString& relative, qint64 size);  // sparse
    QString AddFolder(const QString& relative);
    QString AddLink(const QString& relative, const QString& target);
    void SetModified(const QString& relative, const QDateTime& when);
    void SetMode(const QString& relative, unsigned mode);

private:
    QTemporaryDir dir_;
};

}  // namespace korvane::test
