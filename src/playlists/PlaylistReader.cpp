/*
 * Turns a playlist file into result-list rows. OpenPlayListFile reads the file with a size bound,
 * retrying while the error handling answers Retry, then ReadPlaylistItems sorts each line into an
 * entry or a possible duplicate and resolves its path. A spacer row precedes each entry, and
 * AddPlaylistRow fills a row per item with size, date, Year-Rank and short path. Lines that are
 * passed over are logged with their 1-based number.
 */
#include "playlists/PlaylistReader.h"

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "results/ResultList.h"
#include "results/YearRank.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kDuplicatePrefix = QStringLiteral("# Possible Duplicate - ");
// The beginning of the address of a file on this computer: "file://", an empty host, then the
// path from its first "/".
const QString kFileAddress = QStringLiteral("file:///");
// The number pattern FormatNumber gets for the Size cell.
const QString kSizePattern = QStringLiteral("0,000,000,000");

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A size as the writer writes it: digits and the locale's separators, no letters.
bool IsSizeText(const QString& text) {
    // Needs at least one ASCII digit; letters, '-' and '~' refuse it. So "1,234" passes, while ""
    // and "12 KB" fail.
    bool digit = false;
    for (QChar c : text) {
        if (c.isLetter() || c == QLatin1Char('-') || c == QLatin1Char('~'))
            return false;
        digit = digit || IsAsciiDigit(c);
    }
    return digit;
}

// The four digits that stand between `separator` and `separator` ("* - #### - *"), first
// occurrence; empty when none.
QString EnclosedYear(const QString& name, const QString& separator) {
    const qsizetype width = separator.size();
    for (qsizetype at = name.indexOf(separator); at >= 0; at = name.indexOf(separator, at + 1)) {
        const qsizetype digits = at + width;
        // Later occurrences lie further right, so once one leaves no room for four digits and a
        // closing separator, none can. For "Band - 1999 - Song.mp3" with " - ": at 4, digits 7,
        // 7+4+3=14 fits, and "1999" is followed by " - ", giving "1999".
        if (digits + 4 + width > name.size())
            break;
        bool allDigits = true;
        for (qsizetype i = digits; i < digits + 4; ++i)
            allDigits = allDigits && IsAsciiDigit(name[i]);
        if (allDigits && QStringView(name).mid(digits + 4, width) == separator)
            return name.mid(digits, 4);
    }
    return {};
}

void LogPassedOver(AppState& state, const QString& playlistPath, long lineNumber,
                   const QString& reason) {
    WriteToActionLog(state, LogTime(state) + QStringLiteral(" Passed over line ") +
                                QString::number(lineNumber) + QStringLiteral(" of the playlist ") +
                                playlistPath + QStringLiteral(" as ") + reason);
}

void LogTooLong(AppState& state, const QString& playlistPath, long lineNumber) {
    LogPassedOver(state, playlistPath, lineNumber,
                  QStringLiteral("it is longer than ") +
                      QString::number(state.platform.limits.maxPath) +
                      QStringLiteral(" characters."));
}

// The object's date for the Date cell, of the kind the date window chose, read as the search
// reads it: a time that cannot be read is logged and leaves the cell empty.
bool PlaylistObjectDate(AppState& state, const ObjectInfo& info, const QString& path,
                        DateType dateType, qint64* seconds) {
    if (!info.exists())
        return false;
    ObjectDateAndSize object;
    // An Unknown date kind falls back to the modified date; an unreadable or invalid date leaves
    // `seconds` untouched and returns false.
    if (!GetDirDate(state, dateType == DateType::Unknown ? DateType::Modified : dateType, path,
                    path, &object, &info) ||
        !object.dtmObjectDate.isValid())
        return false;
    *seconds = object.dtmObjectDate.toSecsSinceEpoch();
    return true;
}

