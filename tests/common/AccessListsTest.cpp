#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include "common/TemporaryTextFile.h"
#include "common/platform/FileSystem.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::AccessList;
using test::AttributeOf;
using test::TempTree;

// An access list of the object at `path` as getfacl spells it ("user::rw- user:1000:rwx ..."),
// or "<none>".
std::string ListOf(const QString& path, const char* name) {
    const QByteArray value = AttributeOf(path, name);
    if (value == "<none>" || value.size() < 4)
        return value.toStdString();
    std::string text;
    const auto at = [&value](qsizetype i, int size) {
        unsigned number = 0;
        for (int k = size - 1; k >= 0; --k)
            number = number << 8 | static_cast<unsigned char>(value[i + k]);
        return number;
    };
    for (qsizetype i = 4; i + 8 <= value.size(); i += 8) {
        const unsigned tag = at(i, 2);
        const unsigned permissions = at(i + 2, 2);
        const unsigned id = at(i + 4, 4);
        text += tag <= test::kAclUser    ? "user:"
                : tag == test::kAclMask  ? "mask:"
                : tag == test::kAclOther ? "other:"
                                         : "group:";
        text += (tag == test::kAclUser || tag == test::kAclGroup) ? std::to_string(id) : "";
        text += ':';
        text += permissions & 4 ? 'r' : '-';
        text += permissions & 2 ? 'w' : '-';
        text += permissions & 1 ? 'x' : '-';
        text += ' ';
    }
    return text;
}

unsigned ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// An access list of a file: rw for its owner, r for uid 1234 and its group, nothing for others.
QByteArray FileList() {
    return AccessList({{test::kAclUserObj, 6},
                       {test::kAclUser, 4, 1234},
                       {test::kAclGroupObj, 4},
                       {test::kAclMask, 4},
                       {test::kAclOther, 0}});
}

// What a shared folder passes on: uid 1000 may do anything, others nothing.
QByteArray PassedOn() {
    return AccessList({{test::kAclUserObj, 7},
                       {test::kAclUser, 7, 1000},
                       {test::kAclGroupObj, 5},
                       {test::kAclMask, 7},
                       {test::kAclOther, 0}});
}

// A copy holds exactly the access lists of its source, as a move by rename keeps them. The folder
// a copy is made in may pass a default list on to every new object: each new file and folder
// takes an access list from it (which lets in whom the source kept out, and narrows the mode),
// and each new folder its default list too. A source without lists has a copy without lists; a
// source with its own has them, and what is made inside a copied folder takes nothing from it.
// So does a second file made in the same folder during one command.
TEST(AccessLists, ACopyHoldsExactlyTheListsOfItsSource) {
    TempTree tree;
    const QByteArray fileList = FileList();
    const QByteArray folderList = AccessList({{test::kAclUserObj, 7},
                                              {test::kAclUser, 5, 1234},
                                              {test::kAclGroupObj, 5},
                                              {test::kAclMask, 5},
                                              {test::kAclOther, 0}});
    const QByteArray passedOn = PassedOn();
    const QString probe = tree.AddFolder(QStringLiteral("probe"));
    if (::setxattr(QFile::encodeName(probe).constData(), "system.posix_acl_default",
                   passedOn.constData(), size_t(passedOn.size()), 0) != 0)
        GTEST_SKIP() << "no access lists on this file system";

    int n = 0;
    for (const bool moving : {false, true}) {
        for (const bool sourceLists : {false, true}) {
            for (const bool destinationDefault : {false, true}) {
                const std::string what = std::string(moving ? "moving" : "copying") +
                                         (sourceLists ? ", source with lists" : ", no lists") +
                                         (destinationDefault ? ", into a default list" : "");
                SCOPED_TRACE(what);
                const QString base = QString::number(++n);
                tree.AddFile(base + "/src/file.txt", "secret");
                tree.SetMode(base + "/src/file.txt", 0640);
                tree.AddFile(base + "/src/folder/inner.txt", "inner");
                tree.SetMode(base + "/src/folder/inner.txt", 0644);
                tree.AddFolder(base + "/src/folder/sub");
                tree.SetMode(base + "/src/folder/sub", 0755);
                tree.SetMode(base + "/src/folder", 0750);
                if (sourceLists) {
                    tree.SetAttribute(base + "/src/file.txt", "system.posix_acl_access", fileList);
                    tree.SetAttribute(base + "/src/folder", "system.posix_acl_access", folderList);
                    tree.SetAttribute(base + "/src/folder", "system.posix_acl_default", folderList);
                }
                const QString to = tree.AddFolder(base + "/to");
                if (destinationDefault)
                    tree.SetAttribute(base + "/to", "system.posix_acl_default", passedOn);

                // One command: the destination folder is held, and a second file made in it
                // is made where what it passes on is known.
                FileSystem fs;
                const FoldersHeld held(&fs);
                for (const char* name : {"file.txt", "file.txt", "folder"}) {
                    SCOPED_TRACE(name);
                    const QString source = tree.path(base + "/src/" + name);
                    CopyOptions options;
                    options.moving = moving;
                    QStringList unkept;
                    options.unkept = [&](const QString& path, const QString& kept) {
                        unkept.push_back(kept + " of " + path);
                    };
                    QString made;
                    const FsResult result = fs.CopyToTemporary(source, to, options, &made);
                    ASSERT_TRUE(result.ok()) << result.description.toStdString();
                    EXPECT_TRUE(unkept.isEmpty()) << unkept.join(", ").toStdString();
                    for (const char* inside : {"", "/inner.txt", "/sub"}) {
                        if (*inside != 0 && name == std::string("file.txt"))
                            continue;
                        SCOPED_TRACE(made.toStdString() + inside);
                        for (const char* list :
                             {"system.posix_acl_access", "system.posix_acl_default"}) {
                            EXPECT_EQ(ListOf(made + inside, list), ListOf(source + inside, list))
                                << list;
                        }
                        EXPECT_EQ(ModeOf(made + inside), ModeOf(source + inside));
                    }
                }
            }
        }
    }
}

