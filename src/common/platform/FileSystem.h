#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/platform/FsResult.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Temporaries.h"

struct stat;

namespace korvane {

// Attribute bits as the program stores and compares them (see MapAttributes for their meaning
// on Linux).
enum AttribBit : int {
    kAttrReadOnly = 1,
    kAttrHidden = 2,
    kAttrSystem = 4,
    kAttrDirectory = 16,
    kAttrArchive = 32,
    kAttrDevice = 64,
    kAttrNormal = 128,
    kAttrTemporary = 256,
    kAttrSparse = 512,
    kAttrAlias = 1024,
    kAttrCompressed = 2048,
};

enum class ObjectKind : std::uint8_t { Missing, File, Folder, Link, Other };

// The attribute word of an object from what the system tells of it: read-only (the owner may not
// write; never a link), hidden (the name begins with "."), system (a FIFO, socket or device),
// device 64 (a character or block device), directory, archive (a regular file), sparse (as
// IsSparseFile decides), alias (a symbolic link) and compressed (as the file system says).
int MapAttributes(const QString& name, std::uint32_t mode, bool sparse, bool compressed);

// Whether an object counts as sparse: a regular file with a hole before its end. Only a file
// with fewer 512-byte blocks allocated than its size needs can have one, so `hasHole` is asked
// of no other; a file that a compressing or remote file system keeps in fewer blocks and that
// has no hole is not sparse.
template <typename HasHole>
bool IsSparseFile(std::uint32_t mode, std::int64_t size, std::int64_t blocks, HasHole&& hasHole) {
    return (mode & S_IFMT) == S_IFREG && blocks < (size + 511) / 512 && hasHole();
}

// Whether the file `name` has a hole before its end (lseek SEEK_HOLE), `name` relative to the
// folder open as `folderFd` (AT_FDCWD for a whole path). The file is opened for reading without
// following a link or waiting; one that cannot be opened or asked (no read permission, a file
// system that cannot tell) counts as having none, so a file is only ever called sparse on a hole
// seen, and a search that leaves sparse files out never hides one it could not look into.
bool FileHasHole(int folderFd, const char* name);

// What lstat/statx tell of one object; links are described, not followed.
struct ObjectInfo {
    ObjectKind kind = ObjectKind::Missing;
    bool linkToFolder = false;  // a symbolic link whose target is a folder
    // A regular file whose blocks fall short of its size, looked up without asking whether it
    // has a hole: its sparse bit is not decided yet (see IsSparseFile).
    bool holeNotAsked = false;
    qint64 size = 0;
    QDateTime created;  // birth time, or the modified time where the file system has none
    QDateTime modified;
    QDateTime accessed;
    int attributes = 0;  // AttribBit values
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;
    std::int64_t accessedNs = 0;  // the two times to the nanosecond, as a copy keeps them
    std::int64_t modifiedNs = 0;

    bool exists() const { return kind != ObjectKind::Missing; }
    bool isFolder() const { return kind == ObjectKind::Folder; }
    bool isFile() const { return kind != ObjectKind::Missing && kind != ObjectKind::Folder; }
};

// What `path` leads to, every link on the way and at its end followed (stat): its kind (Missing
// where it leads nowhere, a link that names nothing included), size, mode and identity. Byte for
// byte, whatever bytes the names hold.
ObjectInfo StatThroughLinks(const QString& path);

// What an open source file tells of itself: enough to give its copy the same mode and times,
// and to tell afterwards whether it changed while it was copied.
struct OpenFileStatus {
    std::uint32_t mode = 0;
    qint64 size = 0;
    std::int64_t accessedNs = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;  // the time its record last changed (ctime)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t links = 1;  // how many names the file has
    std::int64_t lookedNs = 0;   // the system clock when this was told (see LaterChangesShow)
    // Where its times may not show a change made from then on (LaterChangesShow): the sum of
    // what its copy holds (ContentSum), once it is copied.
    std::optional<std::uint64_t> copiedContents;
};

// What the record of one source object said when it was copied. Writing, shortening or
// replacing a file changes its size, times or identity; adding to or taking from a folder changes
// its times. Where the times may not show a change (a folder, link or pipe whose times cannot,
// TimesShowChanges; a file whose times may not show what was written since it was looked at,
// LaterChangesShow), the record keeps the sum of what the copy holds (`contents`, see
// ContentSum), and of the record only the device and a file's size are compared: such a file
// system may give an object new times and a new identity when it is renamed (FAT through FUSE
// does), and its contents tell the rest.
struct CopiedState {
    QByteArray path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::optional<std::uint64_t> contents;
    // A file that cannot change unseen while its source goes to the trash: a read lease is held
    // on it (see SourceLeases), which tells of a program opening it for writing, and of the file
    // at its place being another one.
    bool leased = false;

