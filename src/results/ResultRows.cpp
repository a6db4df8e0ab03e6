/*
 * Builds the result list's rows from the objects a search finds, one call per file or folder, and
 * registers the three costly-cell providers with the model for as long as this object lives. Both
 * builders run the same steps in order. They redirect the paths through the virtual store when the
 * walked folder is the program's own, and fold a duplicate into the row that already lists it.
 * They then settle the attribute letters, count the object through its tracking hook, and fill and
 * append a row. The search fills the public `search` and `link` fields before each call, and the
 * file builder leaves `link` empty on every return. Rows store only the cell texts they cannot
 * rebuild from their folder and name.
 */
#include "results/ResultRows.h"

#include <QMimeDatabase>

#include "common/ErrorHandler.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "results/ExeInfo.h"
#include "results/ResultList.h"
#include "results/VirtualStore.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Longest tool-tip path, in characters.
constexpr int kToolTipLimit = 79;

// Built once on first call and shared. The builders set it as the model's list tool tip when
// expert tool tips are off.
const QString& ListToolTipText() {
    static const QString text = QStringLiteral(
        "To adjust columns, click & drag just inside the right edge of the column head.");
    return text;
}

// The text after the name's last ".", empty when it has none.
QString NameExtension(const QString& name) {
    // Example: "a.tar.gz" gives "gz", "README" gives an empty text, and ".profile" gives
    // "profile".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// folder + "/" + name equals `text`, without making the joined text.
bool JoinedEquals(const QString& folder, const QString& name, const QString& text) {
    // Example: folder "/d", name "f.txt" and text "/d/f.txt" give length 2 + 1 + 5 = 8, and
    // text[2] is "/", so the result is true. Folder "/" needs no added slash: "/f.txt" has length
    // 1 + 0 + 5 = 6 and matches.
    const bool slash = folder.endsWith(QLatin1Char('/'));
    const qsizetype length = folder.size() + (slash ? 0 : 1) + name.size();
    if (text.size() != length || !text.startsWith(folder) || !text.endsWith(name))
        return false;
    return slash || text[folder.size()] == QLatin1Char('/');
}

// True when the shortcut filter filled any of the seven fields. A file it did not fill gets no
// shortcut cells.
bool AnyLinkValue(const LinkColumnValues& link) {
    return !link.strTargetPathOfLink.isEmpty() || !link.strTargetArgumentsOfLink.isEmpty() ||
           !link.strWorkingDirOfLink.isEmpty() || !link.strHotKeyOfLink.isEmpty() ||
           !link.strWindowStyleOfLink.isEmpty() || !link.strDescriptionOfLink.isEmpty() ||
           !link.strIconPathNameOfLink.isEmpty();
}

// Shortens a shortcut field that is over the path limit, as the cells show such paths.
QString ShortenedLinkField(AppState& state, const QString& value) {
    // Texts at or under the limit pass unchanged. The return code of the shortening is ignored.
    if (value.size() <= state.platform.limits.maxPath)
        return value;
    std::uint8_t code = 0;
    return GetShortPathNameReturnCodes(state, value, false, code);
}

// An invalid date becomes 0. The caller also flags such rows with kNoDate, so this 0 is not read
// as a real date.
qint64 SecondsOf(const QDateTime& date) {
    return date.isValid() ? date.toSecsSinceEpoch() : 0;
}

// The date, attributes, search indexes and relative-path cut that file and folder rows share.
void SetSharedRowFields(ResultRow& row, const FoundObject& found, int attributes,
                        const RowSearchState& search, qsizetype pathLength,
                        const PathLimits& limits) {
    row.date = SecondsOf(found.date);
    if (!found.date.isValid())
        row.flags |= ResultRow::kNoDate;
    // Negative values (-1 from the builders) set kNoAttributes and leave row.attributes at its
    // default. Otherwise only the low 16 bits are kept.
    if (attributes < 0) {
        row.flags |= ResultRow::kNoAttributes;
    } else {
        row.attributes = std::uint16_t(attributes & 0xFFFF);
    }
    // The indexes are clamped to the widths of their fields. A search-folder index of 70000 is
    // stored as 65535, a Search-For index of 300 as 255, and negative values as 0.
    row.searchFolderIndex = std::uint16_t(std::clamp(search.intSearchFolderIndex, 0, 0xFFFF));
    row.entry = std::uint8_t(std::clamp(search.intSearchForIndex, 0, 255));
    // Past the path limit the relative path is cut from the current folder's short form. The
    // cut falls after the folder and its "/", also for the root "/".
    const bool overLimit = pathLength - search.strSearchFolder.size() > limits.maxPath;
    row.relativeFromShort = overLimit;
    const qsizetype cut =
        GetFolderWithSlash(overLimit ? search.strCurrentFolder : search.strSearchFolder).size();
    row.relativeCut = std::uint16_t(std::min<qsizetype>(cut, 0xFFFF));
}

}  // namespace

