#pragma once

#include <QString>

#include <cstdint>
#include <set>
#include <utility>

#include "actions/ActionContext.h"
#include "common/platform/FsResult.h"
#include "common/platform/Prompter.h"
#include "state/ActionWindowState.h"

namespace korvane {

class FileSystem;

// What a copy or move does with a failure its loop has no handling of its own for (a level
// count that is no number, a destination that cannot be looked at): the action window's press
// decides, and may make a missing folder or ask the error handler first.
class LoopFailureHandler {
public:
    virtual ~LoopFailureHandler() = default;
    // True: the failing step of this object runs again; false: the action ends here.
    virtual bool RetryAfter(const FsResult& failure) = 0;
};

// The rename rule of the duplicates frame.
struct RenameRule {
    QString text;              // txtRename
    bool atEnd = true;         // chkRenameEnd: the text goes after the name, else before it
    bool atBeginning = false;  // chkRenameBeg, for the rule the prompt shows
};

// What is at an object's destination.
enum class DuplicateFinding {
    Free,    // nothing has the name
    File,    // a file, a link or a dangling link has it
    Folder,  // a folder has it
    Skip,    // the path is too long: this destination is skipped (bytLongPathAnswer tells)
    Cancel,  // the path is too long and the whole action is cancelled
};

// Looks at the exact name strDestPath (never a pattern: names here may hold "*", "?" and "[").
// Sets strDirResult (the name found, or empty) and blnDuplicateIsFile. A destination over the
// path limit goes through the long-path prompt first. A look-up that fails otherwise (no
// permission, a broken disk) gives `failure` and Free.
DuplicateFinding DetermineIfDuplicateExists(ActionContext& action, const QString& objectPath,
                                            FsResult* failure);

// True when writing the object at `destination` would write it onto itself: the destination is
// the object (device and inode, a link to it included) or lies inside the folder it is (the
// folder the destination goes into, every link on its way resolved, is the object or lies below
// it). Another spelling of a name is another object.
bool IsSelfTarget(const FileSystem& fs, const QString& objectPath, bool isFile,
                  const QString& destination);

// The question of the duplicate prompt for the object and the duplicate at its destination.
QString AskPromptText(AppState& state, const QString& objectName, const QString& objectPath,
                      const QString& workingPath, bool objectIsFile, const QString& destination,
                      bool duplicateIsFile, const RenameRule& rule);
// The prompt window frmAsk with that question and the buttons the two kinds and the action
// allow. Enter answers Skip, and so does closing the window.
PromptRequest AskPrompt(const QString& question, bool move, bool objectIsFile,
                        bool duplicateIsFile);

// How a loop over the selection ended.
enum class LoopEnd {
    Completed,  // every object was served (skipped or not)
    Cancelled,  // the user cancelled the rest (the duplicate prompt or the long-path prompt)
    Failed,     // a failure ended the action; the press's error handling has spoken
};

// One copy or move of the whole selection, each object once for every destination root, under
// one duplicate policy: OverWriteAll, RenameObjAll, SkipAll or Ask. The destination controls are
// read once, when the press starts the run. An object this run has put somewhere is never
// overwritten or replaced by a later one.
class DuplicateRun {
public:
    DuplicateRun(ActionContext& action, DestinationControls destination, RenameRule rename,
                 bool folderRename, LoopFailureHandler* failures);

    LoopEnd OverWriteAll();
    LoopEnd RenameObjAll();
    LoopEnd SkipAll();
    // Shows the duplicate prompt for each duplicate, unless a standing answer decides.
    LoopEnd Ask();

    // For the object lngObjectIndex at strDestPath: copies over the duplicate (a copy also in a
    // move; never over an object of the other kind); or copies or moves it under the first free
    // name made with the rename rule.
    ObjectOutcome OverWriteDuplicate();
    ObjectOutcome RenameObjForDuplicate();

private:
    enum class Policy { OverwriteAll, RenameAll, SkipAll, Ask };
    enum class RootEnd { Go, Next, Stop, Failed };

    LoopEnd Run(Policy policy);
    RootEnd ServeRoot(Policy policy);
    RootEnd AskAbout(DuplicateFinding finding);
    RootEnd RecycleAndReplace();
    // After a call that can meet a long path: Go on, or what the long-path answer asks for.
    RootEnd LongPathCheck() const;
    // The end of a root after its last call: the next root, unless the long-path answer
    // cancelled the action.
    RootEnd AfterLastCall() const;
    // A failure without handling of its own: true to run the step again.
    bool TryAgainAfter(const FsResult& failure);
    // A destination that could not be looked at is this object's failure at this root: true to
    // look again, else the failure is logged for the object and the run goes on.
    bool LookUpAgainAfter(const FsResult& failure);
    void RefuseSelfTarget(const QString& path);
    void Remember(ObjectOutcome outcome, const QString& destination);
    bool PutThereByThisRun(const QString& destination) const;

    ActionContext& action_;
    DestinationControls destination_;
    RenameRule rename_;
    bool folderRename_ = false;
    LoopFailureHandler* failures_ = nullptr;
    bool asking_ = false;         // the Ask loop runs: its failures are its own
    bool askGaveUpRoot_ = false;  // Ask's error handling gave up the object at this root
    std::set<std::pair<std::uint64_t, std::uint64_t>> placed_;  // device and inode
};

}  // namespace korvane
