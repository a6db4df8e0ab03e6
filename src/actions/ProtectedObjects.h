#pragma once

#include <QString>

#include "common/platform/Prompter.h"

namespace korvane {

struct AppState;

// Whether an object is protected from the action running on it, asking the user where the
// action would replace or delete it. Protected here means hidden: a name that begins with ".".
//
// Returns true when the object is not to be treated the normal way: a copy or move copies it
// (the source stays), an overwrite or a delete leaves it alone. `forOverwrite` tells that the
// caller is about to replace an existing object with this one. The answer of the prompt stays in
// state.answers.bytOverrideAnswer (Cancel 4 ends the caller's action); an answer for all is
// honoured without asking. A move warns once per run that protected objects are copied.
bool IsHiddenOrSystem(AppState& state, const QString& displayPath, const QString& workingPath,
                      bool isFile, bool forOverwrite);

// The prompt window frmOverrideDialog with the given question.
PromptRequest OverrideDialogPrompt(const QString& question);

}  // namespace korvane