void AddPlaylistRow(AppState& state, ResultListModel& model, const QString& path,
                    DateType dateType) {
    ResultRow row;
    row.kind = ResultRow::kFile;
    row.name = GetObjectName(path);
    const QString parent = GetParentFolder(path);
    row.folder = model.InternFolder(parent, parent);
    row.flags = ResultRow::kNoAttributes | ResultRow::kExpertToolTip;

    // Without a file system the row is built from a default ObjectInfo.
    const ObjectInfo info = state.platform.fs ? state.platform.fs->Stat(path) : ObjectInfo();
    QString size;
    QString yearRank;
    // Only a file gets a size; a folder or a missing path leaves Size empty.
    if (info.isFile())
        size = FormatNumber(info.size, kSizePattern, state.platform.locale);
    qint64 seconds = 0;
    if (PlaylistObjectDate(state, info, path, dateType, &seconds)) {
        row.date = seconds;
    } else {
        row.flags |= ResultRow::kNoDate;
    }
    // Year-Rank is worked out only for an object that exists.
    if (info.exists())
        yearRank = PlaylistYearRank(row.name, parent, model.YearLimit());
    std::uint8_t code = ShortPathUnchanged;
    // The return code is not consulted; the cell takes whatever path comes back.
    const QString shortPath = GetShortPathNameReturnCodes(state, path, false, code);

    ResultRow::Extra& extra = row.EnsureExtra();
    extra.toolTip = path;
    // Only these cells are filled; every other stays empty.
    extra.cells = {{SizeSubItem, size},
                   {TypeSubItem, QString()},
                   {ExtSubItem, QString()},
                   {PathNameSubItem, path},
                   {PathNameNoSrchSubItem, QString()},
                   {PathNameLengthSubItem, QString()},
                   {PathLevels, QString()},
                   {YRYearRank, yearRank},
                   {SearchForEntry, QString()},
                   {ShortPathSubItem, shortPath},
                   {SearchFolderIndexSubItem, QString()}};
    model.AppendRow(std::move(row));
}

void AddSpacerRow(ResultListModel& model) {
    ResultRow spacer;
    spacer.kind = ResultRow::kSpacer;
    model.AppendRow(std::move(spacer));
}

}  // namespace

// Split from the right, so a path holding " - " survives. For "/m/a - b.mp3 - 4,000 ~ 3,900" the
// path is "/m/a - b.mp3", size "4,000" and entry size "3,900". The outputs are written even when
// false is returned.
bool SplitPossibleDuplicateLine(const QString& line, QString* path, QString* size,
                                QString* entrySize) {
    if (!line.startsWith(kDuplicatePrefix))
        return false;
    const QString rest = line.mid(kDuplicatePrefix.size());
    const qsizetype tilde = rest.lastIndexOf(QStringLiteral(" ~ "));
    if (tilde < 0)
        return false;
    const qsizetype dash = rest.left(tilde).lastIndexOf(QStringLiteral(" - "));
    if (dash < 0)
        return false;
    *path = rest.left(dash);
    *size = rest.mid(dash + 3, tilde - dash - 3);
    *entrySize = rest.mid(tilde + 3);
    // Rejecting '-' and '~' in both sizes refuses a split whose size part still holds separator
    // text.
    return path->startsWith(QLatin1Char('/')) && IsSizeText(*size) && IsSizeText(*entrySize);
}

