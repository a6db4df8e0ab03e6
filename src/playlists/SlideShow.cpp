/*
 * Runs a browser slide show that opens, one after another, the addresses listed in a text file,
 * each for a chosen number of seconds. The menu handler asks for the time and window size, picks
 * the list and reads its first line. It then starts the timer, whose every tenth tick closes the
 * page shown and lets ChangePage open the next showable line. A *REPEAT line reopens the list from
 * its top and *EOF ends the show. Firefox and Chromium-family browsers are started with a
 * temporary private profile that lasts until Finish or EndShow, so that each page's browser can be
 * ended. The window minimized for the show is restored by Finish.
 */
#include "playlists/SlideShow.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <optional>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Prompter.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kBreak = QStringLiteral("\r\n");
// The list's closing marks: *EOF ends the show and *REPEAT starts the list again from its first
// line.
const QString kEndMark = QStringLiteral("*EOF");
const QString kRepeatMark = QStringLiteral("*REPEAT");
const QString kCanceled = QStringLiteral("Canceled");
// How long an ended page's browser may take to close before it is ended for good.
constexpr int kBrowserGraceMs = 2000;

QString Explanation() {
    const QStringList lines = {
        QStringLiteral("To display as full screen as possible: "),
        QString(),
        QStringLiteral("   1. Make sure your default browser is properly configured and has no "
                       "popups."),
        QStringLiteral("   2. Set the Desktop Background to black only."),
        QStringLiteral("   3. Remove all icons from the desktop, or place them on a 2nd screen."),
        QStringLiteral("   4. Place taskbar on a 2nd screen or autohide it, in properties."),
        QStringLiteral("   5. Set webpage browsing to X (MaXimixed) in Korvane options."),
        QStringLiteral("   6. Increase the time per web page until display is smooth."),
        QStringLiteral("   7. During the 1st browser window, press F11, for full screen mode."),
        QStringLiteral("   8. Place the mouse on a 2nd screen or below the taskbar."),
        QStringLiteral("   9. Possibly remove icons from the taskbar."),
        QString(),
        QStringLiteral("To stop, use mouse or the Super key to bring up taskbar then close Korvane "
                       "and your browser."),
        QString(),
        QStringLiteral("This menu option only closes the pages of Firefox and of Chrome, Chromium, "
                       "Brave, Vivaldi or Edge. Other browsers open every page and leave it open."),
    };
    return lines.join(kBreak);
}