    bool SameAs(const struct stat& now) const;
};

// The records of the objects of one copied source, the source itself first (for a folder, every
// object copied inside it after it).
using CopiedSource = std::vector<CopiedState>;

// The first object of a copied source whose record changed since it was copied, by the path it
// had then; empty when none. `movedTo` is where the source itself was renamed since, when it was
// (the time its record last changed, which the rename sets, is then not compared for it). An
// object whose record keeps the sum of its contents is read again. A leased file is left to its
// lease.
QString FirstChanged(const CopiedSource& copied, const QString& movedTo = QString());

// How a copy to a temporary is made.
// A folder a run that ended early was putting in place part by part (see Placements.h): part of
// it under its final name `folder`, the rest in the folder `waiting` (the run's temporary beside
// it, or the folder it was moving). A later copy or move into that folder finishes the placement
// (`finished`), or leaves both as they are and says why.
struct UnfinishedPlacement {
    QString folder;
    QString waiting;
    bool finished = false;
    QString why;
};

// What FinishPlacement told of a placement found in `folder`, as UnfinishedPlacement says it.
struct PlacementEnd;
UnfinishedPlacement UnfinishedFrom(const QString& folder, const PlacementEnd& end);
// The action log's line (without its time) for a placement finished or left; `into` says where
// it was put ("in place", "in the trash").
QString PlacementNote(const UnfinishedPlacement& placement, const QString& into);

struct CopyOptions {
    // Every file of the copy is flushed to the disk, and its folders after it: asked for only
    // when an old object is about to leave its place for the copy.
    bool flush = false;
    // The copy stands in for its source, which then goes: besides data, mode, times and extended
    // attributes it keeps the owner and group, makes pipes, sockets and devices again (on their
    // own or inside a folder), and keeps two names of one file inside a folder as two names of
    // one file. It is never made of a file another program holds open for writing (see
    // AskForWriter), as the source would leave while the writing goes on into it: the copy fails
    // and says so (StillWrittenText).
    bool moving = false;
    // Told of every pipe, socket or device met inside a folder that a copy leaves out.
    std::function<void(const QString& path)> skipped;
    // Told of every file a plain copy was made of while another program held it open for
    // writing: the copy holds what the file held then, perhaps not all that is being written.
    std::function<void(const QString& path)> beingWritten;
    // Told of what the destination could not hold of an object it copied (its mode, its times,
    // its extended attributes, its owner), which the copy then goes on without. `what` names it
    // as the action log says it ("the mode", "the extended attributes" ...).
    std::function<void(const QString& path, const QString& what)> unkept;
    // Told of every unfinished placement found in the folder copied into (and in any folder a
    // temporary was made in since the last copy that was told), once it is finished or left.
    // Without it they are left as they are, for a later copy or move (see TellPlacementsTo).
    std::function<void(const UnfinishedPlacement&)> unfinished;
    // Called once for every object copied inside a folder, so a long copy can keep the window
    // alive.
    std::function<void()> progress;
};

// One name read from a folder, with the type the folder listing gives without a stat.
struct FolderEntry {
    QString name;
    ObjectKind kind = ObjectKind::Other;
};

// The file system as the program uses it. Nothing here overwrites an existing object: copies
// create their target exclusively and renames refuse an existing target. Every failure carries
// the program's error number (FsResult). Paths are absolute, "/"-separated.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // lstat-based look-up; a missing object gives kind Missing and, when asked, error 53/76.
    virtual ObjectInfo Stat(const QString& path, FsResult* error = nullptr) const;
    // True when something (file, folder, link, ...) has exactly this name.
    virtual bool Exists(const QString& path) const;
    // True for a folder, following a link given as the path itself (a typed location may be one).
    virtual bool FolderExists(const QString& path) const;
    // True for an existing object that is not a folder (a link counts as a file).
    virtual bool FileExists(const QString& path) const;

