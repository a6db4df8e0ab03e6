/*
 * Picks the file system the shortcut routines use: the state's own, else one process-wide real
 * instance.
 */
#include "shell/ShortcutSupport.h"

#include "common/platform/FileSystem.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

FileSystem& ShortcutFileSystem(AppState& state) {
    static FileSystem real;
    return state.platform.fs ? *state.platform.fs : real;
}

}  // namespace korvane