std::vector<PlaylistItem> ReadPlaylistItems(AppState& state, const QStringList& lines,
                                            const QString& folder, const QString& playlistPath) {
    std::vector<PlaylistItem> items;
    // Used for ReadingOfListLine when the state carries no file system.
    static const FileSystem kSystemFiles;
    const FileSystem& fs = state.platform.fs ? *state.platform.fs : kSystemFiles;
    // Stays true until the first line that is neither blank nor a comment. Until then every "#"
    // line, possible-duplicate lines included, is skipped. NUL, overlong and blank lines leave it
    // unchanged.
    bool inHeader = true;
    long number = 0;
    for (const QString& line : lines) {
        ++number;
        if (line.contains(QChar(0))) {
            LogPassedOver(state, playlistPath, number, QStringLiteral("it holds a NUL character."));
            continue;
        }
        const bool address = line.startsWith(kFileAddress, Qt::CaseInsensitive);
        // An address is longer than the path it spells: its path is measured instead.
        if (!address && line.size() > state.platform.limits.maxPath) {
            LogTooLong(state, playlistPath, number);
            continue;
        }
        // Empty and blank lines name nothing (players pass over them too).
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (inHeader || !line.startsWith(kDuplicatePrefix))
                continue;  // the header, rank gaps and any other comment
            QString path;
            QString size;
            QString entrySize;
            if (!SplitPossibleDuplicateLine(line, &path, &size, &entrySize)) {
                LogPassedOver(state, playlistPath, number,
                              QStringLiteral("it is not a possible-duplicate line as Korvane "
                                             "writes it: ") +
                                  line);
                continue;
            }
            // A duplicate path is taken as a full path with no folder joined to it.
            items.push_back({true, ReadingOfListLine(fs, path)});
            continue;
        }
        inHeader = false;
        QString path;
        if (address) {
            // The writer's form of an entry that ends in a blank; any file address of this
            // computer reads the same.
            const auto addressed = [](const QString& reading) {
                return DecodePathBytes(QByteArray::fromPercentEncoding(
                    EncodePathBytes(reading.mid(kFileAddress.size() - 1))));
            };
            // The same mapping is handed to ReadingOfListLine and applied to the reading it
            // returns, so the chosen reading and the stored path agree.
            path = addressed(ReadingOfListLine(fs, line, addressed));
            // A "%00" escape can bring a NUL the raw-line check could not see.
            if (path.contains(QChar(0))) {
                LogPassedOver(state, playlistPath, number,
                              QStringLiteral("its address holds a NUL character."));
                continue;
            }
            // The limit is measured on the decoded path, not on the longer address.
            if (path.size() > state.platform.limits.maxPath) {
                LogTooLong(state, playlistPath, number);
                continue;
            }
        } else if (line.startsWith(QLatin1Char('/'))) {
            path = ReadingOfListLine(fs, line);
        } else {
            const auto inFolder = [&folder](const QString& reading) {
                QString relative = reading;
                // Every leading "./" goes, so "././a.mp3" joins `folder` as "a.mp3".
                while (relative.startsWith(QLatin1String("./")))
                    relative.remove(0, 2);
                return JoinPath(folder, relative);
            };
            path = inFolder(ReadingOfListLine(fs, line, inFolder));
        }
        items.push_back({false, path});
    }
    return items;
}

// The first source that yields text wins: the name's own mark, then " - " and " ~ " enclosed
// years, then MakeYearRank on the name and then on the parent folder. Only the winner goes through
// QualifiedYearRank, so a disqualified earlier find does not let a later source be tried.
QString PlaylistYearRank(const QString& name, const QString& parentPath, int intYearLimit) {
    QString candidate = YearRankMarkOfName(name);
    if (candidate.isEmpty())
        candidate = EnclosedYear(name, QStringLiteral(" - "));
    if (candidate.isEmpty())
        candidate = EnclosedYear(name, QStringLiteral(" ~ "));
    if (candidate.isEmpty())
        candidate = MakeYearRank(name, intYearLimit);
    if (candidate.isEmpty())
        candidate = MakeYearRank(parentPath, intYearLimit);
    return QualifiedYearRank(candidate, intYearLimit);
}

void OpenPlayListFile(AppState& state, ResultListModel& model, const QString& name,
                      const QString& folder, DateType dateType) {
    // The playlist is always read from its own folder, wherever a dialog left the current one.
    const QString playlistPath = JoinPath(folder, name);
    FileSystem* fs = state.platform.fs;
    // A missing file system is treated like a missing playlist.
    if (!fs || !fs->Exists(playlistPath)) {
        if (state.platform.prompter) {
            state.platform.prompter->MsgBox(
                QStringLiteral("The \r\n\r\n") + name + QStringLiteral("\r\n\r\n does not exist."),
                vbOKOnly, {});
        }
        return;
    }
    ListLines list;
    for (;;) {
        list = ReadListLines(*fs, playlistPath, {}, kMaxListBytes, NotUtf8::AsBytes);
        if (list.result.ok())
            break;
        // An oversized list is reported once and ends the open without asking the error handling.
        if (list.tooLarge) {
            TellListTooLarge(state, playlistPath);
            return;
        }
        const int action = ErrorTail(state, list.result, QStringLiteral("OpenPlayListFile"),
                                     QStringLiteral("frmSearch"), {}, {}, name, kKindFile);
        // Any answer but Retry returns with nothing added to the list.
        if (action != Retry)
            return;
    }
    const std::vector<PlaylistItem> items =
        ReadPlaylistItems(state, list.lines, folder, playlistPath);
    for (const PlaylistItem& item : items) {
        // Duplicates get no spacer of their own, so they stay in the group of the entry above
        // them.
        if (!item.duplicate)
            AddSpacerRow(model);
        AddPlaylistRow(state, model, item.path, dateType);
    }
    model.FlushPending();
}

}  // namespace korvane
