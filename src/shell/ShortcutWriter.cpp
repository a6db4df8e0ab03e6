/*
 * Saves the edited shortcut rows back into their files, then renames and refreshes them.
 * SaveToLinkFiles walks the rows and skips the ones that do not qualify. It hands a ".lnk" row to
 * SaveShellLink and any other row to SaveInternetShortcut, then calls ReNameLink when the path
 * cell changed, and finally reads the file's size and date back into the row. SaveShellLink reads
 * and parses the file once, applies its field steps to the parsed link in memory, and writes only
 * when the bytes differ. Every failure reaches the error handler through state_, whose answer
 * decides whether the save retries, goes on or stops.
 */
#include "shell/ShortcutWriter.h"
#include "shell/OpeningObjects.h"

#include <QRegularExpression>

#include <functional>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "shell/InternetShortcut.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutSupport.h"
#include "shell/ShortcutTargetFilter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Error numbers that the field steps and the internet-shortcut rewrite put into their FsResult, so
// the error handler gets a number as well as the text.
constexpr long kErrInvalidArgument = 5;
constexpr long kErrSubscriptOutOfRange = 9;
constexpr long kErrTypeMismatch = 13;
// Bounds only the name clashes in ReNameLink; a failure the handler retries does not count toward
// it.
constexpr int kMaxRenameTries = 100;

// True when the text holds a "%NAME%" marker.
bool HasEnvironmentMarker(const QString& text) {
    // Built once. It needs a name of at least one character with no "%", "/" or "\" in it, so
    // "%HOME%/bin" matches while "%a/b%" and "%%" do not.
    static const QRegularExpression marker(QStringLiteral("%[^%/\\\\]+%"));
    return marker.match(text).hasMatch();
}

// The name with "_1" before its extension (the text after its last "."), or at its end; a name
// that would pass `nameMax` bytes is cut to fit (FitName).
QString WithCounter(const QString& path, int nameMax) {
    // With no "/", slash is -1 and the whole path is the name. A dot in a folder part, or one at
    // the start of the name, does not count as an extension.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString name = path.mid(slash + 1);
    // For "/d/a.lnk": slash=2, dot=4, name="a.lnk", stem=1, which gives "/d/a_1.lnk". For
    // "/d/.lnk" the dot starts the name, so stem is the whole name and the result is "/d/.lnk_1".
    const qsizetype stem = dot > slash + 1 ? dot - slash - 1 : name.size();
    return path.left(slash + 1) +
           FitName(name.left(stem) + QStringLiteral("_1"), name.mid(stem), nameMax);
}

// Cell 11 for another name: the old relative path with its last name replaced.
QString RelativeWithName(const QString& relative, const QString& oldName, const QString& newName) {
    // When the relative path does not end with the old name, it is returned unchanged. For
    // example, "sub/a.lnk" with "a.lnk" replaced by "a_1.lnk" becomes "sub/a_1.lnk".
    if (!relative.endsWith(oldName))
        return relative;
    return relative.left(relative.size() - oldName.size()) + newName;
}

}  // namespace

// Passed unchanged to every RunStep of one row's save, so each failure is reported with the same
// row name and path.
struct ShortcutWriter::RowContext {
    QString name;     // the row's name, for the error handler
    QString oldPath;  // where the file was when the edit file was written
};

ShortcutWriter::ShortcutWriter(AppState& state, ShortcutFiles& files)
    : state_(state), files_(files) {}

// The time stamp comes first, so callers start their text with a space.
void ShortcutWriter::Log(const QString& text) {
    WriteToActionLog(state_, LogTime(state_) + text);
}

template <typename Step>
ShortcutWriter::Outcome ShortcutWriter::RunStep(const RowContext& row, Step&& step) {
    // The attempt counter starts at 0, so the step runs once plus at most kShortcutMaxRetries more
    // times. A Retry that comes after the last permitted attempt ends the save, just as any answer
    // other than Resume Next does.
    for (int attempt = 0;; ++attempt) {
        const FsResult result = step();
        if (result.ok())
            return Outcome::Done;
        const int action =
            WriterErrorTail(state_, result, QStringLiteral("SaveToLinkFiles"), kShortcutModule,
                            row.name, row.oldPath, row.oldPath, kKindFile, row.oldPath);
        if (action == Retry && attempt < kShortcutMaxRetries)
            continue;
        return action == ResumeNext ? Outcome::Next : Outcome::End;
    }
}

