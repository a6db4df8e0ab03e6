/*
 * Fills the shared option settings with start values. NoFileDefaults sets every option it covers
 * when there is no option file. KeyMissingDefaults runs after a read and touches only the options
 * whose key the read did not find or could not use, as marked in OptionKeysFound. Both take the
 * first default search entry from DefaultDocumentsFolder, which falls back to the home folder.
 */
#include "settings/OptionDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {

QString DefaultDocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh home often has no documents folder yet: the first search then looks at home.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return QDir::homePath();
    }
    return folder;
}

void NoFileDefaults(OptionSettings& options) {
    options.blnAllowAll = false;
    options.blnAllowUserSelectSubfolders = false;
    options.readerMarks.includeSubFoldersEnabled = true;
    options.blnDefaultToIncludeSubfolders = false;
    options.blnAutoOptions = true;
    options.blnSkipNTFS = true;
    options.bytFilesVsDirs = FindFiles;
    options.readerMarks.filesVsDirs = true;
    // Every attribute in kAttribOptions starts unchecked; the archive attribute is then set to
    // grey, so this loop must come before that line.
    for (const auto& attrib : kAttribOptions) {
        options.*attrib.member = AttribUnchecked;
    }
    options.bytArchive = AttribGrey;
    options.strDefSearchFolder[0] = DefaultDocumentsFolder();
    // Slot 0 was set just above; each slot from 1 up to the stored count loses both its folder
    // list and its title.
    for (int slot = 1; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        options.strDefSearchFolder[slot].clear();
        options.strDefSearchFolderTitle[slot].clear();
    }
    // Columns are numbered from 1 to kOptionColumns, so index 0 is never touched.
    for (int column = 1; column <= OptionSettings::kOptionColumns; ++column) {
        options.blnListItems[column] = true;
        options.shortcutColumnsChosen[column] = true;
    }
    options.blnLockColumnWidths = false;
    options.blnSort = false;
    options.bytSortBy = 0;
    options.blnErrorLog = true;
    options.blnFileLog = true;
    options.blnAutoMode = false;
    options.sngDefWebSeconds = 8;
    options.strDefWebSize = QStringLiteral("R - Normal");
    options.blnAskWebTime = true;
    options.blnAskWebSize = true;
    options.blnAutoEnvVar = false;
    options.blnRemoveEnvVar = false;
}

void KeyMissingDefaults(OptionSettings& options, const OptionKeysFound& found) {
    if (!found.blnAutoOptions) {
        options.blnAutoOptions = true;
    }
    if (!found.blnSkipNTFS) {
        options.blnSkipNTFS = true;
    }
    if (!found.blnErrorLog) {
        options.blnErrorLog = true;
    }
    if (!found.blnFileLog) {
        options.blnFileLog = true;
    }
    // A missing or damaged attribute key gets the same value as with no file: grey for the archive
    // attribute, unchecked for the others.
    for (std::size_t i = 0; i < kAttribOptions.size(); ++i) {
        if (!found.attrib[i]) {
            options.*kAttribOptions[i].member =
                kAttribOptions[i].member == &OptionSettings::bytArchive ? AttribGrey
                                                                        : AttribUnchecked;
        }
    }
    // Only the first entry has a default; the other entries the file named stay as read.
    if (!found.slot0) {
        options.strDefSearchFolder[0] = DefaultDocumentsFolder();
    }
    if (!found.sngDefWebSeconds) {
        options.sngDefWebSeconds = 8;
    }
    if (!found.strDefWebSize) {
        options.strDefWebSize = QStringLiteral("R");
    }
    // Any single column line sets found.listItems, so the columns such a file does not name are
    // left untouched.
    if (!found.listItems) {
        for (int column = 1; column <= OptionSettings::kOptionColumns; ++column) {
            options.blnListItems[column] = true;
            options.shortcutColumnsChosen[column] = true;
        }
    }
}

}  // namespace korvane
