#pragma once

#include <QDirIterator>
#include <QStringList>

#include <functional>
#include <map>

#include "generate/GenerateContext.h"
#include "support/ActionFixture.h"

namespace korvane::test {

// The action window as the writers see it: its controls are fields, and what is done to it is
// counted.
class FakeWriterWindow : public WriterWindow {
public:
    QString destination;
    QString caption = QStringLiteral("Copy Path and Names to Text File:");
    bool addEof = false;
    bool comments = false;
    bool findSimilar = false;
    QString deviation = QStringLiteral("400000");
    bool findReplace = false;
    QString find, replace, add;

    QStringList statuses;
    QStringList busy;
    int redraws = 0;
    int reEnabled = 0;
    int hidden = 0;
    // Long work: each progress shown (done, total), the times Stop was withdrawn, and Stop
    // pressed at the n-th look at it (0: never).
    std::vector<std::pair<qint64, qint64>> progress;
    int progressEnded = 0;
    int stopAtLook = 0;
    mutable int stopLooks = 0;
    // Called at every look at Stop, with how many there were: the world may change then.
    std::function<void(int look)> onLook;
    mutable int looks = 0;

    void SetStatus(const QString& text) override { statuses.push_back(text); }
    void Redraw() override { ++redraws; }
    QString DestinationText() const override { return destination; }
    void SetDestinationText(const QString& text) override { destination = text; }
    QString MainCaption() const override { return caption; }
    bool AddEofTicked() const override { return addEof; }
    bool CommentsTicked() const override { return comments; }
    bool FindSimilarTicked() const override { return findSimilar; }
    void SetFindSimilarTicked(bool ticked) override { findSimilar = ticked; }
    QString DeviationText() const override { return deviation; }
    bool FindReplaceTicked() const override { return findReplace; }
    QString FindText() const override { return find; }
    QString ReplaceText() const override { return replace; }
    QString AddText() const override { return add; }
    void SetBusyCaption(const QString& text) override { busy.push_back(text); }
    void ReEnableFormForAction() override { ++reEnabled; }
    void Hide() override { ++hidden; }
    void ShowProgress(qint64 done, qint64 total) override { progress.emplace_back(done, total); }
    void OfferStop(bool offered) override { progressEnded += offered ? 0 : 1; }
    bool StopRequested() const override {
        if (onLook)
            onLook(++looks);
        return stopAtLook > 0 && ++stopLooks >= stopAtLook;
    }
};

// Records the default answer of each input box besides the question.
class DefaultsPrompter : public FakePrompter {
public:
    QStringList defaults;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        defaults.push_back(defaultText);
        return FakePrompter::InputBox(prompt, title, defaultText);
    }
};

// Shortcut targets by path; a path in `failures` cannot be read.
class FakeShortcuts : public ShortcutTargetReader {
public:
    std::map<QString, QString> targets;
    std::map<QString, int> failures;
    FsResult ReadTarget(const QString& path, QString* target) override {
        if (auto it = failures.find(path); it != failures.end())
            return FsFailure(it->second, QStringLiteral("unreadable shortcut"), path);
        auto it = targets.find(path);
        *target = it == targets.end() ? QString() : it->second;
        return FsResult::Success();
    }
};

// Records which rename ran with which file; can report a cancel at a name clash.
class RecordingRenames : public RenameRoutines {
public:
    QStringList calls;
    bool cancelAtClash = false;
    void RenameOnly(GenerateContext& context) override {
        calls.push_back(QStringLiteral("RenameOnly"));
        context.state.actionWindow.blnRenameCancelled = cancelAtClash;
    }
    void RenameAsTitle(GenerateContext&) override {
        calls.push_back(QStringLiteral("RenameAsTitle"));
    }
    void RenameFromHTMLSearch(GenerateContext&, const QString& file) override {
        calls.push_back(QStringLiteral("RenameFromHTMLSearch ") + file);
    }
    void RenameFromSelfSearch(GenerateContext&, const QString& file) override {
        calls.push_back(QStringLiteral("RenameFromSelfSearch ") + file);
    }
    void RenameFromTextFile(GenerateContext&, const QString& file) override {
        calls.push_back(QStringLiteral("RenameFromTextFile ") + file);
    }
};

// A state, a window and the generate services over a temporary tree.
class GenerateFixture : public ActionFixture {
protected:
    GenerateFixture() { state.action.strAction.clear(); }

    // The action-log entries written so far, each without its time stamp; an entry may span
    // several lines.
    QStringList LogEntries() const {
        QFile file(state.paths.strActionLogFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        const QString stamp = LogTime(state);
        QStringList entries;
        for (qsizetype at = log.indexOf(stamp); at >= 0; at = log.indexOf(stamp, at + 1)) {
            if (at > 0 && log[at - 1] != QLatin1Char('\n'))
                continue;
            // The entry ends where its own underline follows.
            for (qsizetype end = log.indexOf(QStringLiteral("\r\n"), at); end >= 0;
                 end = log.indexOf(QStringLiteral("\r\n"), end + 1)) {
                const QString text = log.mid(at, end - at);
                const QString rule = QStringLiteral("\r\n") +
                                     QString(UnderlineLength(text), QLatin1Char('-')) +
                                     QStringLiteral("\r\n\r\n");
                if (log.mid(end, rule.size()) == rule) {
                    entries.push_back(text.mid(stamp.size()));
                    at = end;
                    break;
                }
            }
        }
        return entries;
    }

    // Every temporary of ours left below the tree.
    QStringList Temporaries() const {
        QStringList found;
        QDirIterator it(tree.root(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/.korvane-")))
                found.push_back(path);
        }
        return found;
    }

    FakeWriterWindow window;
    FakeShortcuts shortcuts;
    NoPlaylistBranches playlist;
    RecordingRenames renames;
    GenerateContext context{state, window, shortcuts, playlist, renames};
};

}  // namespace korvane::test
