/*
 * Wires a fake prompter and a fixed clock into the shared state, then opens a file action log in a
 * temporary folder before any test body runs. Search puts the tree's root and one pattern into
 * slot 1 of the state's folder and pattern tables and runs the engine's loops. The engine reports
 * each hit to ListingSearchHost, whose rows the tests then read through Names(). ActionLog() reads
 * back what the run wrote. The engine is declared after the state and host it is built from, so
 * both exist when it is constructed.
 */
#pragma once

// A search engine over a temporary tree with its action log open, and a host that records what
// it lists and the notices it shows.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/ActionLog.h"
#include "common/platform/Clock.h"
#include "search/SearchEngine.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane::test {

// Puts file and folder hits into the same rows vector, keeping each hit's isFile flag, and answers
// true for both kinds; every display call is a no-op.
class ListingSearchHost : public SearchHost {
public:
    std::vector<SearchHit> rows;
    std::vector<std::pair<SkippedNotice, QString>> notices;

    bool AddFileRow(const SearchHit& hit) override {
        rows.push_back(hit);
        return true;
    }
    bool AddFolderRow(const SearchHit& hit) override {
        rows.push_back(hit);
        return true;
    }
    void ShowCurrentFolder(const QString&, bool) override {}
    void ShowSearchFor(const QString&) override {}
    void ShowExamined(qint64, qint64) override {}
    void ShowFound(qint64, qint64, bool) override {}
    void ShowSearching() override {}
    void SearchEndedEarly(bool) override {}
    void SelectNone() override {}
    void Yield() override {}
    // Notices are only appended, never cleared here, so they build up across every Search call in
    // a test.
    void ShowSkippedNotice(SkippedNotice kind, const QString& text) override {
        notices.emplace_back(kind, text);
    }

    // Counts the recorded notices of one kind by a linear scan; gives 0 when none were shown.
    int Count(SkippedNotice kind) const {
        int n = 0;
        for (const auto& notice : notices)
            n += notice.first == kind ? 1 : 0;
        return n;
    }
    // The names listed, sorted; folders end in "/".
    QStringList Names() const {
        // Sorting makes the result independent of walk order: a folder "Old" and a file "old.txt"
        // give "Old/" then "old.txt", since the sort is case-sensitive.
        QStringList names;
        for (const SearchHit& row : rows)
            names << row.name + (row.isFile ? QString() : QStringLiteral("/"));
        names.sort();
        return names;
    }
};

class SearchFixture : public ::testing::Test {
protected:
    // The prompter, clock, log switch and log path are all set in state before
    // OpenActionLog(state) is called, so the open sees them.
    void SetUp() override {
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.options.blnFileLog = true;
        state.paths.strActionLogFile = logDir.path() + QStringLiteral("/action.log");
        OpenActionLog(state);
        state.logs.strLogsReady = QStringLiteral("Yes");
    }

    // Every pattern over the tree's root with `criteria`.
    SearchEnd Search(const SearchCriteria& criteria, const QString& pattern) {
        // Only rows are cleared, so Names() reflects this search alone while notices keep earlier
        // ones.
        host.rows.clear();
        engine.SetCriteria(criteria);
        engine.ResetFound();
        // The folder and pattern tables are read from index 1, so slot 1 is filled and each count
        // is set to 1.
        state.searchFolders.strSearchFolder[1] = tree.root();
        state.searchFolders.intSearchFolderCount = 1;
        state.searchFor.strSearchFor[1] = pattern;
        state.searchFor.intSearchForCount = 1;
        return engine.RunSearchLoops();
    }

    // Gives an empty string when the log file cannot be opened, for instance when nothing has been
    // written yet.
    QString ActionLog() const {
        QFile file(state.paths.strActionLogFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempTree tree;
    QTemporaryDir logDir;
    FakePrompter prompter;
    // A fixed time makes the timestamps in the action log the same on every run.
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 30))};
    AppState state;
    ListingSearchHost host;
    SearchEngine engine{state, host};
};

}  // namespace korvane::test