    // The names in a folder, without "." and "..", in the order the system gives them. Names are
    // taken as bytes (see DecodePathBytes), so every name, UTF-8 or not, leads back to its object.
    virtual std::vector<FolderEntry> ListFolder(const QString& path,
                                                FsResult* error = nullptr) const;

    // Sets the attribute bits that mean something here (read-only); others are ignored.
    virtual FsResult SetAttributes(const QString& path, int attributes);

    // Copies a file to a new name; fails with 58 when the target exists. Keeps mode and times;
    // a link is copied as a link. The copy is made under a temporary name beside the target and
    // renamed into place when complete, so the target's name never holds a partial copy.
    FsResult CopyFile(const QString& source, const QString& target);
    // Copies a folder tree to a new folder; fails with 75 when the target exists and refuses a
    // target inside the source. Links inside are copied as links, never followed; pipes and
    // devices are left out. The tree is built under a temporary sibling and renamed into place
    // when complete; a failure part-way removes the temporary and leaves nothing.
    FsResult CopyFolder(const QString& source, const QString& target);

    // Copies the file, link or folder tree at `source` (for a move, also a pipe, socket or
    // device, made again) into a new temporary object in `folder` (see NewTemporaryPath) and
    // names it in `temporary`. The caller renames it into place or removes it with
    // RemoveTemporary. A failure removes what was made.
    // A source that changes while it is copied (another program writes, shortens or replaces a
    // file, or adds to a folder) is copied again, a few times at most; one that is still
    // changing then is a failure that says so, since its copy would not hold what it holds.
    // `known` is what a look-up of `source` just told, when the caller has it. `copied`, when
    // given, receives the records of the source as it was copied (see FirstChanged).
    FsResult CopyToTemporary(const QString& source, const QString& folder,
                             const CopyOptions& options, QString* temporary,
                             const ObjectInfo* known = nullptr, CopiedSource* copied = nullptr);

