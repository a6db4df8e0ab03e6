#pragma once

// The browser slide show of the Tools menu: the pages of an address list shown one after another
// in the web browser, each for a chosen number of seconds, while the main window is minimized.
// Each page opens in a browser instance of the show's own (a private profile folder), which the
// show ends before the next page opens, so the user's own browser windows are never touched.
// With a browser the show cannot start that way the pages open through the desktop and stay.

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace korvane {

struct AppState;
class LineReader;
class StartedProgram;

// The main window's timer Timer1; tests use one they tick by hand.
class ShowTimer {
public:
    virtual ~ShowTimer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// What the show asks of the main window.
class SlideShowHost {
public:
    virtual ~SlideShowHost() = default;
    virtual void MinimizeWindow() = 0;
    virtual void RestoreWindow() = 0;
    // The command (program first) that opens the address in the default web browser, with
    // state.programs.strBrowserExe set; empty after its own message when there is none.
    virtual QStringList BrowserCommand(QString& address) = 0;
};

// The show's variables kept between ticks.
struct SlideShowState {
    // From the tick that met "*REPEAT" until the first page is opened again.
    bool blnBrowseRestartPending = false;
    // The address list (objBrowseListFile), read a line at a time (objBrowseListStream).
    QString strBrowseListFile;
    std::unique_ptr<LineReader> objBrowseListStream;
    // The line read ahead: the address of the next page change, or an end mark.
    QString strBrowseNextLine;
    // Ticks since the last page change; the page changes at 10.
    qint32 lngBrowseTick = 0;
    // The browser's window state: "3" maximized, "2" minimized, "1" normal.
    QString strBrowseShowCommand;
};

// The window state of a size answer or option, by its first letter in any case: X "3", N "2",
// R and anything else "1".
QString ShowCommandOfSize(const QString& size);

// True for a line the show opens: an absolute http or https address, or a file address (or a
// full path) naming an existing file.
bool IsShowableAddress(AppState& state, const QString& line);

class SlideShow {
public:
    SlideShow(AppState& state, SlideShowHost& host, ShowTimer& timer);
    ~SlideShow();
    SlideShow(const SlideShow&) = delete;
    SlideShow& operator=(const SlideShow&) = delete;

    // The menu item: starts a show, or stops the one that runs.
    void mnuTools_BrowserUseText_Click();
    // A tick of Timer1.
    void Timer1_Timer();
    // Ends the browser instance of the page shown (the user's own windows are not touched).
    void FindIEOrFirefoxAndClose();
    // The program ends: the show with it, its browser instance and profile folder included.
    void EndShow();

    bool IsRunning() const;
    const SlideShowState& State() const { return show_; }

private:
    enum class Browser { Other, Firefox, Chromium };

    // Asks the seconds per page until an answer is valid; false when cancelled.
    bool AskSeconds(double* seconds);
    // The window size; false when cancelled.
    bool AskSize();
    // Opens the chosen list; false, after its message for a list too large, when it cannot be
    // read.
    bool OpenList();
    // Reads the line ahead; false at the list's end or when it cannot be read further.
    bool ReadNextLine();
    // Ends the show where the list gave no further line: its end without a mark, or a failure.
    void FinishAtListEnd();
    // Handles strBrowseNextLine at a page change: opens the next page, or meets a mark.
    void ChangePage();
    // Opens one page; false when nothing could be started.
    bool OpenPage(const QString& address);
    Browser BrowserKind() const;
    // The show is over: timer off, browser instance ended, window restored.
    void Finish();
    void FinishWithMessage(const QString& text);
    void Log(const QString& text);

    AppState& state_;
    SlideShowHost& host_;
    ShowTimer& timer_;
    SlideShowState show_;
    std::unique_ptr<StartedProgram> browser_;
    std::unique_ptr<QTemporaryDir> profile_;
    // A page was opened since the list was started or reopened at "*REPEAT".
    bool openedThisTurn_ = false;
    bool minimized_ = false;
};

}  // namespace korvane
