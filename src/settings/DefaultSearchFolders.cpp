/*
 * Rebuilds the default search slots and the pinned titles of the folder history box from the
 * mounted drives and the user's standard folders, and writes a location list (.mpl) file for each
 * filled entry. UpdateDefSearchFolders removes the old pinned titles and clears the built-in
 * slots. It then fills slots 19 to 21 with drive groups through BuildDriveEntries, reads the
 * kernel version, and fills the slots from kFirstBuiltIn plus three onward with the
 * LinuxBuiltInFolders entries that ParseDefSearchFolder finds on disk. Each filled slot sets
 * bytDefSearchIndex before CreateMPLFromDefaultSearch runs, because that function reads the slot
 * through this index. Finally every titled slot up to the last index is pinned into the box.
 */
#include "settings/DefaultSearchFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/PathHelpers.h"
#include "common/TemporaryTextFile.h"
#include "common/TextHelpers.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The line end written after each folder and after the *EOF marker in an .mpl file.
const QString kCrLf = QStringLiteral("\r\n");
const QString kMplAction = QStringLiteral("Create MPL From Default Search");
// ParseDefSearchFolder stops after this many bar-separated pieces; any later pieces are dropped.
constexpr int kMaxListPieces = 1000;
// The most folders written into one .mpl file.
constexpr int kMaxMplFolders = 254;
// The number of tries per failing call; a Retry answer on the last try is treated as giving up.
constexpr int kAttempts = 3;
// The error number passed to LogError for a mount or folder that cannot be listed.
constexpr long kErrInvalidValue = 380;

// True when `inner` lies below `outer` (whole names; "/" holds every other path).
bool LiesInside(const QString& inner, const QString& outer) {
    // Equal paths give false, so a mount tested against itself in MakeDriveEntry does not cover
    // itself.
    if (inner == outer) {
        return false;
    }
    // Appending '/' compares whole names: /media/a does not hold /media/ab.
    return outer == QLatin1String("/") ? inner.startsWith(QLatin1Char('/'))
                                       : inner.startsWith(outer + QLatin1Char('/'));
}

QString LegalNameOfTitle(const QString& title) {
    // Blanks around a title such as " Home Folder " are dropped before ReturnLegalName forms the
    // file name.
    QString name = title.trimmed();
    return ReturnLegalName(name);
}

void LogUnusableMount(AppState& state, const QString& mountPoint) {
    LogError(state, kErrInvalidValue,
             QStringLiteral("A mount point with \"|\" or a line break cannot stand in a "
                            "default search entry: ") +
                 mountPoint,
             QStringLiteral("UpdateDefSearchFolders"), QStringLiteral("Module1"), {}, mountPoint, 0,
             QStringLiteral("UpdateDefSearchFolders has not proceeded as expected."), {},
             kKindFolder);
}

// A drive entry: the mount points (a mount inside another of the entry is left out, as the walk
// of the outer one crosses into it) and the title, kept apart, as names may hold blanks. An entry
// without mounts keeps its index, untitled, and is not listed.
void MakeDriveEntry(AppState& state, LocationListParser* parser, int index,
                    const QStringList& mounts, const QString& title) {
    QStringList kept;
    for (const QString& mount : mounts) {
        // A non-empty refusal means the mount point cannot be written in a bar list, so it is
        // logged and skipped.
        if (!ListEntryRefusal(mount, ListForm::BarList).isEmpty()) {
            LogUnusableMount(state, mount);
            continue;
        }
        // contains drops duplicate mounts. For example, with / and /home both present, /home lies
        // inside / and is left out, so the entry holds only /.
        const bool covered = kept.contains(mount) ||
                             std::any_of(mounts.cbegin(), mounts.cend(), [&](const QString& outer) {
                                 return LiesInside(mount, outer);
                             });
        if (!covered) {
            kept << mount;
        }
    }
    OptionSettings& options = state.options;
    if (kept.isEmpty()) {
        options.strDefSearchFolder[size_t(index)].clear();
        options.strDefSearchFolderTitle[size_t(index)].clear();
        return;
    }
    options.strDefSearchFolder[size_t(index)] = kept.join(QLatin1Char('|'));
    options.strDefSearchFolderTitle[size_t(index)] = title;
    // This must be set before CreateMPLFromDefaultSearch, which reads the slot through this index.
    state.defaultSearch.bytDefSearchIndex = static_cast<std::uint8_t>(index);
    if (parser) {
        CreateMPLFromDefaultSearch(state, *parser, LegalNameOfTitle(title));
    }
}

