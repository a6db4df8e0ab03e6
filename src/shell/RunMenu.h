#pragma once

#include <QString>

#include <array>

#include "shell/MenuHost.h"

namespace korvane {

struct AppState;

// The main window's "Run" menu: outside programs started on the selected files of the result
// list. Only selected files count and are sent, in list order; folders are left out (Open
// Parent Folder excepted). Programs are started with argument lists, each path one argument,
// without waiting. Nothing is logged; every refusal is a message box.

void mnuRun_HexEdit_Click(AppState& state, MenuHost& host);
void mnuRun_Mp3_Click(AppState& state, MenuHost& host);
void mnuRun_EnqueueMp3_Click(AppState& state, MenuHost& host);
void mnuRun_ForceEnqueueMp3_Click(AppState& state, MenuHost& host);
void mnuRun_Run_Click(AppState& state, MenuHost& host);
void mnuRun_View_Click(AppState& state, MenuHost& host);
// Works on the selection as it stands (it is not rebuilt).
void mnuRun_OpenParent_Click(AppState& state, MenuHost& host);

// The Run menu's entries in their order.
extern const std::array<MenuCommand, 7> kRunMenuCommands;

// The kinds of file the players take, read from the extension after the last ".".
enum class MediaGroup { Audio, VideoOrPicture, Other };
MediaGroup MediaGroupOf(const QString& name);

// The hex editor to start: the program named by the environment variable FrHed, else ghex,
// else okteta; empty when none is installed.
QString FindHexEditor(const AppState& state);

}  // namespace korvane