    // The steps of a copy, each its own call so that a test can make any one of them fail.
    // Opens an existing regular file for reading (a link at the name is not followed) and tells
    // its mode, size and times. Anything else at the name is refused without being opened.
    virtual FsResult OpenForReading(const QString& path, int* fd, OpenFileStatus* status);
    // Creates a new temporary file for writing (and reading back) in `folder`, exclusively, with
    // `mode` as far as the creation mask lets it. The first temporary a run makes in a folder
    // clears that folder of what killed runs left there (RemoveAbandonedTemporaries); so do the
    // two calls below.
    // A temporary is found where it is until it is renamed on or removed, also when another
    // program renames its folder meanwhile (see TemporaryPlaces).
    virtual FsResult CreateTemporaryFile(const QString& folder, std::uint32_t mode, QString* path,
                                         int* fd);
    // Creates a new temporary folder in `folder`, mode 0700.
    virtual FsResult CreateTemporaryFolder(const QString& folder, QString* path);
    // Creates a new temporary link in `folder` pointing where `target` says.
    virtual FsResult CreateTemporaryLink(const QString& folder, const QByteArray& target,
                                         QString* path);
    // Creates a new temporary pipe, socket or device in `folder` (see CreateSpecialFile).
    virtual FsResult CreateTemporarySpecialFile(const QString& folder, std::uint32_t mode,
                                                std::uint64_t device, QString* path);
    // Creates a new file for writing (and reading back) with `mode` as far as the creation mask
    // lets it; fails when anything has the name.
    virtual FsResult CreateFileExclusive(const QString& path, std::uint32_t mode, int* fd);
    // Copies one open file into another to the end it has now, which may lie before or beyond
    // `size`, the size seen when it was opened: shared blocks (a reflink) where the file system
    // offers them, else a copy inside the kernel, else through a buffer. A file with holes is
    // copied stretch of data by stretch (CopyKeepingHoles), so that its copy keeps them.
    virtual FsResult CopyData(int in, int out, qint64 size, const QString& source,
                              const QString& target);
    // Gives a file made by the two calls above with `mode`, or a folder, the mode and times of
    // the object it copies. With `unkept`, a mode or a time the destination cannot hold (a file
    // system without Unix modes answers EPERM, ENOSYS or EOPNOTSUPP) is no failure: it is named
    // there ("the mode", "the times") and the rest is set.
    virtual FsResult SetModeAndTimes(int fd, std::uint32_t mode, std::int64_t accessedNs,
                                     std::int64_t modifiedNs, const QString& path,
                                     QStringList* unkept = nullptr);
    // Gives a file this program made and holds open `mode` (its permission bits). With
    // `unkept`, a mode the destination cannot hold is no failure, as for SetModeAndTimes.
    virtual FsResult SetMode(int fd, std::uint32_t mode, const QString& path,
                             QStringList* unkept = nullptr);
    // By name: a folder, or a pipe, socket or device, which is never opened.
    virtual FsResult SetFolderModeAndTimes(const QString& path, std::uint32_t mode,
                                           std::int64_t accessedNs, std::int64_t modifiedNs,
                                           QStringList* unkept = nullptr);
    // Writes what the system still holds of an open file (or folder) to the disk.
    virtual FsResult Flush(int fd, const QString& path);
    virtual FsResult CloseFile(int fd, const QString& path);
    // What a link points to, and a new link.
    virtual FsResult ReadLink(const QString& path, QByteArray* target);
    virtual FsResult CreateLink(const QByteArray& target, const QString& path);
    // Gives a copy the owner and group of its source. The copy is the open file `fd`, or else the
    // object named `path` (a link there is not followed). A run that may not give objects away
    // keeps what it may (the group, where the user belongs to it), and that is no failure.
    virtual FsResult SetOwner(int fd, const QString& path, std::uint32_t owner,
                              std::uint32_t group);
    // Gives a copy the extended attributes of its source (the user's, the security labels, the
    // trusted ones and the access lists), each side an open file or else -1 and a name whose
    // link is not followed; `mode` is the copy's. The copy ends with exactly the access lists of
    // its source: a list the folder it was made in passed on, which the source has not, goes
    // (see DropInheritedAccessLists). What the copy cannot take is left out, and then the call
    // fails, with the last reason. An access list the copy takes without keeping it (it does not
    // read back as given, as on NTFS through FUSE without permissions) is named in `unkept`, when
    // given, as "the access lists", and is no failure.
    virtual FsResult CopyExtendedAttributes(int from, const QString& source, int to,
                                            const QString& target, std::uint32_t mode,
                                            QStringList* unkept = nullptr);
    // A new name for the file at `existing`.
    virtual FsResult CreateHardLink(const QString& existing, const QString& path);
    // A new pipe, socket or device: `mode` gives its type and permissions (as far as the
    // creation mask lets them), `device` a device's number.
    virtual FsResult CreateSpecialFile(const QString& path, std::uint32_t mode,
                                       std::uint64_t device);
    // Removes a temporary object this program made (a file, a link, or a folder with all it
    // holds). Never for anything else.
    virtual FsResult RemoveTemporary(const QString& path);
    // Renames or moves within one file system; never replaces an existing target (58/75),
    // 74 across file systems. Where the file system cannot refuse a taken name itself (FAT
    // through FUSE), a file goes by a new link and the removal of the old one, and where it has
    // no links either, a file or folder is renamed over a placeholder that took the name once a
    // look found it free (see RenameAfterLook). A folder that goes part by part there fails with
    // 75 and its reason when another program made a name inside its new folder meanwhile;
    // nothing of it is replaced. Before the first look into a folder, the folder is cleared of
    // what killed runs left there, and the placements they left unfinished are finished or left
    // and told to the function given to TellPlacementsTo.
    virtual FsResult Rename(const QString& source, const QString& target);
    // Where Rename tells of the unfinished placements it meets (see CopyOptions::unfinished);
    // without it they wait for a copy that is told of them.
    void TellPlacementsTo(std::function<void(const UnfinishedPlacement&)> told) {
        placementsTold_ = std::move(told);
    }
    // Renames a temporary of this program over `target`, replacing what has that name: only for
    // a file written anew from all it held (a repair, a rewrite of the program's own file).
    // Only a regular file (or a link) is ever replaced: a pipe, socket, device or folder at the
    // name, looked at right before the rename, refuses it (75).
    FsResult RenameTemporaryOver(const QString& temporary, const QString& target);
    // Renames `source` to a new temporary name in `folder`, on its own file system, to stand
    // aside while another object takes its place or name; named in `temporary`. The name is not
    // one a later run clears, as the object is no copy. It is renamed back or on with Rename,
    // which finds it where it is, also when another program renames `folder` meanwhile.
    FsResult MoveAsideToTemporary(const QString& source, const QString& folder, QString* temporary);
    // Permanent deletion: only for objects the user chose to delete permanently.
    virtual FsResult DeleteFile(const QString& path);
    virtual FsResult DeleteFolder(const QString& path);  // with everything inside
    // Writes a folder's entries to the disk, so a rename into it outlives a crash.
    FsResult FlushFolder(const QString& path);

