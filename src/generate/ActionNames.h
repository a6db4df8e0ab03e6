/*
 * The action names and file kinds shared as string constants, so the commands that set them and
 * the code that tests them compare the same text. Any change to one of these strings changes what
 * every such test matches.
 */
#pragma once

#include <QString>

namespace korvane {

// The action names and file kinds the create-file commands hand to the action window; compared
// with exact case.
inline const QString kNamesOnly = QStringLiteral("Names Only");
inline const QString kPathAndNames = QStringLiteral("Path and Names");
inline const QString kTargetPaths = QStringLiteral("Target Paths");
inline const QString kCreateHtml = QStringLiteral("CreateHTML");
inline const QString kCreateMplFromComboBox = QStringLiteral("Create MPL From Combo Box");
inline const QString kNumericIncrement = QStringLiteral("Numeric Increment");
inline const QString kMakeFolders = QStringLiteral("MakeFolders");
inline const QString kAutomatedPlaylistGen = QStringLiteral("Automated Playlist Gen");
inline const QString kAutomatedPlaylistGenFull = QStringLiteral("Automated Playlist Gen Full");
inline const QString kRename = QStringLiteral("Rename");
inline const QString kRenameAsTitle = QStringLiteral("RenameAsTitle");
inline const QString kRenameFromHtmlSearch = QStringLiteral("RenameFromHTMLSearch");
inline const QString kRenameFromSelfSearch = QStringLiteral("RenameFromSelfSearch");
inline const QString kRenameFromTextFile = QStringLiteral("RenameFromTextFile");

// The file kinds, which go into strCreateFileKind rather than strAction; the create-file commands
// set these three.
inline const QString kCreateTxt = QStringLiteral("Create Txt");
inline const QString kCreateM3u = QStringLiteral("Create M3u");
inline const QString kCreateMpl = QStringLiteral("Create MPL");

// True only for the two automated playlist actions, the plain one and the Full one; any other
// text, an empty one included, gives false.
inline bool IsAutomatedPlaylistAction(const QString& action) {
    return action == kAutomatedPlaylistGen || action == kAutomatedPlaylistGenFull;
}

}  // namespace korvane
