/*
 * Reads shortcut files for searches and for the two ".url" line readers.
 * FoundFileMeetsLinkTargetCriteria reads the file once through files_ and parses it as a shell
 * link or an Internet shortcut by extension. It then tests the target against the filter and fills
 * LinkFields, putting the empty text and one log entry in place of each unreadable field. The two
 * readers share ReadUrlForReader, which shows a message for a missing file and otherwise lets the
 * error handler decide whether to read again.
 */
#include "shell/ShortcutTargetFilter.h"

#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/PathHelpers.h"
#include "common/platform/Prompter.h"
#include "shell/InternetShortcut.h"
#include "shell/ShellLink.h"
#include "shell/ShortcutSupport.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Error numbers logged for a show command outside the name table and for an icon line that cannot
// be read.
constexpr long kErrSubscriptOutOfRange = 9;
constexpr long kErrTypeMismatch = 13;

const QString kFilterRoutine = QStringLiteral("FoundFileMeetsLinkTargetCriteria");

// A parse that failed without a problem text still gets a non-empty description in the log.
QString DamagedText(const ShellLink& link) {
    return link.Problem().isEmpty() ? QStringLiteral("The shortcut cannot be read")
                                    : link.Problem();
}

}  // namespace

// With a table of 8 names, show command 3 gives entry 3; 8 or more gives nothing rather than
// indexing past the table.
std::optional<QString> WindowStyleName(const AppState& state, std::uint32_t showCommand) {
    if (showCommand >= state.strWindowStyleName.size())
        return std::nullopt;
    return state.strWindowStyleName[showCommand];
}

ShortcutTargetFilter::ShortcutTargetFilter(AppState& state, ShortcutFiles& files)
    : state_(state), files_(files) {}

void ShortcutTargetFilter::LogFailure(const QString& path, long number,
                                      const QString& description) {
    LogError(state_, number, description, kFilterRoutine, kShortcutModule, QString(), path, 0,
             QStringLiteral("likely an error reading a shortcut"), path, kKindFile);
}

QString ShownLinkPath(AppState& state, const QString& path, const QString& kind,
                      bool systemRootFirst) {
    // blnAutoEnvVar takes precedence when both options are set.
    if (state.options.blnAutoEnvVar)
        return ConvertPathToEnvVar(state, path, kind, systemRootFirst);
    if (state.options.blnRemoveEnvVar) {
        QString expanded = path;
        return RemoveEnvVarAndRestorePath(state, expanded, kind);
    }
    return path;
}

