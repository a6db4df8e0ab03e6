/*
 * Tests the browser slide show, which opens each address of a list file in turn, each for a set
 * time, while the main window is minimized. `Start` queues the prompter's answers (the explanation
 * box, then the list file) and clicks the menu item. The fake timer never fires by itself, so
 * `Tick` calls the show's timer handler by hand. `Opened` and `Ended` read what the recording
 * launcher saw, and `FakeShowHost` records the minimize and restore calls and supplies the browser
 * program. The cases cover the `*EOF` and `*REPEAT` marks, the ending messages, the checks on the
 * seconds and size answers, the arguments each kind of browser gets, stopping a show, and which
 * list lines count as showable.
 */
#include <gtest/gtest.h>

#include "common/BoundedReads.h"
#include "common/platform/Launcher.h"
#include "playlists/SlideShow.h"
#include "support/ActionFixture.h"

namespace korvane {
namespace {

// Records the last interval and whether it is running; nothing calls the show back, so the tests
// move the show on with `Tick`.
class FakeShowTimer : public ShowTimer {
public:
    // Stays -1 until the show starts the timer, so a check on it also shows whether a show began.
    int interval = -1;
    bool active = false;
    void Start(int intervalMs) override {
        interval = intervalMs;
        active = true;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
};

// The window and the default browser: the browser's program is chosen by the test.
class FakeShowHost : public SlideShowHost {
public:
    // Keeps the state so `BrowserCommand` can write the browser's program name into it, as the
    // show reads it when it picks the launch arguments.
    explicit FakeShowHost(AppState& state) : state_(state) {}
    QString browser = QStringLiteral("/usr/lib/firefox-esr/firefox-esr");
    QStringList calls;
    void MinimizeWindow() override { calls << QStringLiteral("minimize"); }
    void RestoreWindow() override { calls << QStringLiteral("restore"); }
    // Stores the program's file name, the text after the last '/', for example "chromium" from
    // "/usr/bin/chromium". Returns the browser and the address as a two-item list.
    QStringList BrowserCommand(QString& address) override {
        state_.programs.strBrowserExe = browser.mid(browser.lastIndexOf('/') + 1);
        return {browser, address};
    }

private:
    AppState& state_;
};

class SlideShowTest : public test::ActionFixture {
protected:
    // `host`, `timer` and `launcher` are declared before `show`, so the references the show takes
    // are already built when it is constructed.
    SlideShowTest() : host(state), show(state, host, timer) {
        // The show reaches the launcher through the state when it opens a page, so setting the
        // pointer after the show is built is enough.
        state.platform.launcher = &launcher;
        // With 5 seconds the timer runs at 500 ms and a page stays for 10 ticks: the interval is
        // the seconds times 100 ms, and each page lasts ten intervals.
        state.options.sngDefWebSeconds = 5;
        state.options.strDefWebSize = QStringLiteral("R - Normal");
        // `AddFile` returns the full path of the new file; these two pages exist on disk, so plain
        // paths and file URLs to them are showable.
        a = tree.AddFile(QStringLiteral("pages/a.html"), "<p>a");
        b = tree.AddFile(QStringLiteral("pages/b.html"), "<p>b");
    }

    // Starts a show of the list with the options' seconds and size.
    void Start(const QByteArray& list) {
        prompter.Answer(vbOK);  // the explanation
        // The text answer is the path of the list file just written; the menu click reads the list
        // from it.
        prompter.AnswerText(tree.AddFile(QStringLiteral("lists/web.txt"), list));
        // The same menu item starts a show when none runs and stops a running one.
        show.mnuTools_BrowserUseText_Click();
    }

    void Tick(int times) {
        for (int i = 0; i < times; ++i)
            show.Timer1_Timer();
    }

    // The addresses opened so far, in order.
    QStringList Opened() const {
        // A launched browser gets the address as its last argument. Addresses opened through the
        // desktop come after all launched ones, so the order holds only while a test uses one of
        // the two ways.
        QStringList opened;
        for (const auto& call : launcher.started)
            opened << call.arguments.back();
        return opened + launcher.opened;
    }

