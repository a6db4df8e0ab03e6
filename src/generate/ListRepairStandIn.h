#pragma once

#include <QString>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;

// Stands in for the shared list repair of the list writers until it is in place: puts "*EOF"
// after the last line of a list that ends without it, keeping every byte the list holds, with
// a CR LF before the mark only when the last line has no line end. The list is rewritten
// through a temporary file renamed into place.
FsResult RepairListEndMarkStandIn(FileSystem& fs, const QString& path);

}  // namespace korvane