void BuildDriveEntries(AppState& state, LocationListParser* parser) {
    const std::vector<MountEntry> drives =
        state.platform.mounts ? state.platform.mounts->Drives() : std::vector<MountEntry>{};
    DriveTable& table = state.drives;
    // Reset on every build, so the drive and CD counts start from zero.
    table = DriveTable{};
    QStringList hard;
    for (const MountEntry& drive : drives) {
        // Drives past kMaxDrives are left out of the table but still join the entries below.
        if (table.intDriveCount < DriveTable::kMaxDrives) {
            auto& row = table.strDriveInfo[size_t(table.intDriveCount)];
            row[1] = drive.mountPoint;
            // A mount with no file system type shows "None".
            row[2] = drive.fsType.isEmpty() ? QStringLiteral("None") : drive.fsType;
            ++table.intDriveCount;
        }
        if (ShowDriveType(drive) == QLatin1String("Fixed")) {
            hard << drive.mountPoint;
        }
    }
    MakeDriveEntry(state, parser, 19, hard, QStringLiteral(" All hard drives "));

    // Sized one larger than the drive count because CD slots are filled from index 1; index 0
    // stays empty.
    table.strCDDrives.assign(size_t(table.intDriveCount) + 1, QString());
    QStringList hardAndOptical = hard;
    QStringList removables;
    for (const MountEntry& drive : drives) {
        const QString type = ShowDriveType(drive);
        if (type == QLatin1String("CD-ROM")) {
            hardAndOptical << drive.mountPoint;
            removables << drive.mountPoint;
            // Keeps the pre-incremented index inside the vector: with 2 drives the size is 3, so
            // only indexes 1 and 2 are filled.
            if (table.intCDDriveCount + 1 < static_cast<int>(table.strCDDrives.size())) {
                table.strCDDrives[size_t(++table.intCDDriveCount)] = drive.mountPoint;
            }
        } else if (type == QLatin1String("Removable")) {
            removables << drive.mountPoint;
        }
    }
    MakeDriveEntry(state, parser, 20, hardAndOptical,
                   QStringLiteral(" All hard drives and CD/DVD's "));
    const QString removablesTitle = QStringLiteral(" All CD/DVD's and Removables");
    MakeDriveEntry(state, parser, 21, removables, removablesTitle);
    // The mount points are joined with '|' and the title follows the last one directly, for
    // example /media/a|/media/b All CD/DVD's and Removables.
    state.defaultSearch.strRemovableDrives = removables.join(QLatin1Char('|')) + removablesTitle;
}

// The leading number of a part of the kernel release ("18-amd64" gives 18).
int LeadingNumber(const QString& text) {
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit()) {
        ++digits;
    }
    // Text with no leading digit gives an empty string, which toInt reads as 0.
    return text.left(digits).toInt();
}

void ReadSystemVersion(AppState& state) {
    if (!state.platform.env) {
        return;
    }
    // For example, 6.1.18-amd64 gives the parts 6, 1 and 18-amd64; a missing part comes back empty
    // from value and reads as 0.
    const QStringList parts = state.platform.env->KernelRelease().split(QLatin1Char('.'));
    SystemInfo& info = state.systemInfo;
    // Clamping keeps each number within its field: 0 to 255 for the byte fields and 0 to 32767 for
    // the build.
    info.bytWinMajor = static_cast<std::uint8_t>(std::clamp(LeadingNumber(parts.value(0)), 0, 255));
    info.bytWinMinor = static_cast<std::uint8_t>(std::clamp(LeadingNumber(parts.value(1)), 0, 255));
    info.intWinBuild = std::clamp(LeadingNumber(parts.value(2)), 0, 32767);
}

