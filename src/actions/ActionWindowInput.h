#pragma once

#include <QChar>
#include <QString>

namespace korvane {

// What the boxes of the action window let in. One filter serves typed, pasted and dropped text
// alike, so no way of entering text gets round it.
enum class BoxFilter {
    // cmbDir: a path; refuses '"', "?", "<", ">", "*" and "|".
    Destination,
    // cmbDir while Special Rule is chosen: "*" and "|" belong to the rule.
    DestinationSpecialRule,
    // txtRename: a part of a name; refuses \ / : " * ? < > |, so that a renamed duplicate
    // cannot land in another folder.
    NamePart,
    // The number boxes txtFolderTree and txtDeviation: digits only.
    Digits,
};

bool IsRefusedCharacter(QChar c, BoxFilter filter);
// The text without the characters the box refuses.
QString DropRefusedCharacters(const QString& text, BoxFilter filter);

// txtDeviation as its change handling leaves it: while it holds a number above 2147483647 (the
// largest the playlist writer can read), a text of more than 10 characters is cut to its first
// 10, any other to its first 9. Blank text and text that is not a number stay as they are.
QString CutDeviationText(QString text);

}  // namespace korvane