bool ShortcutTargetFilter::FoundFileMeetsLinkTargetCriteria(const QString& path,
                                                            const QString& strTargetFilter,
                                                            LinkFields* fields) {
    // Any file not ending in "lnk" (any case) is parsed as an Internet shortcut.
    const bool isLnk = FileExtension(path).toLower() == QLatin1String("lnk");
    QByteArray bytes;
    const FsResult read = files_.Read(path, &bytes);
    ShellLink link;
    InternetShortcutText url;
    // A failed read skips both parses, and each field then logs the read failure.
    if (read.ok()) {
        if (isLnk)
            link = ShellLink::Parse(bytes);
        else
            url = InternetShortcutText::Parse(bytes);
    }
    // Reports one field that cannot be read and gives the empty text in its place.
    const auto failed = [&](long number, const QString& description) {
        LogFailure(path, number, description);
        return QString();
    };
    // A nullopt field means the link could not be decoded there; it is logged as an invalid format
    // with the link's problem text.
    const auto fromLink = [&](const std::optional<QString>& value) {
        if (!read.ok())
            return failed(read.number, read.description);
        return value ? *value : failed(kErrInvalidFileFormat, DamagedText(link));
    };

    const QString target = isLnk ? fromLink(link.Target())
                                 : (read.ok() ? url.Url() : failed(read.number, read.description));
    // The target is matched both as read and in its converted form, so a filter typed either way
    // can match.
    const QString converted = ConvertPathToEnvVar(state_, target, QStringLiteral("File"), false);
    // The filter is tested before the other fields are filled, so a rejected shortcut logs at most
    // the target's failure and leaves fields untouched.
    if (!strTargetFilter.isEmpty()) {
        const QString filter = strTargetFilter.toUpper();
        // Both sides are upper-cased, so the filter "prog" matches a target containing "Program".
        if (!target.toUpper().contains(filter) && !converted.toUpper().contains(filter))
            return false;
    }

    LinkFields found;
    found.strLinkTarget = state_.options.blnAutoEnvVar ? converted : target;
    if (isLnk) {
        found.strLinkArguments = fromLink(link.Text(LinkText::Arguments));
        // Without a readable link there is no show command, so the window style logs the same
        // failure as the other fields.
        if (!read.ok() || !link.IsLink()) {
            found.strLinkWindowStyle = fromLink(std::nullopt);
        } else if (const auto name = WindowStyleName(state_, *link.ShowCommand())) {
            found.strLinkWindowStyle = *name;
        } else {
            found.strLinkWindowStyle = failed(
                kErrSubscriptOutOfRange,
                QStringLiteral("Subscript out of range: window style %1").arg(*link.ShowCommand()));
        }
        found.strLinkDescription = fromLink(link.Text(LinkText::Description));
        const auto hotKey = link.HotKey();
        // A shortcut without a hot key gives nullopt and so logs an invalid format.
        found.strLinkHotKey = fromLink(hotKey ? std::optional(HotKeyText(*hotKey)) : std::nullopt);
        const QString workingDir = fromLink(link.Text(LinkText::WorkingDir));
        found.strLinkWorkingDir =
            ShownLinkPath(state_, workingDir, QStringLiteral("Folder"), false);
        const QString icon = fromLink(link.IconLocation());
        found.strLinkIconLocation = ShownLinkPath(state_, icon, QStringLiteral("File"), false);
    } else {
        // For a ".url" file the hot key comes straight from the parsed text, and an icon that
        // cannot be read is logged as a type mismatch.
        found.strLinkHotKey = read.ok() ? url.HotKey() : failed(read.number, read.description);
        QString icon;
        if (!read.ok()) {
            icon = failed(read.number, read.description);
        } else {
            QString problem;
            const auto value = url.Icon(&problem);
            icon = value ? *value : failed(kErrTypeMismatch, problem);
        }
        // Only the ".url" icon path is converted with systemRootFirst set.
        found.strLinkIconLocation = ShownLinkPath(state_, icon, QStringLiteral("File"), true);
    }
    *fields = found;
    return true;
}

namespace {

// Reads a ".url" file for one of the two line readers; shows the missing-file message itself
// and hands other failures to the error handler (Retry reads again, at most three times).
std::optional<InternetShortcutText> ReadUrlForReader(AppState& state, const QString& path,
                                                     ShortcutFiles& files, const QString& routine) {
    // The first read is attempt 0, so with kShortcutMaxRetries at 3 the file is read at most four
    // times.
    for (int attempt = 0;; ++attempt) {
        QByteArray bytes;
        const FsResult read = files.Read(path, &bytes);
        if (read.ok())
            return InternetShortcutText::Parse(bytes);
        // A missing file or folder bypasses the error handler, and without a prompter nothing is
        // shown.
        if (read.number == kErrFileNotFound || read.number == kErrPathNotFound) {
            if (state.platform.prompter)
                state.platform.prompter->MsgBox(QStringLiteral("ERROR shortcut is missing"),
                                                vbOKOnly);
            return std::nullopt;
        }
        const int action =
            ErrorTail(state, read, routine, kShortcutModule, path, path, QString(), kKindFile);
        if (action != Retry || attempt >= kShortcutMaxRetries)
            return std::nullopt;
    }
}

}  // namespace

QString ReadInternetShortcutHotKey(AppState& state, const QString& path, ShortcutFiles& files) {
    const auto url =
        ReadUrlForReader(state, path, files, QStringLiteral("ReadInternetShortcutHotKey"));
    return url ? url->HotKey() : QString();
}

QString ReadInternetShortcutIcon(AppState& state, const QString& path, ShortcutFiles& files) {
    const QString routine = QStringLiteral("ReadInternetShortcutIcon");
    const auto url = ReadUrlForReader(state, path, files, routine);
    if (!url)
        return {};
    QString problem;
    // The file was read, so a bad icon line is reported once through the error handler, with no
    // retry.
    if (const auto icon = url->Icon(&problem))
        return *icon;
    ErrorTail(state, kErrTypeMismatch, problem, routine, kShortcutModule, path, path, QString(),
              kKindFile);
    return {};
}

}  // namespace korvane