// Writes a new file through a temporary beside it, renamed into place only when the name is
// still free: a list file that appeared meanwhile (another copy, the user) is never replaced.
FsResult WriteNewTextFile(FileSystem& fs, const QString& path, const QString& text) {
    TemporaryTextFile file(fs, path);
    FsResult result = file.Open();
    if (result.ok()) {
        file.Write(text);
        result = file.Finish(NewFileMode());
    }
    // PutInPlace runs only after Open and Finish succeed; otherwise their failure is returned.
    return result.ok() ? file.PutInPlace() : result;
}

void LogUnableToWriteList(AppState& state, const QString& file) {
    WriteToActionLog(state, LogTime(state) + QStringLiteral(" Korvane was unable to ") +
                                kMplAction + QStringLiteral(" list: ") + file +
                                QStringLiteral(" Folders are unavailable at this time."));
}

}  // namespace

// Maps the drive kind to the text that BuildDriveEntries compares against; any other kind gives
// "Unknown".
QString ShowDriveType(const MountEntry& drive) {
    switch (drive.kind) {
        case DriveKind::Removable:
            return QStringLiteral("Removable");
        case DriveKind::Fixed:
            return QStringLiteral("Fixed");
        case DriveKind::Network:
            return QStringLiteral("Network");
        case DriveKind::CdRom:
            return QStringLiteral("CD-ROM");
        default:
            return QStringLiteral("Unknown");
    }
}

QString ParseDefSearchFolder(AppState& state, const QString& list) {
    const QString root = QStringLiteral("/");
    FileSystem* fs = state.platform.fs;
    // With no file system nothing is found, and a list under two characters is refused unless it
    // is the root alone.
    if (!fs || (list.size() < 2 && list != root)) {
        return {};
    }
    QString result;
    qsizetype start = 0;
    int count = 0;
    for (const QString& piece : list.split(QLatin1Char('|'))) {
        const qsizetype pieceStart = start;
        // start advances past the piece and its bar, so pieceStart is the offset of each piece
        // within list.
        start += piece.size() + 1;
        if (++count > kMaxListPieces) {
            break;
        }
        // A lone character at the very end is no folder, but the root is one.
        if (pieceStart >= list.size() - 1 && piece != root) {
            continue;
        }
        // Environment variables in the piece are replaced; a piece that comes back empty is
        // skipped.
        const QString folder = RemoveEnvVarAndRestorePath(state, piece);
        if (folder.isEmpty()) {
            continue;
        }
        for (int attempt = 1;; ++attempt) {
            FsResult failure;
            // Each folder found is appended, bar-separated, in list order.
            if (fs->Stat(folder, &failure).exists()) {
                result += (result.isEmpty() ? QString() : QStringLiteral("|")) + folder;
                break;
            }
            // A missing file or folder, or a failed Stat that reports no error, drops the piece
            // without asking the user.
            if (failure.ok() || failure.number == kErrFileNotFound ||
                failure.number == kErrPathNotFound) {
                break;
            }
            const int action = ErrorTail(
                state, failure, QStringLiteral("ParseDefSearchFolder"), QStringLiteral("Module1"),
                {}, {}, QLatin1Char('\'') + piece + QLatin1Char('\''), kKindFolder);
            // Retry runs Stat again, up to kAttempts tries in all; a Retry on the last try drops
            // the piece, as GiveUp and ResumeNext do.
            if (action == Retry && attempt < kAttempts) {
                continue;
            }
            if (action == Retry || action == GiveUp || action == ResumeNext) {
                break;
            }
            // Any other action ends the whole parse and returns the folders found so far.
            return result;
        }
    }
    return result;
}