// The providers are handed over by address, so the model calls back into these members. The model
// must therefore outlive this object.
ResultRows::ResultRows(AppState& state, ResultListModel& model)
    : state_(state),
      model_(model),
      typeNameCells_(state.options),
      versionCells_(state.options),
      exeTypeCells_(state.options) {
    model_.AddCellProvider(&typeNameCells_);
    model_.AddCellProvider(&versionCells_);
    model_.AddCellProvider(&exeTypeCells_);
}

// Unregisters the same three providers, so the model keeps no pointers to members destroyed with
// this object.
ResultRows::~ResultRows() {
    model_.RemoveCellProvider(&typeNameCells_);
    model_.RemoveCellProvider(&versionCells_);
    model_.RemoveCellProvider(&exeTypeCells_);
}

FsResult ResultRows::GetFileInfoForList(const QString& nameIn, const QString& folderIn,
                                        const QString& shortFolderIn, const QString& pathNameIn,
                                        const QString& shortPathNameIn, bool firstEntry,
                                        const FoundObject& found) {
    // Work on copies: the caller's texts stay as they were, redirected or not.
    const QString& name = nameIn;
    QString folder = folderIn;
    QString shortFolder = shortFolderIn;
    QString pathName = pathNameIn;
    QString shortPathName = shortPathNameIn;
    const OptionSettings& options = state_.options;
    const PathLimits& limits = state_.platform.limits;

    bool redirected = false;
    // Redirection applies only when the walked folder is the program's own and a store exists. A
    // short folder that changed shows that the store held a copy.
    if (search.blnSearchIsAppFolder && virtualStore) {
        ChkVirtualStoreFile(state_, *virtualStore, name, folder, shortFolder, pathName,
                            shortPathName);
        redirected = shortFolder != shortFolderIn;
    }

    // An object that another Search-For entry listed already only gets the entry noted.
    if ((!firstEntry && !options.blnListDupsWhenSearchStringsNotExclusive) ||
        search.blnSearchInAppFolder) {
        // Duplicates are looked up only when the list may already hold the object: a later
        // Search-For entry without the list-duplicates option, or any search in the program's
        // folder. A hit adds this entry to that row and returns success with nothing appended.
        const int listed = model_.FindListedObject(int(pathName.size()), shortPathName, pathName,
                                                   search.blnSearchInAppFolder);
        if (listed >= 0) {
            model_.AddSearchForEntry(listed, search.intSearchForIndex);
            link.Clear();
            return {};
        }
    }

    // Attribute letters: a redirected row on a system that hides the store's letters gets none.
    int attributes = -1;
    // In this code, -1 means no letters (the row gets kNoAttributes) and -2 means the letters must
    // still be read by a stat of the short path. Redirected rows never reuse the walk's letters;
    // they always stat.
    if (!(redirected && intWinBuild > 9000)) {
        attributes = (found.attributes >= 0 && !redirected) ? found.attributes : -2;
        if (attributes == -2) {
            FsResult failure;
            const ObjectInfo info = state_.platform.fs
                                        ? state_.platform.fs->Stat(shortPathName, &failure)
                                        : ObjectInfo();
            if (!info.exists()) {
                // The file vanished since the walk read it: nothing is listed, the caller
                // reports the failure through its own error handling.
                link.Clear();
                // A stat that finds nothing yet reports no error becomes file-not-found, so the
                // caller always gets a failure to report.
                if (failure.ok())
                    failure = {kErrFileNotFound, 0, shortPathName};
                return failure;
            }
            attributes = info.attributes;
        }
    }

    // The tool-tip path and the alternative forms are needed only for long paths.
    QString toolTipPath;
    // Worked out at most once per call, on first use. It is shared by the alternative path name
    // and the expert tool tip, and its length is capped at 79.
    auto shortenedForToolTip = [&]() -> const QString& {
        if (toolTipPath.isEmpty()) {
            std::uint8_t code = 0;
            int limit = kToolTipLimit;
            toolTipPath = GetShortPathNameReturnCodes(state_, shortPathName, true, code, limit);
        }
        return toolTipPath;
    };

    QString altFolder;
    if (folder.size() > limits.maxPath)
        altFolder = MixShortAndLongPath(state_, folder, shortFolder);

    const QString extension = NameExtension(name);
    const bool isUrl = extension.compare(QLatin1String("url"), Qt::CaseInsensitive) == 0;
    const bool isShortcut =
        isUrl || extension.compare(QLatin1String("lnk"), Qt::CaseInsensitive) == 0;
    QString altPathName;
    if (pathName.size() > limits.maxPath) {
        // Shortcut files (".url" or ".lnk") are shortened to limits.NearLimit() instead of
        // maxPath.
        int limit = isShortcut ? limits.NearLimit() : limits.maxPath;
        altPathName = MixShortAndLongPath(state_, pathName, shortenedForToolTip(), limit);
    }

    // Runs before the row is appended. Even if the hook stops the search, this row is still added.
    if (trackFilesFound)
        trackFilesFound();

    ResultRow row;
    row.kind = ResultRow::kFile;
    row.name = name;
    // The alternative folder is passed only when the long folder exceeds maxPath; otherwise it is
    // empty.
    row.folder = model_.InternFolder(folder, shortFolder, altFolder);
    row.size = found.size;
    SetSharedRowFields(row, found, attributes, search, pathName.size(), limits);
    // The costly cells (type name, version, exe type; the shortcut columns where a provider
    // fills them) of the columns shown now are worked out when first needed.
    row.cellsWanted = model_.WantedCells({name, pathName, shortPathName, false});

    // Texts the row cannot make from its folder and name.
    auto setCell = [&row](int column, const QString& text) {
        if (!text.isEmpty())
            row.EnsureExtra().cells.emplace_back(column, text);
    };
    // Example: folder "/d", name "f.txt" and pathName "/d/f.txt" form a regular path, so the path,
    // its length and its relative part are left for the row to derive. Only a differing pathName
    // is stored as text.
    const bool regularPath = JoinedEquals(folder, name, pathName);
    if (!altPathName.isEmpty() && altPathName != pathName) {
        setCell(PathNameSubItem, altPathName);
    } else if (!regularPath) {
        setCell(PathNameSubItem, pathName);
    }
    if (!regularPath) {
        setCell(PathNameLengthSubItem, FormatNumber(qint64(pathName.size()), QStringLiteral("00#"),
                                                    state_.platform.locale));
        if (!row.relativeFromShort)
            setCell(PathNameNoSrchSubItem, pathName.mid(row.relativeCut));
    }
    // The short path and its level count are stored only when the short path is not simply
    // shortFolder + "/" + name.
    if (!JoinedEquals(shortFolder, name, shortPathName)) {
        setCell(ShortPathSubItem, shortPathName);
        setCell(PathLevels, FormatNumber(qint64(CountBackslashes(shortPathName)),
                                         QStringLiteral("0#"), state_.platform.locale));
        if (row.relativeFromShort)
            setCell(PathNameNoSrchSubItem, shortPathName.mid(row.relativeCut));
    }
    if (AnyLinkValue(link)) {
        QString target = link.strTargetPathOfLink;
        // A ".url" target is an address, not a path, so only the other targets go through the path
        // shortening.
        if (!isUrl)
            target = ShortenedLinkField(state_, target);
        setCell(TargetPathOfLinkSubItem, target);
        setCell(TargetArgumentsOfLink, link.strTargetArgumentsOfLink);
        setCell(WorkingDirOfLinkSubItem, ShortenedLinkField(state_, link.strWorkingDirOfLink));
        setCell(HotKeyOfLink, link.strHotKeyOfLink);
        setCell(WindowStyleOfLink, link.strWindowStyleOfLink);
        setCell(DescriptionOfLink, link.strDescriptionOfLink);
        setCell(IconPathNameOfLinkSubItem, ShortenedLinkField(state_, link.strIconPathNameOfLink));
        // Emptied after use, so the next file, which the filter may leave unfilled, cannot inherit
        // these values.
        link.Clear();
    }

    if (options.blnAllowAll) {
        row.flags |= ResultRow::kExpertToolTip;
        QString tip;
        // Takes the first form that fits in 79 characters: the long path, then the short path,
        // then the shortened path. A tip equal to folder + "/" + name is not stored, since the row
        // can rebuild it.
        if (pathName.size() <= kToolTipLimit) {
            tip = pathName;
        } else if (shortPathName.size() <= kToolTipLimit) {
            tip = shortPathName;
        } else {
            tip = shortenedForToolTip();
        }
        if (!JoinedEquals(folder, name, tip))
            row.EnsureExtra().toolTip = tip;
    } else {
        // Set only when the model has no list tool tip yet.
        if (model_.ListToolTip().isEmpty())
            model_.SetListToolTip(ListToolTipText());
    }

    model_.AppendRow(std::move(row));
    return {};
}