    // `launcher.ended` is reached through a pointer. The last space-separated word of each entry
    // is the address that was closed.
    QStringList Ended() const {
        QStringList ended;
        for (const QString& what : *launcher.ended)
            ended << what.section(' ', -1);
        return ended;
    }

    QString FileUrl(const QString& path) const { return "file://" + path; }

    FakeShowTimer timer;
    RecordingLauncher launcher;
    FakeShowHost host;
    SlideShow show;
    QString a, b;
};

// The list mixes a file URL and a plain path. `*EOF` ends it, so the line "never" after the mark
// is not read.
TEST_F(SlideShowTest, TwoPagesEachShownForTheirTimeThenTheWindowComesBack) {
    Start(("file://" + a + "\r\n" + b + "\r\n*EOF\r\nnever").toUtf8());
    // 5 seconds gives 500 ms, as set by the fixture.
    EXPECT_EQ(timer.interval, 500);
    // The first page opens at once, without waiting for a tick.
    EXPECT_EQ(Opened(), (QStringList{FileUrl(a)}));
    EXPECT_EQ(host.calls, (QStringList{"minimize"}));
    const auto& first = launcher.started.front();
    EXPECT_EQ(first.program, host.browser);
    // Firefox is started as `--new-instance --profile <folder> <address>`. The profile folder
    // exists while the show runs.
    ASSERT_EQ(first.arguments.size(), 4);
    EXPECT_EQ(first.arguments.mid(0, 2), (QStringList{"--new-instance", "--profile"}));
    const QString profile = first.arguments[2];
    EXPECT_TRUE(QFileInfo(profile).isDir());

    // Nine ticks leave the first page up; the tenth closes it and opens the next.
    Tick(9);
    EXPECT_EQ(Opened().size(), 1);
    Tick(1);
    // The plain path is handed to the browser as written, not turned into a file URL.
    EXPECT_EQ(Opened(), (QStringList{FileUrl(a), b}));
    EXPECT_EQ(Ended(), (QStringList{FileUrl(a)}));
    // Ten more ticks reach `*EOF`: the last page closes, the timer stops, the window comes back
    // and the profile folder is removed.
    Tick(10);
    EXPECT_EQ(Ended(), (QStringList{FileUrl(a), b}));
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(host.calls, (QStringList{"minimize", "restore"}));
    EXPECT_FALSE(QFileInfo(profile).exists());
    // The tick counter is reset, so a later show starts its first page from zero.
    EXPECT_EQ(show.State().lngBrowseTick, 0);
}

// After the last page's ten ticks that page closes and a restart is pending. The next tick reopens
// the list from its first line and clears the flag, and the timer keeps running.
TEST_F(SlideShowTest, RepeatStartsTheListAgainOneTickAfterTheLastPage) {
    Start((a + "\r\n*REPEAT").toUtf8());
    Tick(10);
    EXPECT_EQ(Opened(), (QStringList{a}));
    EXPECT_TRUE(show.State().blnBrowseRestartPending);
    EXPECT_EQ(Ended(), (QStringList{a}));
    Tick(1);
    EXPECT_EQ(Opened(), (QStringList{a, a}));
    EXPECT_FALSE(show.State().blnBrowseRestartPending);
    EXPECT_TRUE(timer.active);
}

TEST_F(SlideShowTest, ListEndsThatOpenNothingOrLackAMarkEndTheShowWithAMessage) {
    struct Case {
        QByteArray list;
        QStringList opened;
        int ticks;
        QString message;
    };
    // Text of the message when the list runs out with no mark; the list's path follows it.
    const QString missing =
        " Ending since there is no *REPEAT or *EOF mark at the end of the automated browse file: ";
    // Text of the message when every line was passed over; the list's path follows it too.
    const QString nothing = "No page of the address list could be opened, the show ends: ";
    for (const Case& c : {
             // Without a mark both pages open, and after ten ticks the missing-mark message has
             // come and the timer has stopped. The next two cases end at once: a `javascript:`
             // line, an `ftp` address, an `http:` address with no host and a missing file are all
             // passed over.
             Case{(a + "\r\n" + b).toUtf8(), {a, b}, 10, missing},
             Case{"javascript:alert(1)\r\n*REPEAT", {}, 0, nothing},
             Case{"ftp://host/x\r\nhttp:relative\r\n/no/such/file.html\r\n*EOF", {}, 0, nothing},
         }) {
        SCOPED_TRACE(c.list.toStdString());
        // Records are cleared per case, so `Opened` and `asked.back()` refer to this case only.
        launcher.started.clear();
        host.calls.clear();
        prompter.asked.clear();
        prompter.Answer(vbOK);  // the explanation
        prompter.AnswerText(tree.AddFile(QStringLiteral("lists/web.txt"), c.list));
        // A third answer is queued for the box that ends the show.
        prompter.Answer(vbOK);  // the ending message
        show.mnuTools_BrowserUseText_Click();
        Tick(c.ticks);
        EXPECT_EQ(Opened(), c.opened);
        EXPECT_EQ(prompter.asked.back().text, c.message + tree.path("lists/web.txt"));
        EXPECT_FALSE(timer.active);
        EXPECT_EQ(host.calls.back(), "restore");
    }
    // Each passed-over line is written to the action log, quoted.
    EXPECT_TRUE(
        Read(state.paths.strActionLogFile).contains("passed over the line 'javascript:alert(1)'"));

    // A list too large for a list is not read, and the show does not begin.
    launcher.started.clear();
    host.calls.clear();
    // One byte over `kMaxListBytes` is enough to refuse the list before any line is read.
    const QString huge = tree.AddFileOfSize(QStringLiteral("lists/huge.txt"), kMaxListBytes + 1);
    prompter.Answer(vbOK);
    prompter.AnswerText(huge);
    prompter.Answer(vbOK);
    show.mnuTools_BrowserUseText_Click();
    // The refusal names the file, and no page is launched. The window is still restored last.
    EXPECT_EQ(prompter.asked.back().text, ListTooLargeText(huge));
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(host.calls.back(), "restore");
}

// A list whose first line is `*EOF` counts as empty. The show then asks the seconds again even
// though the options do not ask for them, and an empty answer cancels.
TEST_F(SlideShowTest, AListThatBeginsWithEofAsksTheSecondsAgain) {
    prompter.Answer(vbOK);
    prompter.AnswerText(tree.AddFile(QStringLiteral("lists/empty.txt"), "*EOF\r\n" + a.toUtf8()));
    prompter.Answer(vbOK);  // File is empty
    prompter.AnswerText(QString());
    prompter.Answer(vbOK);  // Canceled
    show.mnuTools_BrowserUseText_Click();
    // `asked` holds, in order, the explanation, the file prompt, "File is empty", the seconds box
    // and "Canceled".
    EXPECT_EQ(prompter.asked[2].text, "File is empty");
    EXPECT_EQ(prompter.asked[3].text, "Number of seconds for each web page. (1-655)");
    EXPECT_EQ(prompter.asked[3].title, "Number of seconds for the web page to display");
    EXPECT_EQ(prompter.asked.back().text, "Canceled");
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(host.calls, (QStringList{"minimize", "restore"}));
}

// Accepted answers set the interval to the seconds times 100 ms, so "2.25" gives 225 and "655"
// gives 65500. Numbers outside 1 to 655 get the short message. Anything with characters other than
// digits and one point gets the two-line message, so "-3" fails on the '-' and not on its range.
TEST_F(SlideShowTest, SecondsAnswersAreCheckedStrictly) {
    const QString twoLines =
        "Must be a number between 1 and 655.\r\nOnly numbers and decimal "
        "points are allowed, blank entry cancels browser operation.";
    const QString range = "Must be a number between 1 and 655";
    struct Case {
        QString answer;
        QString refusal;  // empty: accepted
        int interval;
    };
    for (const Case& c :
         {Case{"0.5", range, 0}, Case{"700", range, 0}, Case{"1", "", 100}, Case{"655", "", 65500},
          Case{"2.25", "", 225}, Case{"abc", twoLines, 0}, Case{"-3", twoLines, 0},
          Case{"1.2.3", twoLines, 0}, Case{".", twoLines, 0}}) {
        SCOPED_TRACE(c.answer.toStdString());
        // Each case starts with no show running.
        show.EndShow();
        prompter.asked.clear();
        // With `blnAskWebTime` set, the seconds box comes right after the explanation, before the
        // file prompt.
        state.options.blnAskWebTime = true;
        prompter.Answer(vbOK);
        prompter.AnswerText(c.answer);
        // A refused answer needs three more answers: OK to the refusal, an empty text to cancel,
        // and OK to "Canceled".
        if (!c.refusal.isEmpty()) {
            prompter.Answer(vbOK);
            prompter.AnswerText(QString());  // then cancel
            prompter.Answer(vbOK);
        } else {
            prompter.AnswerText(
                tree.AddFile(QStringLiteral("lists/web.txt"), (a + "\r\n*EOF").toUtf8()));
        }
        show.mnuTools_BrowserUseText_Click();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(timer.interval, c.interval);
        } else {
            // The refusal is the third box, after the explanation and the seconds box.
            EXPECT_EQ(prompter.asked[2].text, c.refusal);
            EXPECT_EQ(prompter.asked.back().text, "Canceled");
        }
    }
}

TEST_F(SlideShowTest, SizeAnswersGiveTheWindowStateAndMaximizedReachesChromium) {
    // `ShowCommandOfSize` reads the first letter in either case: x gives "3", n gives "2", and r,
    // any other letter or an empty text give "1".
    EXPECT_EQ(ShowCommandOfSize("R - Normal"), "1");
    EXPECT_EQ(ShowCommandOfSize("x"), "3");
    EXPECT_EQ(ShowCommandOfSize("N - Minimized"), "2");
    EXPECT_EQ(ShowCommandOfSize("q"), "1");
    EXPECT_EQ(ShowCommandOfSize(""), "1");

    // A chromium program makes the show use chromium's launch arguments.
    host.browser = QStringLiteral("/usr/bin/chromium");
    state.options.blnAskWebSize = true;
    prompter.Answer(vbOK);
    // "q" is refused by the box even though `ShowCommandOfSize` would map it to "1". After OK to
    // the refusal, "X" is taken as maximized.
    prompter.AnswerText(QStringLiteral("q"));
    prompter.Answer(vbOK);
    prompter.AnswerText(QStringLiteral("X"));
    prompter.AnswerText(
        tree.AddFile(QStringLiteral("lists/web.txt"), "https://example.org/a\r\n*EOF"));
    show.mnuTools_BrowserUseText_Click();
    EXPECT_EQ(prompter.asked[1].text, "Size of web pages. ( X-MaXimized N-MiNimized R-NoRmal )");
    EXPECT_EQ(prompter.asked[1].title, "Size of web page window.");
    EXPECT_EQ(prompter.asked[2].text, "Must be x- MaX, n - MiN, or r - NoR");
    EXPECT_EQ(show.State().strBrowseShowCommand, "3");
    ASSERT_EQ(launcher.started.size(), 1u);
    const QStringList arguments = launcher.started[0].arguments;
    // Chromium gets a `--user-data-dir=` folder first, `--no-first-run`, `--start-maximized` for
    // the "3" command, and the address last.
    EXPECT_TRUE(arguments[0].startsWith("--user-data-dir="));
    EXPECT_TRUE(arguments.contains("--no-first-run"));
    EXPECT_TRUE(arguments.contains("--start-maximized"));
    EXPECT_EQ(arguments.back(), "https://example.org/a");
}

// The box proposes the stored size ("R - Normal" in a new installation); taking it as proposed,
// or any size letter in that form, is accepted; other texts are asked again.
TEST_F(SlideShowTest, TheProposedSizeIsAccepted) {
    struct Case {
        const char* answer;
        bool refused;
        const char* command;
    };
    // A lone letter with spaces around it, or a letter followed by " - " and any word, passes. A
    // word that only starts with a size letter, or a letter with a bare dash, is refused and then
    // answered "r".
    for (const Case& c :
         {Case{"R - Normal", false, "1"}, Case{"X - Maximimed", false, "3"},
          Case{" n ", false, "2"}, Case{"Xylophone", true, "1"}, Case{"r-", true, "1"}}) {
        SCOPED_TRACE(c.answer);
        show.EndShow();
        prompter.asked.clear();
        state.options.blnAskWebSize = true;
        prompter.Answer(vbOK);
        prompter.AnswerText(QString::fromUtf8(c.answer));
        if (c.refused) {
            prompter.Answer(vbOK);
            prompter.AnswerText(QStringLiteral("r"));
        }
        prompter.AnswerText(
            tree.AddFile(QStringLiteral("lists/web.txt"), "https://example.org/a\r\n*EOF"));
        show.mnuTools_BrowserUseText_Click();
        // The refusal box is recognized by its text, since the position of the boxes differs
        // between refused and accepted cases.
        const bool asked = std::any_of(prompter.asked.begin(), prompter.asked.end(), [](auto& a) {
            return a.text == QLatin1String("Must be x- MaX, n - MiN, or r - NoR");
        });
        EXPECT_EQ(asked, c.refused);
        EXPECT_EQ(show.State().strBrowseShowCommand, QLatin1String(c.command));
    }
}

// With a browser other than firefox and chromium, each page goes through the desktop's opener.
// Nothing is launched or closed, and the show still ends at `*EOF` after both pages' ticks.
TEST_F(SlideShowTest, OtherBrowsersOpenThePagesThroughTheDesktopAndNeverCloseThem) {
    host.browser = QStringLiteral("/usr/bin/epiphany");
    Start("https://example.org/a\r\nhttps://example.org/b\r\n*EOF");
    Tick(20);
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(launcher.opened, (QStringList{"https://example.org/a", "https://example.org/b"}));
    EXPECT_TRUE(launcher.ended->isEmpty());
    EXPECT_FALSE(timer.active);
}

// A second click during a running show closes the page, restores the window and logs that the user
// stopped the show.
TEST_F(SlideShowTest, TheMenuItemDuringAShowStopsIt) {
    Start((a + "\r\n*REPEAT").toUtf8());
    ASSERT_TRUE(timer.active);
    show.mnuTools_BrowserUseText_Click();
    EXPECT_FALSE(timer.active);
    EXPECT_EQ(Ended(), (QStringList{a}));
    EXPECT_EQ(host.calls, (QStringList{"minimize", "restore"}));
    EXPECT_TRUE(Read(state.paths.strActionLogFile).contains("User stopped the browser slide show"));
}

TEST_F(SlideShowTest, OnlyWebAddressesAndExistingFilesAreShown) {
    struct Case {
        QString line;
        bool shown;
    };
    // Web addresses need `http` or `https`, in any case, with a host. File URLs and plain absolute
    // paths need an existing file: a missing file, a folder (the tree's root) and a relative path
    // all fail. `javascript:`, `data:`, a mark line such as "*eof" and an empty line are never
    // shown.
    for (const Case& c :
         {Case{"https://example.org/page?x=1", true}, Case{"HTTP://EXAMPLE.ORG", true},
          Case{"http:/no-host", false}, Case{"javascript:alert(1)", false},
          Case{"data:text/html,hi", false}, Case{FileUrl(a), true}, Case{FileUrl(a + "x"), false},
          Case{a, true}, Case{tree.root(), false}, Case{"pages/a.html", false}, Case{"*eof", false},
          Case{"", false}}) {
        EXPECT_EQ(IsShowableAddress(state, c.line), c.shown) << c.line.toStdString();
    }
}

}  // namespace
}  // namespace korvane
