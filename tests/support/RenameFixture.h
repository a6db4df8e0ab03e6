#pragma once

#include <QDir>
#include <QStringList>

#include "generate/RenameContext.h"
#include "support/ActionFixture.h"

namespace korvane::test {

// The "Rename Only" frame's choices as a test sets them; the window's first load by default.
struct FakeRenameOptions : RenameOnlyOptions {
    bool add = true;
    bool addEnd = false;
    QString addText = QStringLiteral("0");
    QString find;
    QString replace;
    int portion = Prefix;
    int occurrence = FirstOccurrence;

    bool AddTicked() const override { return add; }
    bool FindReplaceTicked() const override { return !add; }
    bool AddEndTicked() const override { return addEnd; }
    QString AddText() const override { return addText; }
    QString FindText() const override { return find; }
    QString ReplaceText() const override { return replace; }
    int NamePortionSelected() const override { return portion; }
    int OnceVsAllSelected() const override { return occurrence; }

    void Insert(const QString& text, bool after, int namePortion = Prefix) {
        add = true;
        addText = text;
        addEnd = after;
        portion = namePortion;
    }
    void Replace(const QString& found, const QString& by, int times, int namePortion = Prefix) {
        add = false;
        find = found;
        replace = by;
        occurrence = times;
        portion = namePortion;
    }
};

// The duplicates frame's rename rule: "_1" after the name, as the window opens.
struct FakeDuplicateRule : DuplicateRenameRule {
    QString text = QStringLiteral("_1");
    int end = 1;
    QString RenameText() const override { return text; }
    int RenameEndValue() const override { return end; }
};

// A state for the renames in place over a temporary tree (ActionFixture), with the frame's
// choices and the rename rule at their first-load values.
class RenameFixture : public ActionFixture {
protected:
    RenameFixture() { state.action.strAction = QStringLiteral("Rename"); }

    RenameContext Context() { return RenameContext{action, rule, &options}; }

    QString SelectFile(const QString& relative, const QByteArray& contents = {}) {
        const QString path = tree.AddFile(relative, contents);
        Select(path, true);
        return path;
    }
    QString SelectFolder(const QString& relative) {
        const QString path = tree.AddFolder(relative);
        Select(path, false);
        return path;
    }

    // The names in a folder of the tree, sorted.
    QStringList Names(const QString& relative = {}) const {
        const QString folder = relative.isEmpty() ? tree.root() : tree.path(relative);
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    // The action-log entries that tell of renames, each without its time stamp.
    QStringList Renamed() const {
        QStringList lines;
        for (const QString& entry : Entries()) {
            if (entry.startsWith(QLatin1String(" Renamed ")))
                lines.push_back(entry);
        }
        return lines;
    }

    // True when the action log holds the entry, time stamp first (entries may span lines).
    bool Logged(const QString& text) const {
        return QString::fromUtf8(Read(state.paths.strActionLogFile))
            .contains(LogTime(state) + text + QStringLiteral("\r\n"));
    }

    FakeRenameOptions options;
    FakeDuplicateRule rule;
};

}  // namespace korvane::test