    // While folders are held, the folder the last temporary was made in stays open for the next
    // one, so a command copying many objects into a folder opens it once. An open folder keeps
    // its file system busy (it could not be unmounted), so the command lets go when it ends
    // (FoldersHeld).
    void HoldFolders() { temporaries_.Hold(); }
    void LetFoldersGo() { temporaries_.LetGo(); }

    // Creates one folder (75 when it exists) or a folder with its missing levels.
    virtual FsResult CreateFolder(const QString& path);
    virtual FsResult CreateFolderPath(const QString& path);

    // Reads a whole text file leniently: UTF-8, with Latin-1 for bytes that are not UTF-8.
    virtual FsResult ReadTextFile(const QString& path, QString* text) const;
    // Reads the lines of a text file, split at LF, CR LF or CR alone, without the line ends.
    virtual FsResult ReadTextLines(const QString& path, QStringList* lines) const;
    // Writes a text file as UTF-8 through a temporary file renamed into place; the text is
    // written as given (CR LF and "*EOF" rules are the caller's), a text that begins with U+FEFF
    // with a byte-order mark before it (Utf8AtFileStart). A read-only file is refused
    // (70); a link is followed to the file it names. Only a regular file is replaced: a name
    // that leads to a pipe, socket, device or folder is refused (75) and left as it is, and one
    // that leads to the null device keeps nothing (success, nothing written). The file keeps
    // its mode where the drive can hold one (not on FAT), which is no failure.
    virtual FsResult WriteTextFile(const QString& path, const QString& text);

