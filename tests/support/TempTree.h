#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <map>

namespace korvane::test {

// A temporary folder tree for a test: files with contents, sizes, dates and modes, folders and
// links, removed when the test ends. Names are taken as paths (PathBytes.h): one that carries bytes
// that are not UTF-8 makes the object of those very bytes.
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
    // A pipe, socket or device (`mode` gives the type); false where the system refuses it, as it
    // refuses a device to a user without the privilege.
    bool AddSpecial(const QString& relative, unsigned mode, unsigned long long device = 0);
    QString AddHardLink(const QString& relative, const QString& existingRelative);
    // An extended attribute, set without following a link.
    void SetAttribute(const QString& relative, const char* name, const QByteArray& value);
    void SetOwner(const QString& relative, unsigned owner, unsigned group);

private:
    QTemporaryDir dir_;
};

// Writes a file at `path` anywhere (on a stick, say), its folders made as needed, dated now;
// `path`.
QString WriteFileAt(const QString& path, const QByteArray& contents);

// Every file below `root`: its path relative to `root` (with a leading "/") and its contents
// ("<unreadable>" for one that cannot be read).
std::map<QString, QByteArray> FilesBelow(const QString& root);

// The value of an extended attribute of the object at `path` (a link is not followed), or
// "<none>".
QByteArray AttributeOf(const QString& path, const char* name);

// An entry of a POSIX access list: a tag (kAclUserObj ...), read 4 / write 2 / run 1, an id.
struct AclEntry {
    unsigned short tag;
    unsigned short permissions;
    unsigned id = 0xFFFFFFFFu;
};
enum : unsigned short {
    kAclUserObj = 0x01,
    kAclUser = 0x02,
    kAclGroupObj = 0x04,
    kAclGroup = 0x08,
    kAclMask = 0x10,
    kAclOther = 0x20
};
// A POSIX access list as the system keeps it in "system.posix_acl_access" (or "_default"); the
// entries in the system's order: by tag, then by id.
QByteArray AccessList(std::initializer_list<AclEntry> entries);

}  // namespace korvane::test