// The fields are changed on the parsed link in memory. A step that fails and is resumed leaves
// that field as it was, while the fields set by earlier steps stay set. Only End skips the write.
ShortcutWriter::Outcome ShortcutWriter::SaveShellLink(const RowContext& row, ShortcutRow& cells) {
    QByteArray original;
    ShellLink link;
    // Reading and parsing form a single step, so a Retry reads the file afresh. A file that is no
    // link or is damaged fails here, and then none of the fields is touched.
    const Outcome opened = RunStep(row, [&] {
        const FsResult read = files_.Read(row.oldPath, &original);
        if (!read.ok())
            return read;
        link = ShellLink::Parse(original);
        if (!link.IsLink() || !link.IsIntact())
            return FsFailure(kErrInvalidFileFormat,
                             QStringLiteral("The shortcut is damaged: ") + link.Problem(),
                             row.oldPath);
        return FsResult::Success();
    });
    if (opened != Outcome::Done)
        return opened;

    // Turns a refusal from ShellLink into a failure that carries the given error number and the
    // reason ShellLink gave.
    const auto refused = [&](long number, const QString& why) {
        return FsResult{int(number), 0, why};
    };
    // The steps run in this order: target, window style, hot key, description, arguments, working
    // folder, icon. Each step goes through RunStep on its own.
    const auto steps = {
        // The target: unchanged when the cell shows the link's target, also in %NAME% form.
        std::function<FsResult()>([&] {
            const QString current = link.Target().value_or(QString());
            const QString wanted = cells.target;
            if (wanted == current ||
                wanted == ConvertPathToEnvVar(state_, current, QStringLiteral("File")))
                return FsResult::Success();
            // When RemoveEnvVarAndRestorePath leaves a marker it could not replace, `expanded`
            // still holds it. SetTarget then gets an empty local path and only the marker form.
            QString expanded = wanted;
            if (HasEnvironmentMarker(wanted))
                RemoveEnvVarAndRestorePath(state_, expanded, QStringLiteral("File"));
            if (expanded == current)
                return FsResult::Success();
            const QString local = HasEnvironmentMarker(expanded) ? QString() : expanded;
            const QString environment = HasEnvironmentMarker(wanted) ? wanted : QString();
            QString why;
            return link.SetTarget(local, environment, &why) ? FsResult::Success()
                                                            : refused(kErrInvalidArgument, why);
        }),
        std::function<FsResult()>([&] {
            // Index 0 is never chosen, and the matching index itself becomes the show command. An
            // empty cell changes nothing. If several names match, the last one wins.
            for (int n = 1; n < int(state_.strWindowStyleName.size()); ++n) {
                if (!cells.windowStyle.isEmpty() &&
                    state_.strWindowStyleName[n] == cells.windowStyle)
                    link.SetShowCommand(std::uint32_t(n));
            }
            return FsResult::Success();
        }),
        std::function<FsResult()>([&] {
            // A link without a hot key is compared as 0. A cell that ParseHotKeyText cannot read
            // is refused, and the link keeps its old key.
            if (cells.hotKey == HotKeyText(link.HotKey().value_or(0)))
                return FsResult::Success();
            const auto value = ParseHotKeyText(cells.hotKey);
            if (!value)
                return refused(kErrInvalidArgument,
                               QStringLiteral("Invalid procedure call or argument: \"") +
                                   cells.hotKey + QStringLiteral("\" is not a hot key"));
            link.SetHotKey(*value);
            return FsResult::Success();
        }),
        std::function<FsResult()>([&] {
            QString why;
            // Set even when the text is unchanged. Whether the file is written is decided later by
            // comparing bytes.
            return link.SetText(LinkText::Description, cells.description, &why)
                       ? FsResult::Success()
                       : refused(kErrInvalidArgument, why);
        }),
        std::function<FsResult()>([&] {
            QString why;
            return link.SetText(LinkText::Arguments, cells.arguments, &why)
                       ? FsResult::Success()
                       : refused(kErrInvalidArgument, why);
        }),
        std::function<FsResult()>([&] {
            const QString current = link.Text(LinkText::WorkingDir).value_or(QString());
            // The cell is compared with the shown form of the folder, so a cell that merely shows
            // the current folder does not rewrite it.
            if (cells.workingDir == ShownLinkPath(state_, current, QStringLiteral("Folder"), false))
                return FsResult::Success();
            QString why;
            return link.SetText(LinkText::WorkingDir, cells.workingDir, &why)
                       ? FsResult::Success()
                       : refused(kErrInvalidArgument, why);
        }),
        std::function<FsResult()>([&] {
            const QString icon =
                cells.iconLocation.isEmpty() ? QStringLiteral(",0") : cells.iconLocation;
            const QString current = link.IconLocation().value_or(QString());
            if (icon == current ||
                icon == ShownLinkPath(state_, current, QStringLiteral("File"), false))
                return FsResult::Success();
            QString why;
            return link.SetIconLocation(icon, &why) ? FsResult::Success()
                                                    : refused(kErrTypeMismatch, why);
        }),
    };
    // Next from a step moves on to the following step. Only End returns at once, without writing
    // anything.
    for (const auto& step : steps) {
        const Outcome outcome = RunStep(row, step);
        if (outcome == Outcome::End)
            return outcome;
    }

    const QByteArray bytes = link.Serialize();
    // When the serialized bytes equal the bytes read, nothing is written. The update is still
    // logged below.
    if (bytes != original) {
        const Outcome written = RunStep(row, [&] { return files_.Replace(row.oldPath, bytes); });
        if (written != Outcome::Done)
            return written;
    }
    Log(QLatin1Char(' ') + row.oldPath +
        QStringLiteral(" shortcut was updated in Shortcut Edit mode"));
    return Outcome::Done;
}

