#pragma once

#include <QString>

#include <array>

#include "common/platform/FormatLocale.h"
#include "common/platform/PathLimits.h"
#include "state/ActionRequest.h"
#include "state/ActionWindowState.h"
#include "state/AutomationState.h"
#include "state/ColumnSettings.h"
#include "state/DataFilePaths.h"
#include "state/DefaultSearchFolders.h"
#include "state/DialogAnswers.h"
#include "state/EnvVarTable.h"
#include "state/ErrorContext.h"
#include "state/ExternalPrograms.h"
#include "state/HistoryLists.h"
#include "state/LogStreams.h"
#include "state/OptionSettings.h"
#include "state/SearchFolderTable.h"
#include "state/SelectionArrays.h"
#include "state/SkippedObjectNotices.h"

namespace korvane {

class Associations;
class Clock;
class Environment;
class FileManager;
class FileSystem;
class Launcher;
class Mounts;
class Prompter;
class ShortNames;
class Trash;

// The operating-system services in use; owned elsewhere (main.cpp, or a test fixture).
struct Platform {
    FileSystem* fs = nullptr;
    Mounts* mounts = nullptr;
    Environment* env = nullptr;
    Clock* clock = nullptr;
    Prompter* prompter = nullptr;
    Launcher* launcher = nullptr;
    Trash* trash = nullptr;
    ShortNames* shortNames = nullptr;      // null: no short names, a path is its own short form
    Associations* associations = nullptr;  // which program opens which kind of file
    FileManager* fileManager = nullptr;    // null: no file manager offers itself
    FormatLocale locale;
    PathLimits limits;
};

// The program's shared state: one object made at start and handed to the windows and
// procedures that use it. Tests build their own with fakes and a temporary data folder.
struct AppState {
    Platform platform;

    OptionSettings options;
    ErrorContext error;
    LogStreams logs;
    DataFilePaths paths;
    DialogAnswers answers;
    EnvVarTable envVars;
    SelectionArrays selection;
    SearchFolderTable searchFolders;
    SearchForPatterns searchFor;
    ActionRequest action;
    ActionWindowState actionWindow;
    AutomationState automation;
    ExternalPrograms programs;
    ColumnSettings columns;
    HistoryLists histories;
    DefaultSearchFolders defaultSearch;
    SkippedObjectNotices notices;
    DriveTable drives;
    SystemInfo systemInfo;

    QString strActiveForm;  // the program window activated last
    // Shortcut window styles by number: 1 "Normal", 3 "Maximized", 7 "Minimized".
    std::array<QString, 8> strWindowStyleName;
    // The options were applied with Fast Sort off: the main window regroups on its next
    // activation.
    bool blnRegroupAfterOptions = false;
    // The folder the folder picker opens on; every window that opens the picker sets or empties
    // it first.
    QString strBrowseStartFolder;
    // The Options menu opened the options window, which has not refreshed itself since; and
    // the options window has been opened at least once in this run.
    bool blnOptionsJustOpened = false;
    bool blnOptionsOpened = false;
};

}  // namespace korvane
