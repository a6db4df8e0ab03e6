#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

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

// A copy holds exactly the access lists of its source, as a move by rename keeps them. The folder
// a copy is made in may pass a default list on to every new object: each new file and folder
// takes an access list from it (which lets in whom the source kept out, and narrows the mode),
// and each new folder its default list too. A source without lists has a copy without lists; a
// source with its own has them, and what is made inside a copied folder takes nothing from it.
TEST(AccessLists, ACopyHoldsExactlyTheListsOfItsSource) {
    TempTree tree;
    const QByteArray fileList = AccessList({{test::kAclUserObj, 6},
                                            {test::kAclUser, 4, 1234},
                                            {test::kAclGroupObj, 4},
                                            {test::kAclMask, 4},
                                            {test::kAclOther, 0}});
    const QByteArray folderList = AccessList({{test::kAclUserObj, 7},
                                              {test::kAclUser, 5, 1234},
                                              {test::kAclGroupObj, 5},
                                              {test::kAclMask, 5},
                                              {test::kAclOther, 0}});
    // What a shared folder passes on: uid 1000 may do anything, others nothing.
    const QByteArray passedOn = AccessList({{test::kAclUserObj, 7},
                                            {test::kAclUser, 7, 1000},
                                            {test::kAclGroupObj, 5},
                                            {test::kAclMask, 7},
                                            {test::kAclOther, 0}});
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

                for (const char* name : {"file.txt", "folder"}) {
                    SCOPED_TRACE(name);
                    const QString source = tree.path(base + "/src/" + name);
                    FileSystem fs;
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

}  // namespace
}  // namespace korvane