std::vector<std::pair<QString, QString>> LinuxBuiltInFolders(const AppState& state) {
    std::vector<std::pair<QString, QString>> entries;
    // Cleaned paths let the taken check below match the same folder written in different ways.
    const QString home =
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    entries.emplace_back(QStringLiteral(" Home Folder "), home);
    QStringList taken{home};
    const std::pair<const char*, QStandardPaths::StandardLocation> userFolders[] = {
        {" Desktop Folder ", QStandardPaths::DesktopLocation},
        {" Documents Folder ", QStandardPaths::DocumentsLocation},
        {" Downloads Folder ", QStandardPaths::DownloadLocation},
        {" Music Folder ", QStandardPaths::MusicLocation},
        {" Pictures Folder ", QStandardPaths::PicturesLocation},
        {" Videos Folder ", QStandardPaths::MoviesLocation},
        {" Templates Folder ", QStandardPaths::TemplatesLocation},
        {" Public Folder ", QStandardPaths::PublicShareLocation},
    };
    // Folders the desktop does not use are set to the home folder; none is listed twice.
    for (const auto& [title, location] : userFolders) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (folder.isEmpty() || taken.contains(QDir::cleanPath(folder))) {
            continue;
        }
        taken << QDir::cleanPath(folder);
        entries.emplace_back(QString::fromLatin1(title), QDir::cleanPath(folder));
    }
    entries.emplace_back(QStringLiteral(" Media Folder "), QStringLiteral("/media"));
    entries.emplace_back(QStringLiteral(" Mount Folder "), QStringLiteral("/mnt"));
    const DataFilePaths& paths = state.paths;
    entries.emplace_back(QStringLiteral(" Korvane Application Path "), paths.strAppFolder);
    // The data folder entries appear only when the application lies in a protected folder; the
    // combined entry is a bar list that ParseDefSearchFolder splits.
    if (paths.blnAppInProtectedFolder) {
        entries.emplace_back(QStringLiteral(" Korvane Data Folder "), paths.strDataFolder);
        entries.emplace_back(QStringLiteral(" Korvane Application Path AND Data Folder "),
                             paths.strDataFolder + QLatin1Char('|') + paths.strAppFolder);
    }
    return entries;
}

int UpdateDefSearchFolders(AppState& state, LocationListParser* parser) {
    HistoryList& box = state.histories.folders;
    OptionSettings& options = state.options;
    DefaultSearchFolders& defaults = state.defaultSearch;

    // The old titles leave the box with their dates; the built-in entries are made afresh, so
    // none of an earlier build lingers.
    for (int i = box.intFirstHistoryIndex - 1; i >= 0; --i) {
        if (static_cast<int>(box.items.size()) > i) {
            RemoveHistoryItem(box, i);
        }
    }
    box.intFirstHistoryIndex = 0;
    for (int slot = DefaultSearchFolders::kFirstBuiltIn; slot < OptionSettings::kDefSearchSlots;
         ++slot) {
        options.strDefSearchFolder[size_t(slot)].clear();
        options.strDefSearchFolderTitle[size_t(slot)].clear();
    }

    BuildDriveEntries(state, parser);
    ReadSystemVersion(state);

    // Starts at 3 for the three drive entries, so the first folder slot is kFirstBuiltIn plus 3.
    defaults.intBuiltInSearchCount = 3;
    for (const auto& [title, folders] : LinuxBuiltInFolders(state)) {
        const int index = DefaultSearchFolders::kFirstBuiltIn + defaults.intBuiltInSearchCount;
        // Folders that would go past the last slot are dropped.
        if (index >= OptionSettings::kDefSearchSlots) {
            break;
        }
        const QString found = ParseDefSearchFolder(state, folders);
        if (found.isEmpty()) {
            // A folder not found takes no slot, so the next entry reuses this index.
            continue;
        }
        options.strDefSearchFolder[size_t(index)] = found;
        options.strDefSearchFolderTitle[size_t(index)] = title;
        defaults.bytDefSearchIndex = static_cast<std::uint8_t>(index);
        if (parser) {
            CreateMPLFromDefaultSearch(state, *parser, LegalNameOfTitle(title));
        }
        ++defaults.intBuiltInSearchCount;
    }
    // For example, three drive entries and five folders give a count of 8 and a last index of 26.
    defaults.bytLastDefSearchIndex = static_cast<std::uint8_t>(18 + defaults.intBuiltInSearchCount);

    const QDateTime now = CurrentTime(state);
    // Every titled slot from 0 up to the last index is pinned, including slots filled before this
    // build.
    for (int i = 0; i <= defaults.bytLastDefSearchIndex; ++i) {
        const QString& title = options.strDefSearchFolderTitle[size_t(i)];
        if (IsBlankOrSpaces(LooseValue(title))) {
            continue;
        }
        // Only history gives way; the titles put in so far stay.
        MakeRoomInHistory(box, now);
        InsertPinnedItem(box, title, now);
    }
    return box.intFirstHistoryIndex;
}