// A file the program writes anew in place of an old one (its own text files, a repaired list)
// holds exactly the access lists the old file held, in a folder that passes a default list on
// too: none where the old file had none, the old file's own where it had them.
TEST(AccessLists, AFileWrittenAnewHoldsTheListsOfTheOldOne) {
    TempTree tree;
    const QString folder = tree.AddFolder(QStringLiteral("shared"));
    if (::setxattr(QFile::encodeName(folder).constData(), "system.posix_acl_default",
                   PassedOn().constData(), size_t(PassedOn().size()), 0) != 0)
        GTEST_SKIP() << "no access lists on this file system";
    ::removexattr(QFile::encodeName(folder).constData(), "system.posix_acl_default");
    int n = 0;
    for (const bool oldLists : {false, true}) {
        for (const bool repair : {false, true}) {
            SCOPED_TRACE(std::string(oldLists ? "old file with lists" : "old file without") +
                         (repair ? ", repaired list" : ", own text file"));
            const QString name = QStringLiteral("shared/file") + QString::number(++n);
            const QString file = tree.AddFile(name, "old");
            tree.SetMode(name, 0640);
            if (oldLists)
                tree.SetAttribute(name, "system.posix_acl_access", FileList());
            const std::string lists = ListOf(file, "system.posix_acl_access");
            const unsigned mode = ModeOf(file);
            tree.SetAttribute(QStringLiteral("shared"), "system.posix_acl_default", PassedOn());
            FileSystem fs;
            if (repair) {
                TemporaryTextFile rewrite(fs, file);
                ASSERT_TRUE(rewrite.Open().ok());
                rewrite.WriteLine(QStringLiteral("new"));
                ASSERT_TRUE(rewrite.Finish(mode).ok());
                const FsResult replaced = rewrite.ReplaceInPlace();
                ASSERT_TRUE(replaced.ok()) << replaced.description.toStdString();
            } else {
                const FsResult written = fs.WriteTextFile(file, QStringLiteral("new"));
                ASSERT_TRUE(written.ok()) << written.description.toStdString();
            }
            EXPECT_EQ(ListOf(file, "system.posix_acl_access"), lists);
            EXPECT_EQ(ModeOf(file), mode);
            ::removexattr(QFile::encodeName(folder).constData(), "system.posix_acl_default");
        }
    }
}

}  // namespace
}  // namespace korvane