void ResultRows::AddFolderToListBox(const QString& name, const QString& pathIn,
                                    const QString& shortPathIn, const QString& alternativePathIn,
                                    bool firstEntry, qint64 filesCount, qint64 foldersCount,
                                    const FoundObject& found) {
    QString path = pathIn;
    QString shortPath = shortPathIn;
    QString alternativePath = alternativePathIn;
    const OptionSettings& options = state_.options;
    const PathLimits& limits = state_.platform.limits;

    bool redirected = false;
    if (search.blnSearchIsAppFolder && virtualStore) {
        ChkVirtualStoreFolder(state_, *virtualStore, path, shortPath, alternativePath);
        // As with files, a changed short path is the sign that the store redirected the folder.
        redirected = shortPath != shortPathIn;
    }

    if ((!firstEntry && !options.blnListDupsWhenSearchStringsNotExclusive) ||
        search.blnSearchInAppFolder) {
        const int listed =
            model_.FindListedObject(int(path.size()), shortPath, path, search.blnSearchInAppFolder);
        // A hit only notes the entry in the listed row; the folder is neither counted nor
        // appended.
        if (listed >= 0) {
            model_.AddSearchForEntry(listed, search.intSearchForIndex);
            return;
        }
    }

    // The letters are read before the folder is counted, so a folder given up here is neither
    // counted nor listed.
    int attributes = -1;
    if (!(redirected && intWinBuild > 9000)) {
        if (found.attributes >= 0 && !redirected) {
            attributes = found.attributes;
        } else {
            // Each failed stat goes to ErrorTail. Action 2 retries while attempt < 3, so at most
            // four stats are made. Action 3 keeps the row without letters, with attributes staying
            // -1. Any other action, including action 2 after the fourth failure, returns without
            // counting or listing the folder.
            for (int attempt = 0;; ++attempt) {
                FsResult failure;
                const ObjectInfo info = state_.platform.fs
                                            ? state_.platform.fs->Stat(shortPath, &failure)
                                            : ObjectInfo();
                if (info.exists()) {
                    attributes = info.attributes;
                    break;
                }
                if (failure.ok())
                    failure = {kErrPathNotFound, 0, shortPath};
                const int action = ErrorTail(state_, failure, QStringLiteral("AddFolderToListBox"),
                                             QStringLiteral("frmSearch"), name, path,
                                             search.strDirArgument, kKindFolder);
                if (action == 2 && attempt < 3)
                    continue;  // the user asked to try again
                if (action == 3)
                    break;  // go on without the letters
                return;
            }
        }
    }

    if (trackDirsFound)
        trackDirsFound();

    ResultRow row;
    row.kind = ResultRow::kFolder;
    row.name = name;
    // The walk's alternative form is interned only when the long path exceeds maxPath and the walk
    // supplied one.
    const bool overLimit = path.size() > limits.maxPath && !alternativePath.isEmpty();
    row.folder = model_.InternFolder(path, shortPath, overLimit ? alternativePath : QString());
    // For folders, size holds the number of files directly inside. The subfolder count is clamped
    // to 0..2147483647 to fit its 32-bit field.
    row.size = filesCount;
    row.foldersCount = std::int32_t(std::clamp<qint64>(foldersCount, 0, 0x7FFFFFFF));
    SetSharedRowFields(row, found, attributes, search, path.size(), limits);
    row.cellsWanted = model_.WantedCells({name, path, shortPath, true});

    if (options.blnAllowAll) {
        row.flags |= ResultRow::kExpertToolTip;
        // A tip is stored only for a path over 79 characters whose short form differs, and the tip
        // is that short path.
        if (path.size() > kToolTipLimit && shortPath != path)
            row.EnsureExtra().toolTip = shortPath;
    } else {
        // Unlike the file builder, this sets the list tool tip for every folder row, not only when
        // none is set.
        model_.SetListToolTip(ListToolTipText());
    }

    model_.AppendRow(std::move(row));
}

// Example: 33 (1 + 32) gives "ra", and 2054 (2048 + 4 + 2) gives "hsC". Bits missing from the
// table, such as 16, add nothing.
QString BuildAttributeString(int attributes) {
    static constexpr struct {
        int bit;
        char letter;
    } kLetters[] = {{1, 'r'},   {2, 'h'},   {4, 's'},   {32, 'a'},   {64, '6'},
                    {128, '1'}, {256, '2'}, {512, '5'}, {1024, 'A'}, {2048, 'C'}};
    QString letters;
    for (const auto& l : kLetters) {
        if (attributes & l.bit)
            letters += QLatin1Char(l.letter);
    }
    return letters;
}

// Example: "abc", a NUL, then "d" gives "abc".
QString GetStringBeforeNull(const QString& text) {
    const int nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString GetTypeName(const QString& path) {
    // Created once and reused across calls. MatchExtension decides by the file name alone, so the
    // file need not exist. A name that matches nothing yields the default type, which is returned
    // as empty.
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return GetStringBeforeNull(type.comment());
}

}  // namespace korvane
