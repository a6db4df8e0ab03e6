#pragma once

#include <QString>

#include "generate/RenameContext.h"

namespace korvane {

// Renames the selected objects from a list of names: line k is the new name of the k-th
// selected object, counted over files and folders alike in selection order, files renamed
// before folders; a file keeps its extension ("." and it are added to the line). "*EOF" ends
// the list, an empty line the whole action. A list without "*EOF" gets it (the list repair)
// once its end is read. Ends with a summary box.
void RenameFromTextFile(RenameContext& context, const QString& listFile);

}  // namespace korvane
