#pragma once

#include <cstdint>

namespace korvane {

// Answers of the override prompts.
enum OverrideAnswer : std::uint8_t { No = 0, Yes = 1, NoToAll = 2, YesToAll = 3, Cancel = 4 };

// Answers of the long-path prompt.
enum LongPathAnswer : std::uint8_t {
    LongPathSkip = 0,
    LongPathContinue = 1,
    LongPathSkipAll = 3,
    LongPathContinueAll = 4,
    LongPathCancel = 6,
};

// Answers of the duplicate prompt frmAsk. Skip, Overwrite, Rename and DeleteReplace ask again at
// the next duplicate; the others stand for the rest of the action.
enum DuplicateAnswer : std::uint8_t {
    AskSkip = 0,
    AskOverwrite = 1,
    AskRename = 2,
    AskSkipAll = 3,
    AskOverwriteAll = 4,
    AskRenameAll = 5,
    AskCancel = 6,
    AskDeleteReplace = 7,
    AskDeleteReplaceAll = 8,
};

// Answers of the shortcut-editing warning.
enum ShortcutWarningAnswer : std::uint8_t { ShortcutWarningOk = 1, ShortcutWarningCancel = 6 };

// One answer byte per prompt window. An answer given "for all" stays in its byte for the rest
// of the command that asked it.
struct DialogAnswers {
    std::uint8_t bytOverrideAnswer = 0;  // frmOverrideDialog (OverrideAnswer)
    std::uint8_t bytRecycleFailAnswer = 0;
    std::uint8_t bytAskAnswer = 0;  // frmAsk (DuplicateAnswer)
    std::uint8_t bytLongPathAnswer = 0;
    bool blnLongPathAsked = false;
    std::uint8_t bytShortcutWarningAnswer = 0;
    // The one-time warning that protected objects of a move are copied instead was shown during
    // this run of the program.
    bool blnSysHiddenWarned = false;
};

}  // namespace korvane
