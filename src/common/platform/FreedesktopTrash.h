#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Temporaries.h"
#include "common/platform/Trash.h"

namespace korvane {

// The freedesktop.org trash (the Trash standard, version 1.0), as file managers, `gio trash` and
// trash-cli read it:
// - objects on the file system of the home trash ($XDG_DATA_HOME/Trash, by default
//   ~/.local/share/Trash) go there, with an absolute Path=;
// - objects on any other mount go to <mount>/.Trash/<uid> when <mount>/.Trash is a real folder
//   with the sticky bit, else to <mount>/.Trash-<uid> (made 0700), with Path= relative to the
//   mount so that removable media keep their trash when mounted elsewhere;
// - the info/<name>.trashinfo file is written whole before it has a name, then given its own
//   name exclusively (a link or rename that fails when the name is taken) before the object is
//   moved, and removed again when the move fails;
// - the object is renamed into files/, never copied: an object whose mount has no usable trash
//   is refused and stays where it is.
class FreedesktopTrash : public Trash {
public:
    // `homeDataFolder` is the folder that holds the home trash; empty means $XDG_DATA_HOME, or
    // ~/.local/share when that is unset, read at every call.
    explicit FreedesktopTrash(const Mounts& mounts, QString homeDataFolder = {});
    ~FreedesktopTrash() override;

    TrashOutcome MoveToTrash(const QString& path) override;
    // The object goes back under its old name on its own file system, then its info file goes.
    FsResult PutBack(const QString& trashedAs, const QString& path) override;
    // Adds the sizes of the folders trashed since the last call to each trash's directorysizes
    // file: one rewrite per trash and command rather than one per folder. Ends the command: the
    // names known taken and the folders and trashes met are forgotten.
    void Flush() override;
    std::vector<TrashFileNotice> TakeNotices() override;

private:
    // Finishes or leaves the placements a run that ended left in the trash folder `root` (see
    // Placements.h), noting each in `notices_`.
    void FinishPlacements(const QByteArray& root, const std::vector<FoundPlacement>& placements);

    // Where the objects of one folder go: worked out for the first of them, and used for the
    // others of the same command while the folder at that path is still the one met then.
    struct Place {
        MountIdentity mount;  // the folder's mount and device
        quint64 inode = 0;
        QByteArray real;    // the folder's real path
        QByteArray root;    // the trash folder, its files/ and info/ made
        QByteArray topDir;  // the mount's top folder; empty for the home trash
    };

    QString HomeTrashFolder() const;
    // The place for objects in the folder `parent`, whose mount and inode are given; the
    // refusal or failure when there is none.
    TrashOutcome FindPlace(const QByteArray& parent, const MountIdentity& mount, quint64 inode,
                           bool isFolder, const QString& clean, const Place** place);
    // The trash for objects on `mount` in the folder `real`, its files/ and info/ made.
    TrashOutcome FindTrash(const QByteArray& real, const MountIdentity& mount, Place* place);
    // The attempt to go on with after a name clashed in an info folder: one past the last taken,
    // so that many objects of one name do not try every taken name again. The first clash in
    // an info folder reads it once for the names already there.
    int FirstAttempt(const QByteArray& infoFolder, const QByteArray& name);
    void NameTaken(const QByteArray& infoFolder, const QByteArray& name, int attempt, bool clashed);

    struct NameHints {
        bool read = false;             // the info folder's names were read
        QHash<QByteArray, int> taken;  // the highest attempt known taken, per name
    };

    const Mounts& mounts_;
    QString homeDataFolder_;
    // What one command has learnt of the file systems, so that each trash and each folder is
    // looked at once rather than for every object.
    QHash<QByteArray, Place> places_;             // by the folder as given
    std::optional<QByteArray> homeTrash_;         // the home trash folder
    std::optional<quint64> homeDevice_;           // the device it is (or would be made) on
    // A mount's trash folder and the mount it was found on, by its top folder.
    QHash<QByteArray, std::pair<QByteArray, MountIdentity>> topTrashes_;
    bool homeReady_ = false;                      // the home trash's files/ and info/ are there
    QHash<QByteArray, NameHints> hints_;          // by info folder
    QHash<QByteArray, QByteArray> pendingSizes_;  // directorysizes lines, by trash folder
    AbandonedTemporaries abandoned_;  // in the trash folders written to
    std::vector<TrashFileNotice> notices_;  // not yet taken (TakeNotices)
    std::uint64_t mountChanges_ = 0;  // MountFacts::Changes when places were last trusted
};

// The home trash folder: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that is unset or
// relative; `homeDataFolder`, when given, stands in for $XDG_DATA_HOME. Empty when there is no
// home: neither is an absolute path.
QString HomeTrashFolderPath(const QString& homeDataFolder = {});

// The Path= / directorysizes form of a path: every byte percent-encoded except the unreserved
// characters of a URI (letters, digits, "-", ".", "_", "~") and "/".
QByteArray PercentEncodeTrashPath(const QByteArray& path);

}  // namespace korvane