void CreateMPLFromDefaultSearch(AppState& state, LocationListParser& parser, const QString& name) {
    // The slot to list comes from bytDefSearchIndex, so each caller sets that index first.
    const int index = state.defaultSearch.bytDefSearchIndex;
    // FitName receives the platform's name length limit along with the .mpl extension.
    const QString file =
        JoinPath(state.paths.strDataFolder,
                 FitName(name, QStringLiteral(".mpl"), state.platform.limits.nameMax));
    const OptionSettings& options = state.options;
    FileSystem* fs = state.platform.fs;
    // Without a title there is no name to give the file.
    if (name.isEmpty() ||
        IsBlankOrSpaces(LooseValue(options.strDefSearchFolderTitle[size_t(index)]))) {
        LogUnableToWriteList(state, file);
        return;
    }
    if (!fs || fs->Exists(file)) {
        return;  // written before, perhaps edited since: never rewritten
    }
    SearchFolderTable folders;
    // The parser expands the slot's bar list into strSearchFolder and sets intSearchFolderCount.
    parser.ParseLocationList(state, options.strDefSearchFolder[size_t(index)], folders);
    if (folders.intSearchFolderCount == 0) {
        LogUnableToWriteList(state, file);
        return;
    }
    WriteToActionLog(state, LogTime(state) + QStringLiteral(" Korvane selected to ") + kMplAction +
                                QStringLiteral(" list: ") + file);
    QString text;
    const int count = std::min(folders.intSearchFolderCount, kMaxMplFolders);
    // Folders are read from index 1, up to kMaxMplFolders of them.
    for (int i = 1; i <= count; ++i) {
        const QString& folder = folders.strSearchFolder[size_t(i)];
        if (!ListEntryRefusal(folder, ListForm::BarList).isEmpty()) {
            LogError(state, kErrInvalidValue,
                     QStringLiteral("A folder holds a line break and was not listed: ") + folder,
                     QStringLiteral("CreateMPLFromDefaultSearch"), QStringLiteral("Module1"), {},
                     folder, 0,
                     QStringLiteral("CreateMPLFromDefaultSearch has not proceeded as expected."),
                     file, kKindFolder);
            continue;
        }
        text += folder + kCrLf;
    }
    // *EOF closes the list, even when every folder was refused.
    text += QStringLiteral("*EOF") + kCrLf;
    for (int attempt = 1;; ++attempt) {
        const FsResult written = WriteNewTextFile(*fs, file, text);
        if (written.ok() || written.number == kErrFileAlreadyExists) {
            return;  // a file that appeared meanwhile is kept as it is
        }
        const int action = WriterErrorTail(
            state, written, QStringLiteral("CreateMPLFromDefaultSearch"), QStringLiteral("Module1"),
            {}, file, state.paths.strDataFolder, kKindFile, file);
        // Stops unless Retry was chosen with tries left, so the file is written at most kAttempts
        // times.
        if (action != Retry || attempt >= kAttempts) {
            return;
        }
    }
}

}  // namespace korvane