    // True when both paths name the same object (device and inode).
    virtual bool SameObject(const QString& a, const QString& b) const;
    // True when `made`, the file CreateTemporaryFile made last, lies where the file system keeps
    // whatever mode a file is given.
    bool KeepsModesOf(const QString& made) const {
        return !made.isEmpty() && made == madeKeepingModes_;
    }
    // True when the folder `place` - every link on its way and at its end resolved, as writing
    // into it would resolve them - is the folder `object` or lies somewhere below it. `object`
    // is taken as it stands: a link there is not followed, so nothing lies within it. Levels of
    // `place` that do not exist yet are the ones a copy would make below its deepest existing
    // level. Decided by device and inode, never by the spelling of the paths.
    virtual bool LiesWithin(const QString& place, const QString& object) const;

private:
    // A copy under a temporary name beside the target, renamed into place without replacing.
    FsResult CopyIntoPlace(const QString& source, const QString& target);
    // A new object under a temporary name in `folder`, once the folder is cleared of abandoned
    // temporaries: `makeAt` makes it as a name in the folder open as its first argument (see
    // MakeUnderTemporaryName); what it returned in `made`. The temporary is kept with its folder.
    // `afresh` opens the folder anew rather than the one held (see TemporaryPlaces): for a
    // temporary that is then filled through its path.
    FsResult CreateTemporaryObject(const QString& folder, QString* path,
                                   const std::function<int(int, const char*)>& makeAt,
                                   int* made = nullptr, bool afresh = false);

    // Clears `folder` of abandoned temporaries, the first time only; the unfinished placements
    // found there wait in `unfinished_` (folder, what was found) for a copy that is told of them.
    void ClearAbandoned(const QByteArray& folder);
    // Finishes or leaves every placement waiting, telling `told` of each.
    void FinishPlacements(const std::function<void(const UnfinishedPlacement&)>& told);

    AbandonedTemporaries abandoned_;
    std::vector<std::pair<QByteArray, FoundPlacement>> unfinished_;
    std::function<void(const UnfinishedPlacement&)> placementsTold_;
    TemporaryPlaces temporaries_;

    // The folders between which shared blocks were last refused, so that a copy of many files
    // between them does not ask again for every file.
    QString noCloneFrom_;
    QString noCloneTo_;
    // The descriptor OpenForReading gave last, when the file's blocks fell short of its size:
    // only such a file can have holes, and CopyData asks no other (see IsSparseFile).
    int shortOfBlocks_ = -1;
    // The temporary made last where no access list is passed on: a file from CreateTemporaryFile,
    // or the folder a folder is copied into (whose folders take their own lists only after their
    // contents). Neither it nor anything made inside it has a list CopyExtendedAttributes must
    // take away. Temporaries' names are never used again, so a name kept after its use names
    // nothing else.
    QString madeWithoutLists_;
    // The file CreateTemporaryFile made last, where its folder's file system keeps any mode given
    // (TemporaryPlaces::KeepsModesAsSet): its mode needs no reading back.
    QString madeKeepingModes_;
};

// Holds the folders of a file system (see FileSystem::HoldFolders) for as long as it lives.
class FoldersHeld {
public:
    explicit FoldersHeld(FileSystem* fs) : fs_(fs) {
        if (fs_)
            fs_->HoldFolders();
    }
    ~FoldersHeld() {
        if (fs_)
            fs_->LetFoldersGo();
    }
    FoldersHeld(const FoldersHeld&) = delete;
    FoldersHeld& operator=(const FoldersHeld&) = delete;

private:
    FileSystem* fs_;
};

// Decodes the bytes of a whole text file: UTF-8 where valid, Latin-1 for the other bytes. A
// UTF-8 byte-order mark at the very start of the file is dropped; U+FEFF anywhere else stays.
QString DecodeText(const QByteArray& bytes);

// Appends all that is left to read from an open file to `bytes` (a read cut short by a signal is
// taken up again); the descriptor stays open.
FsResult ReadAll(int fd, const QString& path, QByteArray* bytes);

// Moves a file to a free name with a new link and the removal of the old one: how Rename
// refuses an existing target on file systems whose rename cannot (58 when the target exists).
FsResult RenameFileByLink(const QString& source, const QString& target);

// Splits text into lines at LF, CR LF or CR alone (FindLineBreak), without the line ends; a
// final line end does not start another line ("a\r\nb\rc\n" gives "a", "b", "c").
QStringList SplitTextLines(const QString& text);

}  // namespace korvane
