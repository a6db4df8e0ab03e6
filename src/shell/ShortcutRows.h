#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

namespace korvane {

// One row of the result list as shortcut editing reads and changes it: its selection and the
// cells it uses, by their column numbers. The list hands its rows over in list order and takes
// back what changed (selection, name, cells 9, 11, 12-19, and size and date when refreshed).
struct ShortcutRow {
    bool selected = false;
    QString name;            // 0: the row's text, the file's name
    QString ext;             // 4 ExtSubItem, lower case: "lnk" or "url" for shortcuts
    QString folder;          // 8 PathSubItem
    QString pathName;        // 9 PathNameSubItem
    QString pathNameNoSrch;  // 11 PathNameNoSrchSubItem
    QString target;          // 12 TargetPathOfLinkSubItem (".url": the address)
    QString arguments;       // 13 TargetArgumentsOfLink
    QString workingDir;      // 14 WorkingDirOfLinkSubItem
    QString hotKey;          // 15 HotKeyOfLink
    QString windowStyle;     // 16 WindowStyleOfLink
    QString description;     // 17 DescriptionOfLink
    QString iconLocation;    // 18 IconPathNameOfLinkSubItem
    QString pathNameLength;  // 19 PathNameLengthSubItem
    QString shortPath;       // 25 ShortPathSubItem

    // Set by the save when it found the file afterwards: cells 1 and 2 are to show these.
    bool refreshed = false;
    qint64 size = 0;
    QDateTime date;

    bool IsShortcut() const { return ext == QLatin1String("lnk") || ext == QLatin1String("url"); }
};

// What Shortcut Editing Mode keeps between writing the edit file and saving the shortcuts.
struct ShortcutEditSession {
    // Per row of the list (same index): the path and name before the edit, for the rows whose
    // records were read back; empty for every other row.
    std::vector<QString> strEditOrigPathName;
    std::vector<QString> strEditOrigName;
    // Per row: its record was read back with a value changed. A row whose record came back as
    // it was written is not saved, so its file stays untouched; without this table (empty)
    // every row with a path above is saved.
    std::vector<bool> recordEdited;
    // Writing or reading back the edit file failed or was refused.
    bool blnLinkEditError = false;
    // Writing found no selected shortcut with a target.
    bool blnNoLinksToEdit = false;
};

// What shortcut editing needs of the main window.
class ShortcutEditHost {
public:
    virtual ~ShortcutEditHost() = default;
    virtual void DisableFormForLinkEdit() = 0;
    virtual void ReEnableFormForLinkEdit() = 0;
    virtual void SetStatus(const QString& text) = 0;  // lblStatus
};

}  // namespace korvane
