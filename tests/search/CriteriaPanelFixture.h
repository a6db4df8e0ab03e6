/*
 * Builds a window holding a real result list and a real criteria panel, with recording hosts
 * standing in for the shell above them so tests can see and answer the panel's calls. SetUp wires
 * the prompter, fixed clock and file system into the shared AppState and opens the action log
 * under its own temporary tree. It then creates the list before the panel, because the panel's
 * constructor takes the list. Both hosts get the panel pointer only after it exists, and their
 * PrepareForShortcutEdit and list callbacks dereference it. Helpers find named widgets, read
 * caption colours, pump queued events and read the log file back.
 */
#pragma once

// The criteria panel with a real result list, in a window of its own, with the hosts above them
// recorded: the panel's calls up to the shell, the options window and the menus can be seen and
// answered.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "common/ActionLog.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "results/ui/ResultListPanel.h"
#include "search/ui/SearchCriteriaPanel.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane::test {

// Records the open dialog's folder and filters, which FakePrompter does not keep.
class DialogPrompter : public FakePrompter {
public:
    // Folder and filter of the last GetOpenFileName call; both stay empty until one is made.
    QString openFolder;
    QString openFilter;
    // Keeps the arguments, then lets the base class give its usual answer.
    QString GetOpenFileName(const QString& caption, const QString& folder,
                            const QString& filter) override {
        openFolder = folder;
        openFilter = filter;
        return FakePrompter::GetOpenFileName(caption, folder, filter);
    }
};

// Stands in for the shell above the panel: each command appends a short word to calls, so a test
// can compare the whole sequence, and the folder picker answers from the folders queue in order.
class RecordingPanelHost : public SearchPanelHost {
public:
    SearchCriteriaPanel* panel = nullptr;
    bool optionsShown = false;
    std::deque<QString> folders;  // the folder picker's answers; the empty text is Cancel
    QStringList calls;
    std::function<void()> deleteSelected;  // what deleting the selection does, when set

    void cmdDeleteSelected_Click() override {
        calls << QStringLiteral("delete");
        if (deleteSelected)
            deleteSelected();
    }
    void cmdMoveSelected_Click() override { calls << QStringLiteral("move"); }
    void mnuPlayListWarning_Click() override {}
    void cmdM3uNamesOnly_Click() override { calls << QStringLiteral("names m3u"); }
    void mnuPathNamesM3u_Click() override { calls << QStringLiteral("path names m3u"); }
    bool IsOptionsWindowShown() const override { return optionsShown; }
    void ShowEditTargets(bool) override {}
    // Shows the target box as the shell would, so a test sees it visible right after this call; it
    // needs panel set first.
    void PrepareForShortcutEdit() override {
        calls << QStringLiteral("prepare");
        panel->ShowTargetPathBox(true);
    }
    void RemovePrepareForShortcutEdit() override {
        calls << QStringLiteral("remove");
        panel->ShowTargetPathBox(false);
    }
    // The title is logged with the call; a request with nothing queued fails the test and answers
    // empty text, the same as Cancel.
    QString GetBrowseFolder(const QString& title) override {
        calls << QStringLiteral("browse ") + title;
        if (folders.empty()) {
            ADD_FAILURE() << "unexpected folder picker";
            return {};
        }
        QString folder = folders.front();
        folders.pop_front();
        return folder;
    }
    void LinkTargetOfNetHood(QString&) override {}
};

// Answers the list's questions from the panel's own switches and sends a repeat search back to the
// panel, so a delete and repeat run list to host to panel.
class RecordingListHost : public ResultListHost {
public:
    SearchCriteriaPanel* panel = nullptr;
    bool FastSortTicked() const override { return panel->FastSortTicked(); }
    bool RepeatSearchTicked() const override { return panel->RepeatSearchTicked(); }
    void RepeatSearch() override { panel->SearchAgain(); }
    void cmdDeleteSelected_Click() override {}
    void ShowEditTargets(bool) override {}
    // Reaches the panel only once SetUp has assigned it.
    void ListCleared() override {
        if (panel)
            panel->ClearFoundCounters();
    }
    void FocusAfterActivation() override {}
    void OpenListedObject(const QString&, const QString&) override {}
    void ShowContextMenu(QAbstractItemView&, const ResultListModel&, const QPoint&) override {}
    bool DropListRequest(const QString&) override { return false; }
};

class CriteriaPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.platform.fs = &fs;
        state.options.blnFileLog = true;
        state.options.blnAutoOptions = true;
        // Logs go to a tree of their own, so the searched tree holds only the files a test adds.
        state.paths.strDataFolder = logs.root();
        state.paths.strActionLogFile = logs.path(QStringLiteral("action.log"));
        OpenActionLog(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The list comes first because the panel's constructor takes it; both are children of
        // window, which owns them.
        list = new ResultListPanel(state, listHost, window.get());
        panel = new SearchCriteriaPanel(state, *list, panelHost, window.get());
        listHost.panel = panel;
        panelHost.panel = panel;
        layout->addWidget(panel);
        layout->addWidget(list, 1);
        // Fills the choice lists and built-in patterns (tests rely on entry 0 of Search For being
        // the built-in "  *.lnk") and starts in path browse mode.
        panel->FillSizeAndDateChoices();
        panel->AddBuiltInPatterns();
        panel->SetBrowseMode(BrowsePath);
        window->show();
        window->activateWindow();
        // Key clicks and focus changes in the tests need the window active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override {
        // The panel calls back into the list while it goes.
        delete panel;
        // Destroying window removes the list and the layout with its other children.
        window.reset();
    }

    // Looks a child up by object name anywhere under the window; a missing one is a non-fatal
    // failure naming it, and null is still returned.
    template <class T>
    T* Find(const QString& name) {
        auto* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QComboBox* Combo(const char* name) { return Find<QComboBox>(QLatin1String(name)); }
    QCheckBox* Check(const char* name) { return Find<QCheckBox>(QLatin1String(name)); }
    QLabel* Label(const char* name) { return Find<QLabel>(QLatin1String(name)); }
    // Kinds are radio buttons optFilesVsDirs_0 to _4 in kind order, e.g. Kind(4) is empty folders.
    QRadioButton* Kind(int index) {
        return Find<QRadioButton>(QStringLiteral("optFilesVsDirs_%1").arg(index));
    }

    // The caption colour is the palette's WindowText, which the panel recolours to show a switch's
    // state.
    static QColor Caption(const QWidget* widget) {
        return widget->palette().color(QPalette::WindowText);
    }

    // Lets queued work (a search asked for by a key or by Done) run.
    static void RunQueued() {
        // Several passes, so work posted while earlier queued work runs also gets its turn.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Reads the whole file on each call; empty text when it cannot be opened.
    QString ActionLog() const {
        QFile file(state.paths.strActionLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempTree tree;
    TempTree logs;
    DialogPrompter prompter;
    // A fixed time makes each log line's timestamp known in advance.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    FileSystem fs;
    AppState state;
    RecordingPanelHost panelHost;
    RecordingListHost listHost;
    std::unique_ptr<QWidget> window;
    ResultListPanel* list = nullptr;
    SearchCriteriaPanel* panel = nullptr;
};

}  // namespace korvane::test
