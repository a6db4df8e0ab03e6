#pragma once

#include <QString>

#include "actions/ActionContext.h"

namespace korvane {

// The portion of a file's name that Rename edits (optNamePortion); a folder's whole name is
// always edited.
enum NamePortion : int {
    Prefix = 0,  // the base name
    Extension = 1,
    EntireName = 2,
};

// Which occurrences of the found text are replaced (optOnceVsAll).
enum ReplaceOccurrence : int {
    FirstOccurrence = 0,
    AllOccurrences = 1,
};

// The choices of the action window's "Rename Only" frame (fraRenameOnly), read at the moment
// RenameOnly needs them. The frame's widget class implements it (RenameOnlyFrame).
class RenameOnlyOptions {
public:
    virtual ~RenameOnlyOptions() = default;
    virtual bool AddTicked() const = 0;           // chkAdd: insert text
    virtual bool FindReplaceTicked() const = 0;   // chkFindReplace: find and replace
    virtual bool AddEndTicked() const = 0;        // chkAddEnd: insert after the portion
    virtual QString AddText() const = 0;          // txtAdd
    virtual QString FindText() const = 0;         // txtFind
    virtual QString ReplaceText() const = 0;      // txtReplace
    virtual int NamePortionSelected() const = 0;  // optNamePortion (NamePortion)
    virtual int OnceVsAllSelected() const = 0;    // optOnceVsAll (ReplaceOccurrence)
};

// The rename rule of the action window's duplicates frame, which the renames in place also use
// when a new name is taken: the text added (txtRename) and where (chkRenameEnd).
class DuplicateRenameRule {
public:
    virtual ~DuplicateRenameRule() = default;
    virtual QString RenameText() const = 0;  // txtRename
    virtual int RenameEndValue() const = 0;  // chkRenameEnd's value: 1 puts the text after the name
};

// Everything a rename in place runs on: the state and the action window's status line, the
// duplicate rename rule and, for Rename itself, the frame's choices.
struct RenameContext {
    ActionContext action;
    const DuplicateRenameRule& rule;
    const RenameOnlyOptions* options = nullptr;

    AppState& State() { return action.state; }
};

}  // namespace korvane