// The seconds as written: digits with at most one point, and not the point alone.
std::optional<double> StrictSeconds(const QString& text) {
    if (!IsNumberOrPoint(text) || text.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool InRange(double seconds) {
    // Both ends are allowed. At 655 seconds the timer interval below is 65500 ms.
    return seconds >= 1 && seconds <= 655;
}

// Settings that keep a fresh private profile from opening its welcome pages.
const char kFirefoxUserPrefs[] =
    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
    "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
    "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
    "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
    "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n";

}  // namespace

// Maps the first letter of a size answer or option to the show command. "x..." gives "3" and
// "n..." gives "2". Anything else, including "R", gives "1", and so does an empty text. Only "3"
// changes how a page is started (--start-maximized).
QString ShowCommandOfSize(const QString& size) {
    const QChar first = size.isEmpty() ? QChar() : size.at(0).toUpper();
    if (first == QLatin1Char('X'))
        return QStringLiteral("3");
    if (first == QLatin1Char('N'))
        return QStringLiteral("2");
    return QStringLiteral("1");
}

bool IsShowableAddress(AppState& state, const QString& line) {
    const FileSystem* fs = state.platform.fs;
    auto existingFile = [fs](const QString& path) {
        return fs != nullptr && !path.isEmpty() && path.startsWith(QLatin1Char('/')) &&
               fs->FileExists(path);
    };
    if (line.startsWith(QLatin1Char('/')))
        return existingFile(line);
    const QUrl url(line, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.host().isEmpty() && existingFile(url.toLocalFile());
    return false;
}

SlideShow::SlideShow(AppState& state, SlideShowHost& host, ShowTimer& timer)
    : state_(state), host_(host), timer_(timer) {}

// Unlike Finish, it does not restore the minimized window or reset the tick count.
SlideShow::~SlideShow() {
    EndShow();
}

// The show counts as running exactly while its timer is active.
bool SlideShow::IsRunning() const {
    return timer_.IsActive();
}

void SlideShow::Log(const QString& text) {
    WriteToActionLog(state_, LogTime(state_) + text);
}

void SlideShow::EndShow() {
    if (timer_.IsActive())
        timer_.Stop();
    FindIEOrFirefoxAndClose();
    profile_.reset();
}

void SlideShow::mnuTools_BrowserUseText_Click() {
    Prompter* prompter = state_.platform.prompter;
    if (!prompter)
        return;
    // A click during a show stops it. The restart flag and tick are cleared before Finish.
    if (timer_.IsActive()) {
        // The item stops the running show.
        Log(QStringLiteral(" User stopped the browser slide show of ") + show_.strBrowseListFile);
        show_.blnBrowseRestartPending = false;
        show_.lngBrowseTick = 0;
        Finish();
        return;
    }
    prompter->MsgBox(Explanation(), vbOKOnly);

    double seconds = state_.options.sngDefWebSeconds;
    // A default the show cannot use is asked for, as an answer out of range would be.
    bool ask = state_.options.blnAskWebTime || !InRange(seconds);
    // Repeats only when the chosen list starts with *EOF. The repeat then always asks for the
    // seconds, even when the option does not ask.
    for (;;) {
        if (ask && !AskSeconds(&seconds))
            return Finish();
        if (state_.options.blnAskWebSize) {
            if (!AskSize())
                return Finish();
        } else {
            show_.strBrowseShowCommand = ShowCommandOfSize(state_.options.strDefWebSize);
        }
        // From here on, every exit goes through Finish, which restores the window because
        // minimized_ is set.
        host_.MinimizeWindow();
        minimized_ = true;

        const QString list = prompter->GetOpenFileNameWithFilters(
            QStringLiteral("Select Website list file"), state_.paths.strDataFolder,
            DialogFilters(QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|")), 1);
        if (list.isEmpty())
            return Finish();
        show_.strBrowseListFile = list;
        if (!OpenList())
            return Finish();
        // A list with no line at all, or one that fails to read, ends here with the reason
        // FinishAtListEnd finds.
        if (!ReadNextLine())
            return FinishAtListEnd();
        if (show_.strBrowseNextLine == kEndMark) {
            prompter->MsgBox(QStringLiteral("File is empty"), vbOKOnly);
            ask = true;
            continue;
        }
        break;
    }
    Log(QStringLiteral(" User selected to show the web pages of ") + show_.strBrowseListFile +
        QStringLiteral(" for ") + QString::number(seconds) + QStringLiteral(" seconds each."));
    // No page opened yet in this pass, so a mark reached before any page opens ends the show.
    openedThisTurn_ = false;
    show_.blnBrowseRestartPending = false;
    // The interval is a tenth of the page time, and a page changes on every tenth tick. For
    // example 2.5 seconds gives 250 ms ticks and a new page every 2.5 s. The first page opens at
    // once through ChangePage.
    timer_.Start(int(std::lround(seconds * 100)));
    ChangePage();
}

// Asks until the answer is a usable number. "1.5" is taken, "0.5" is refused by the range and
// "1.2.3" by the format. An empty answer or a cancel shows "Canceled" and returns false.
bool SlideShow::AskSeconds(double* seconds) {
    Prompter* prompter = state_.platform.prompter;
    for (;;) {
        const std::optional<QString> answer =
            prompter->InputBox(QStringLiteral("Number of seconds for each web page. (1-655)"),
                               QStringLiteral("Number of seconds for the web page to display"),
                               QString::number(state_.options.sngDefWebSeconds));
        if (!answer || answer->isEmpty()) {
            prompter->MsgBox(kCanceled, vbOKOnly);
            return false;
        }
        const std::optional<double> value = StrictSeconds(*answer);
        if (!value) {
            prompter->MsgBox(QStringLiteral("Must be a number between 1 and 655.") + kBreak +
                                 QStringLiteral("Only numbers and decimal points are allowed, "
                                                "blank entry cancels browser operation."),
                             vbOKOnly);
            continue;
        }
        if (!InRange(*value)) {
            prompter->MsgBox(QStringLiteral("Must be a number between 1 and 655"), vbOKOnly);
            continue;
        }
        *seconds = *value;
        return true;
    }
}

bool SlideShow::AskSize() {
    Prompter* prompter = state_.platform.prompter;
    for (;;) {
        const std::optional<QString> answer = prompter->InputBox(
            QStringLiteral("Size of web pages. ( X-MaXimized N-MiNimized R-NoRmal )"),
            QStringLiteral("Size of web page window."), state_.options.strDefWebSize);
        if (!answer || answer->isEmpty()) {
            prompter->MsgBox(kCanceled, vbOKOnly);
            return false;
        }
        // One size letter, alone or in the "R - Normal" form the options store and the box
        // proposes, so that accepting the proposed answer is never refused.
        const QString trimmed = answer->trimmed();
        const QString letter = trimmed.left(1).toLower();
        const QString rest = trimmed.mid(1);
        const bool sizeLetter = letter == QLatin1String("x") || letter == QLatin1String("n") ||
                                letter == QLatin1String("r");
        if (!sizeLetter || !(rest.isEmpty() || rest.startsWith(QLatin1String(" - ")))) {
            prompter->MsgBox(QStringLiteral("Must be x- MaX, n - MiN, or r - NoR"), vbOKOnly);
            continue;
        }
        show_.strBrowseShowCommand = ShowCommandOfSize(letter);
        return true;
    }
}

// Drops any open stream first, so a reopen at *REPEAT reads from the list's first line. The reader
// is capped at kMaxListBytes. A list over the cap gets its own notice, and any other failure is
// logged.
bool SlideShow::OpenList() {
    show_.objBrowseListStream.reset();
    if (!state_.platform.fs)
        return false;
    show_.objBrowseListStream = std::make_unique<LineReader>(*state_.platform.fs, kMaxListBytes);
    const FsResult opened = show_.objBrowseListStream->Open(show_.strBrowseListFile);
    if (opened.ok())
        return true;
    if (show_.objBrowseListStream->TooLarge()) {
        TellListTooLarge(state_, show_.strBrowseListFile);
    } else {
        Log(QStringLiteral(" The address list ") + show_.strBrowseListFile +
            QStringLiteral(" could not be read: ") + opened.description);
    }
    return false;
}

// False with no stream, at the list's end, or when reading fails. FinishAtListEnd tells these
// apart.
bool SlideShow::ReadNextLine() {
    return show_.objBrowseListStream &&
           show_.objBrowseListStream->NextLine(&show_.strBrowseNextLine);
}

// Chooses the ending message: too large, a read failure (logged only), or a list that ran out
// without a closing mark.
void SlideShow::FinishAtListEnd() {
    const LineReader* stream = show_.objBrowseListStream.get();
    if (stream && stream->TooLarge())
        return FinishWithMessage(ListTooLargeText(show_.strBrowseListFile));
    if (stream && !stream->Failure().ok()) {
        Log(QStringLiteral(" The address list ") + show_.strBrowseListFile +
            QStringLiteral(" could not be read: ") + stream->Failure().description);
        return Finish();
    }
    FinishWithMessage(
        QStringLiteral(" Ending since there is no *REPEAT or *EOF mark at the end of the "
                       "automated browse file: ") +
        show_.strBrowseListFile);
}

void SlideShow::Timer1_Timer() {
    if (!timer_.IsActive())
        return;
    // Pages change only when the count reaches exactly 10. ChangePage sets it back to 0 after
    // opening a page, or to 9 at *REPEAT.
    ++show_.lngBrowseTick;
    if (show_.lngBrowseTick != 10)
        return;
    // The shown page is closed before the next one opens.
    FindIEOrFirefoxAndClose();
    ChangePage();
}

void SlideShow::ChangePage() {
    // Lines that cannot be shown are passed over at once; the loop ends at the list's end.
    for (;;) {
        const QString line = show_.strBrowseNextLine;
        // A pass that opened no page would repeat forever over unshowable lines, so it ends with a
        // message.
        if (line == kRepeatMark) {
            if (!openedThisTurn_) {
                return FinishWithMessage(
                    QStringLiteral("No page of the address list could be opened, the show "
                                   "ends: ") +
                    show_.strBrowseListFile);
            }
            show_.blnBrowseRestartPending = true;
            if (!OpenList())
                return Finish();
            if (!ReadNextLine())
                return FinishAtListEnd();
            openedThisTurn_ = false;
            // The browser was already closed on this tick. With 9, the next tick opens the list's
            // first line, so the screen is empty for one tick. At 5 seconds per page that is 500
            // ms.
            show_.lngBrowseTick = 9;
            return;
        }
        // The restart flag is cleared before either ending.
        if (line == kEndMark) {
            show_.blnBrowseRestartPending = false;
            if (!openedThisTurn_) {
                return FinishWithMessage(
                    QStringLiteral("No page of the address list could be opened, the show "
                                   "ends: ") +
                    show_.strBrowseListFile);
            }
            Log(QStringLiteral(" The browser slide show of ") + show_.strBrowseListFile +
                QStringLiteral(" has ended."));
            return Finish();
        }
        // A failed start ends the whole show. After a page opens, the next line is read at once,
        // so a list without a closing mark ends while its last page is still open.
        if (IsShowableAddress(state_, line)) {
            if (!OpenPage(line))
                return Finish();
            openedThisTurn_ = true;
            show_.blnBrowseRestartPending = false;
            show_.lngBrowseTick = 0;
            if (!ReadNextLine())
                return FinishAtListEnd();
            return;
        }
        // The line is logged and the next one is tried within the same tick.
        Log(QStringLiteral(" The browser slide show passed over the line '") + line +
            QStringLiteral("' of ") + show_.strBrowseListFile +
            QStringLiteral(": only http and https addresses and existing files are shown."));
        if (!ReadNextLine())
            return FinishAtListEnd();
    }
}

SlideShow::Browser SlideShow::BrowserKind() const {
    // The kind is found from text in the browser program's name, in lower case, with "firefox"
    // tested first. Any other name is Other and is never closed by the show.
    const QString exe = state_.programs.strBrowserExe.toLower();
    if (exe.contains(QLatin1String("firefox")))
        return Browser::Firefox;
    for (const char* name : {"chromium", "chrome", "brave", "vivaldi", "microsoft-edge"}) {
        if (exe.contains(QLatin1String(name)))
            return Browser::Chromium;
    }
    return Browser::Other;
}

bool SlideShow::OpenPage(const QString& address) {
    Launcher* launcher = state_.platform.launcher;
    if (!launcher)
        return false;
    QString target = address;
    QStringList command = host_.BrowserCommand(target);
    if (command.isEmpty())
        return false;
    const Browser kind = BrowserKind();
    QString error;
    // No handle is kept here, so browser_ stays empty and the next page change closes nothing.
    if (kind == Browser::Other) {
        // A browser the show cannot start privately: the page opens and stays.
        if (!launcher->Open(target, &error)) {
            Log(QStringLiteral(" The browser slide show could not open ") + target +
                QStringLiteral(": ") + error);
            return false;
        }
        return true;
    }
    // One profile folder serves every page of a show, until Finish or EndShow deletes it.
    if (!profile_) {
        profile_ = std::make_unique<QTemporaryDir>();
        if (!profile_->isValid()) {
            Log(QStringLiteral(" The browser slide show could not make its browser profile "
                               "folder: ") +
                profile_->errorString());
            profile_.reset();
            return false;
        }
        if (kind == Browser::Firefox) {
            // NewOnly writes the preferences only into a file that does not exist yet, which is
            // the case just after the folder is made.
            QFile prefs(profile_->filePath(QStringLiteral("user.js")));
            if (prefs.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                prefs.write(kFirefoxUserPrefs);
        }
    }
    QStringList options;
    if (kind == Browser::Firefox) {
        options << QStringLiteral("--new-instance") << QStringLiteral("--profile")
                << profile_->path();
    } else {
        // The folder is joined to the option as a single argument. Only the maximized size adds
        // --start-maximized.
        options << QStringLiteral("--user-data-dir=") + profile_->path()
                << QStringLiteral("--no-first-run") << QStringLiteral("--no-default-browser-check");
        if (show_.strBrowseShowCommand == QLatin1String("3"))
            options << QStringLiteral("--start-maximized");
    }
    // The command's first element is the program. Its remaining elements follow the profile
    // options.
    const QString program = command.takeFirst();
    // The kept handle is what FindIEOrFirefoxAndClose later ends.
    browser_ = launcher->StartKept(program, options + command, &error);
    if (!browser_) {
        Log(QStringLiteral(" The browser slide show could not start ") + program +
            QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

// Gives the browser kBrowserGraceMs to close and then drops the handle. Without a handle it does
// nothing.
void SlideShow::FindIEOrFirefoxAndClose() {
    if (browser_) {
        browser_->EndWithin(kBrowserGraceMs);
        browser_.reset();
    }
}

void SlideShow::Finish() {
    // The timer is stopped first so that no tick opens a page while the show is being taken down.
    if (timer_.IsActive())
        timer_.Stop();
    FindIEOrFirefoxAndClose();
    profile_.reset();
    show_.lngBrowseTick = 0;
    // The window is restored only when this show minimized it, and only once.
    if (minimized_) {
        host_.RestoreWindow();
        minimized_ = false;
    }
}

void SlideShow::FinishWithMessage(const QString& text) {
    show_.blnBrowseRestartPending = false;
    // The timer is stopped before the modal message so that no page changes while it is shown. The
    // browser is closed only after the answer, in Finish.
    if (timer_.IsActive())
        timer_.Stop();
    // The page opened last stays visible until the message is answered.
    if (state_.platform.prompter)
        state_.platform.prompter->MsgBox(text, vbOKOnly);
    Finish();
}

}  // namespace korvane
