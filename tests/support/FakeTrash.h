#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <set>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "common/platform/Trash.h"

namespace korvane::test {

// A trash for tests of the callers: objects are moved into a private holding folder, except the
// paths listed in `refuse`, which are refused and stay. Records every path it was handed.
class FakeTrash : public Trash {
public:
    std::set<QString> refuse;
    std::vector<QString> tried;
    // When set, every call is noted there as "Trash", beside the steps a test records.
    QStringList* journal = nullptr;

    TrashOutcome MoveToTrash(const QString& path) override {
        tried.push_back(path);
        if (journal) {
            journal->push_back(QStringLiteral("Trash"));
        }
        struct stat st {};
        const QByteArray from = QFile::encodeName(path);
        if (::lstat(from.constData(), &st) != 0) {
            return {TrashOutcome::NotFound, 53, QStringLiteral("No such file or directory"), {}};
        }
        if (refuse.count(path) != 0) {
            return {TrashOutcome::Refused, 75, QStringLiteral("refused by the test trash"), {}};
        }
        const QString target = holding_.path() + QStringLiteral("/%1").arg(++count_);
        if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
            return {TrashOutcome::Failed, 75, QString::fromLocal8Bit(strerror(errno)), {}};
        }
        return {TrashOutcome::Trashed, 0, {}, target};
    }

    // Renames the object back without replacing; noted as "PutBack" in the journal.
    std::vector<QString> putBack;
    FsResult PutBack(const QString& trashedAs, const QString& path) override {
        putBack.push_back(path);
        if (journal) {
            journal->push_back(QStringLiteral("PutBack"));
        }
        if (::renameat2(AT_FDCWD, QFile::encodeName(trashedAs).constData(), AT_FDCWD,
                        QFile::encodeName(path).constData(), RENAME_NOREPLACE) != 0) {
            return FsErrorFromErrno(errno, false, path);
        }
        return FsResult::Success();
    }

private:
    QTemporaryDir holding_;
    int count_ = 0;
};

}  // namespace korvane::test
