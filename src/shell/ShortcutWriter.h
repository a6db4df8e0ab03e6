#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "search/SearchCriteria.h"
#include "shell/ShortcutFiles.h"
#include "shell/ShortcutRows.h"

namespace korvane {

struct AppState;

// Writes the edited shortcut rows into their ".lnk" and ".url" files, renames the files whose
// name changed and refreshes the rows. Every rewrite is atomic and keeps the file's mode: the
// new bytes go to a temporary file beside it that replaces it only when complete, so a failure
// leaves the old bytes; a field the row did not change keeps its bytes.
class ShortcutWriter {
public:
    explicit ShortcutWriter(AppState& state, ShortcutFiles& files = ShortcutFiles::System());

    // Saves every selected shortcut row read back from the edit file (session's
    // strEditOrigPathName not empty) with a changed record (session's recordEdited, when it is
    // filled): rewrites the file found at the old path, renames it when
    // cell 9 changed, and refreshes the row's size and date (of `dateType`). A row whose file is
    // gone is skipped. Sets the status to the empty text at the end; false when the error
    // handler ended the save early (the status is then left).
    bool SaveToLinkFiles(std::vector<ShortcutRow>& rows, const ShortcutEditSession& session,
                         ShortcutEditHost& host, DateType dateType = DateType::Modified);

    // Puts the icon ("file,index", a file alone, or empty for none) and the hot key into the
    // lines of an internet shortcut. "OK" when the file was rewritten, else the empty text; a
    // file over 500 lines is left as it was.
    QString WriteInternetShortcut(const QString& path, const QString& icon, const QString& hotKey);

    // Renames a shortcut file in its folder without replacing anything: a taken name gets "_1"
    // before its extension (again for each clash, at most 100 names). `newPath` comes back as
    // the name given. False when it was not renamed.
    bool ReNameLink(const QString& oldPath, QString& newPath);

private:
    enum class Outcome { Done, Next, End };
    struct RowContext;

    // Runs a step of the save of one row until it works: the error handler decides what a
    // failure means (Retry runs it again, at most three times; Resume Next goes on).
    template <typename Step>
    Outcome RunStep(const RowContext& row, Step&& step);
    Outcome SaveShellLink(const RowContext& row, ShortcutRow& cells);
    Outcome SaveInternetShortcut(const RowContext& row, const ShortcutRow& cells);
    // The rewrite of an internet shortcut without its log line; `url` also sets the address.
    QString RewriteInternetShortcut(const QString& path, const std::optional<QString>& url,
                                    const QString& icon, const QString& hotKey);
    void Log(const QString& text);

    AppState& state_;
    ShortcutFiles& files_;
};

}  // namespace korvane
