#pragma once

#include <QString>

namespace korvane {

struct AppState;
class FileSystem;

// The file system names are looked up in: the platform's, or the real one where a caller's
// state has none set up.
const FileSystem& FileSystemOf(const AppState& state);

// Rebuilds a path with every name after its first part (the root, or a leading %NAME%) as the
// file system stores it. Removes one final and one leading quote and a final "/" from `path`
// itself. Returns the path as given when it cannot be rebuilt or the result is over the limit.
QString FixPathCase(AppState& state, QString& path);

// The same for a file or folder; `kind` is "File", "Folder" or empty (then found out and
// written). Returns the empty text when the object cannot be found.
QString GetObjectCase(AppState& state, QString& path, QString& kind);

}  // namespace korvane