ShortcutWriter::Outcome ShortcutWriter::SaveInternetShortcut(const RowContext& row,
                                                             const ShortcutRow& cells) {
    // The row's target is passed as the address, so the file's address is always set from the
    // cell. RewriteInternetShortcut's empty-file check does not apply on this path.
    const QString icon =
        ConvertPathToEnvVar(state_, cells.iconLocation, QStringLiteral("File"), true);
    // An empty result means the handler was told or the user was warned. Next still lets
    // SaveToLinkFiles rename and refresh the row, so this path never stops the save.
    if (RewriteInternetShortcut(row.oldPath, cells.target, icon, cells.hotKey).isEmpty())
        return Outcome::Next;
    Log(QLatin1Char(' ') + row.oldPath +
        QStringLiteral(" shortcut was updated in Shortcut Edit mode"));
    Log(QLatin1Char(' ') + row.oldPath +
        QStringLiteral(" internet shortcut was updated in order to save the icon information."));
    return Outcome::Done;
}

QString ShortcutWriter::RewriteInternetShortcut(const QString& path,
                                                const std::optional<QString>& url,
                                                const QString& icon, const QString& hotKey) {
    const QString routine = QStringLiteral("WriteInternetShortcut");
    // Each failure goes to the error handler; only Retry goes on (at most three times), as
    // anything else would rewrite a file that was not completely read.
    for (int attempt = 0;; ++attempt) {
        // A default FsResult counts as ok here, so each stage below runs only while no earlier
        // stage has failed.
        FsResult failure;
        std::optional<InternetShortcutIcon> parts;
        // An empty icon leaves `parts` empty, and SetIconAndHotKey receives no icon.
        if (!icon.isEmpty()) {
            parts = SplitInternetShortcutIcon(icon);
            if (!parts)
                failure = FsResult{int(kErrTypeMismatch), 0,
                                   QStringLiteral("Type mismatch: the icon index of \"") + icon +
                                       QStringLiteral("\" is not a whole number")};
        }
        // A missing file is reported to the user and skipped without consulting the error handler.
        if (failure.ok() && !ShortcutFileSystem(state_).Exists(path)) {
            TellUser(state_,
                     QStringLiteral(
                         "ERROR shortcut is missing was previously written in 'SaveToLinkFiles'."));
            return {};
        }
        QByteArray original;
        if (failure.ok())
            failure = files_.Read(path, &original);
        // Only WriteInternetShortcut passes no address. With an address, an empty file is built up
        // from the parsed empty text.
        if (failure.ok() && original.isEmpty() && !url) {
            TellUser(
                state_,
                QStringLiteral(
                    "ERROR shortcut file is empty was previously written in 'SaveToLinkFiles'."));
            return {};
        }
        InternetShortcutText text;
        if (failure.ok()) {
            text = InternetShortcutText::Parse(original);
            // Too many lines counts as a failure for the handler, and the file is not rewritten.
            if (text.LineCount() > InternetShortcutText::kMaxLines)
                failure = FsResult{int(kErrSubscriptOutOfRange), 0,
                                   QStringLiteral("Subscript out of range: the internet shortcut "
                                                  "has more than 500 lines")};
        }
        if (failure.ok()) {
            if (url)
                text.SetUrl(*url);
            text.SetIconAndHotKey(parts, hotKey);
            const QByteArray bytes = text.Serialize();
            // "OK" is also returned when the text comes out byte for byte the same; in that case
            // nothing is written.
            if (bytes == original)
                return QStringLiteral("OK");
            failure = files_.Replace(path, bytes);
            if (failure.ok())
                return QStringLiteral("OK");
        }
        // On Retry the whole loop runs again: the icon is split again, existence is checked, and
        // the file is read again before anything is written.
        const int action = WriterErrorTail(state_, failure, routine, kShortcutModule, path, path,
                                           QString(), kKindFile, path);
        if (action != Retry || attempt >= kShortcutMaxRetries)
            return {};
    }
}

