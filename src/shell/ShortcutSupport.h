#pragma once

#include <QString>

namespace korvane {

struct AppState;
class FileSystem;

// What the shortcut routines share.

// The user may ask the error handler to retry a failed step at most this many times.
inline constexpr int kShortcutMaxRetries = 3;
// The window the shortcut routines report their failures for.
inline const QString kShortcutModule = QStringLiteral("frmSearch");

// The file system in use: the state's, or the real one where the state names none.
FileSystem& ShortcutFileSystem(AppState& state);

}  // namespace korvane
