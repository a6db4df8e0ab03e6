#pragma once

#include <QString>

namespace korvane {

struct AppState;

// What the copy and move routines need of the action window itself: its status line and a
// redraw. The window implements it; tests and runs without a window pass none.
class ActionWindowView {
public:
    virtual ~ActionWindowView() = default;
    virtual void SetStatus(const QString& text) = 0;  // lblStatus
    virtual void Redraw() = 0;
    // A routine that can end cleanly between two objects offers Stop while it runs: the
    // window's Cancel button (and Escape) then asks it to stop instead of closing the window.
    virtual void OfferStop(bool offered) { (void)offered; }
    // True once Stop was pressed since it was offered.
    virtual bool StopRequested() const { return false; }
    // Long work that offers Stop may show how far it is (`total` 0: not known); what it shows
    // goes when Stop is withdrawn.
    virtual void ShowProgress(qint64 done, qint64 total) {
        (void)done;
        (void)total;
    }
};

// The state an action runs on and the window it runs in.
struct ActionContext {
    AppState& state;
    ActionWindowView* view = nullptr;
};

// How one copy or move of one object ended.
enum class ObjectOutcome {
    Done,     // copied, moved or renamed (also when the old object stayed beside a moved copy)
    Skipped,  // left alone by the user's answer, a standing answer or the rules (logged)
    Failed,   // the object failed; blnActionHadErrors is set and the failure was reported
    Exists,   // something has the destination's name: nothing was replaced, the duplicate
              // handling decides
};

}  // namespace korvane