QString ShortcutWriter::WriteInternetShortcut(const QString& path, const QString& icon,
                                              const QString& hotKey) {
    // No address is passed, so the URL line is left as it stands and an empty file is refused.
    const QString result = RewriteInternetShortcut(path, std::nullopt, icon, hotKey);
    if (!result.isEmpty())
        Log(QLatin1Char(' ') + path +
            QStringLiteral(
                " internet shortcut was updated in order to save the icon information."));
    return result;
}

bool ShortcutWriter::ReNameLink(const QString& oldPath, QString& newPath) {
    // `newPath` is changed only on success, so a caller that gets false still holds the name it
    // asked for.
    QString candidate = newPath;
    int retries = 0;
    for (int tries = 0; tries < kMaxRenameTries;) {
        // The rename relies on Rename reporting kErrFileAlreadyExists when the target name is
        // taken, rather than replacing the file there.
        const FsResult moved = ShortcutFileSystem(state_).Rename(oldPath, candidate);
        if (moved.ok()) {
            const bool forced = candidate != newPath;
            newPath = candidate;
            Log(QStringLiteral(" Renamed ") + oldPath + QStringLiteral(" as ") + newPath +
                (forced ? QStringLiteral(" forced.")
                        : QStringLiteral(" in Shortcut Editing Mode.")));
            return true;
        }
        if (moved.number == kErrFileAlreadyExists) {
            // Each clash adds another counter to the previous candidate: "a.lnk" becomes
            // "a_1.lnk", then "a_1_1.lnk", and so on.
            candidate = WithCounter(candidate, state_.platform.limits.nameMax);
            ++tries;
            continue;
        }
        // Any other failure is described in state_.error for HandleError. On Retry the same
        // candidate is tried again, up to kShortcutMaxRetries extra times, counted apart from the
        // clashes.
        state_.error.lngErrNumber = moved.number;
        state_.error.strErrDescription = moved.description;
        state_.error.strErrMessage =
            QStringLiteral("ReNameLink has not proceeded as expected, move did not occur.");
        HandleError(state_, kShortcutModule, oldPath, QString(), candidate, kKindFile);
        if (state_.error.intErrAction == Retry && retries++ < kShortcutMaxRetries)
            continue;
        return false;
    }
    // Reached only after kMaxRenameTries clashes in a row.
    state_.error.lngErrNumber = kErrFileAlreadyExists;
    state_.error.strErrDescription = QStringLiteral("No free name after 100 tries");
    state_.error.strErrMessage =
        QStringLiteral("ReNameLink has not proceeded as expected, move did not occur.");
    HandleError(state_, kShortcutModule, oldPath, QString(), candidate, kKindFile);
    return false;
}

