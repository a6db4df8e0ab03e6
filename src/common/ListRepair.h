#pragma once

#include <QString>

#include "common/platform/FsResult.h"

namespace korvane {

class FileSystem;

// Puts the end mark "*EOF" after the last line of a list file that ends without it. Every byte
// the list holds stays as it was; a CR LF goes before the mark only when the last line has no
// line end, so the repair never adds an empty entry. The list is rewritten through a temporary
// file beside it that keeps the list's permissions; a list that changed meanwhile, or a failed
// write, leaves it untouched and gives the failure. A link is followed to its list.
FsResult RepairListEndMark(FileSystem& fs, const QString& path);

struct AppState;

// Tells the user that the mark could not be added to `path` and why: an action-log line, and a
// box unless in Automatic Mode.
void TellEndMarkNotAdded(AppState& state, const QString& path, const FsResult& failure);

}  // namespace korvane