bool ShortcutWriter::SaveToLinkFiles(std::vector<ShortcutRow>& rows,
                                     const ShortcutEditSession& session, ShortcutEditHost& host,
                                     DateType dateType) {
    for (size_t i = 0; i < rows.size(); ++i) {
        ShortcutRow& cells = rows[i];
        // A row past the end of the session's arrays gets an empty old path and is skipped. Such a
        // row was not read back from the edit file.
        const QString oldPath =
            i < session.strEditOrigPathName.size() ? session.strEditOrigPathName[i] : QString();
        if (!cells.selected || !cells.IsShortcut() || oldPath.isEmpty())
            continue;
        // When recordEdited is shorter than the rows, or empty, the rows beyond it count as
        // edited.
        if (i < session.recordEdited.size() && !session.recordEdited[i])
            continue;  // its record came back as it was written: the file stays as it is
        const RowContext row{cells.name, oldPath};

        // Told also in Automatic Mode: the hot key is still handed on as it is.
        if (cells.hotKey.contains(QLatin1Char('[')))
            TellUser(state_,
                     QStringLiteral("The '[' (open bracket) can not be inserted into a shortcut "
                                    "hotkey using this method, do it manually."));
        else if (cells.hotKey.contains(QLatin1Char(']')))
            TellUser(state_,
                     QStringLiteral("The ']' (close bracket) can not be inserted into a shortcut "
                                    "hotkey using this method, do it manually."));

        // A file that is gone by now is skipped silently. The row is not renamed and not
        // refreshed.
        if (!ShortcutFileSystem(state_).Exists(oldPath))
            continue;
        // The extension must be exactly "lnk". Every other extension goes to the internet-shortcut
        // writer.
        const Outcome saved = cells.ext == QLatin1String("lnk") ? SaveShellLink(row, cells)
                                                                : SaveInternetShortcut(row, cells);
        if (saved == Outcome::End)
            return false;

        // The row names the file where it ends up, never a file it was not renamed to.
        if (cells.pathName != oldPath) {
            // `intendedName` is the edited name before the rename. It is the suffix that
            // RelativeWithName replaces in the relative path, whether the rename succeeds or not.
            const QString origName =
                i < session.strEditOrigName.size() ? session.strEditOrigName[i] : QString();
            const QString intendedName = cells.name;
            QString finalPath = cells.pathName;
            if (ReNameLink(oldPath, finalPath)) {
                // The name is taken from the final path, so a forced "_1" name shows in the row.
                cells.name = GetObjectName(finalPath);
                cells.pathNameNoSrch =
                    RelativeWithName(cells.pathNameNoSrch, intendedName, cells.name);
            } else {
                finalPath = oldPath;
                // When the rename fails, the row goes back to its original name, or to the old
                // file's name if the session has none.
                cells.name = origName.isEmpty() ? GetObjectName(oldPath) : origName;
                cells.pathNameNoSrch =
                    RelativeWithName(cells.pathNameNoSrch, intendedName, cells.name);
            }
            cells.pathName = finalPath;
            // The length is stored as text and counts characters, not bytes.
            cells.pathNameLength = QString::number(finalPath.size());
        }

        FsResult statFailure;
        // When the file cannot be stat'ed, the row keeps its old size and date and is not marked
        // refreshed. The failure itself is not reported.
        const ObjectInfo info = ShortcutFileSystem(state_).Stat(cells.pathName, &statFailure);
        if (info.exists()) {
            cells.refreshed = true;
            // GetFileDate starts from the row's current date and the new size, and returns both in
            // `object`.
            ObjectDateAndSize object{cells.date, info.size};
            GetFileDate(state_, dateType, GetObjectName(cells.pathName),
                        GetParentFolder(cells.pathName), GetParentFolder(cells.pathName), &object,
                        &info);
            cells.size = object.dblObjectSize;
            cells.date = object.dtmObjectDate;
        }
    }
    // Reached only when no row's save ended with End, so the status text is cleared only after a
    // complete save.
    host.SetStatus(QString());
    return true;
}

}  // namespace korvane
