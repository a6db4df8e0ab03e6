/*
 * Stands in for the host the options window talks to, and lets a test set what it answers and see
 * what it was asked. The getters only return the public fields, which a test sets before driving
 * the options code. Most setters and commands add one line of text to `calls` through Record,
 * which then runs `onCall`. A test reads the calls back in order, either all of them or through
 * Calls with a prefix. SetRepeatSearchTicked changes only its field and adds nothing to `calls`.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

#include "options/OptionsHost.h"

namespace korvane::test {

// Stands for the main window, the action window and the shell towards the options window:
// answers its questions from the fields below and records every call it makes, in order, as
// "Name" or "Name(argument, ...)".
class FakeOptionsHost : public OptionsHost {
public:
    bool criteriaLocked = false;
    bool includeSubFoldersTicked = false;
    bool repeatSearchTicked = false;
    bool fastSortTicked = true;
    bool resultListVisible = false;
    FilesVsDirs selectedKind = FindFiles;
    QString locationText;
    // Each GetBrowseFolder call takes the front answer. Once the queue is empty it returns an
    // empty string, which reads as Cancel.
    std::deque<QString> browseAnswers;  // the folder picker's answers, "" for Cancel

    QStringList calls;
    // Runs at every call, after it is recorded (to look at the window at that moment).
    std::function<void(const QString&)> onCall;

    // The calls whose text starts with `prefix`.
    QStringList Calls(const QString& prefix) const {
        // Calls keeps the recorded order. For example, the prefix "SetAttributeBox" matches both
        // the value calls and the caption colour calls.
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(prefix)) {
                found << call;
            }
        }
        return found;
    }

    bool CriteriaLocked() const override { return criteriaLocked; }
    bool IncludeSubFoldersTicked() const override { return includeSubFoldersTicked; }
    void SetIncludeSubFoldersEnabled(bool enabled) override {
        Record(QStringLiteral("SetIncludeSubFoldersEnabled(%1)").arg(enabled));
    }
    void ShowSizeBox() override { Record(QStringLiteral("ShowSizeBox")); }
    FilesVsDirs SelectedObjectKind() const override { return selectedKind; }
    // The kind is recorded as its integer value, not its name.
    void optFilesVsDirs_Click(FilesVsDirs kind) override {
        Record(QStringLiteral("optFilesVsDirs_Click(%1)").arg(int(kind)));
    }
    void SetAttributeBoxValue(AttributeBox box, AttribState value) override {
        Record(QStringLiteral("SetAttributeBoxValue(%1, %2)").arg(int(box)).arg(int(value)));
    }
    void SetAttributeBoxCaptionColour(AttributeBox box, int bgr) override {
        // The colour is written as six zero-padded hex digits, so 255 is recorded as "0000ff".
        Record(QStringLiteral("SetAttributeBoxCaptionColour(%1, %2)")
                   .arg(int(box))
                   .arg(bgr, 6, 16, QLatin1Char('0')));
    }
    void UnlockAfterSearch() override { Record(QStringLiteral("UnlockAfterSearch")); }
    QString SearchLocationText() const override { return locationText; }
    void SetSearchLocationText(const QString& text) override {
        // The text is stored before the call is recorded, so an `onCall` handler sees the new text
        // through SearchLocationText.
        locationText = text;
        Record(QStringLiteral("SetSearchLocationText(%1)").arg(text));
    }
    bool RepeatSearchTicked() const override { return repeatSearchTicked; }
    void SetRepeatSearchTicked(bool ticked) override { repeatSearchTicked = ticked; }
    bool FastSortTicked() const override { return fastSortTicked; }
    void FocusFastSort() override { Record(QStringLiteral("FocusFastSort")); }
    bool ResultListVisible() const override { return resultListVisible; }
    void SetColumnWidths() override { Record(QStringLiteral("SetColumnWidths")); }
    void RemoveUnusedListItems() override { Record(QStringLiteral("RemoveUnusedListItems")); }
    void EnableActionWindowAsk() override { Record(QStringLiteral("EnableActionWindowAsk")); }
    void UpdateDefSearchFolders() override { Record(QStringLiteral("UpdateDefSearchFolders")); }
    void CreateMPLFromDefaultSearch(int slot, const QString& name) override {
        Record(QStringLiteral("CreateMPLFromDefaultSearch(%1, %2)").arg(slot).arg(name));
    }
    QString GetBrowseFolder(const QString& startFolder, const QString& prompt) override {
        Record(QStringLiteral("GetBrowseFolder(%1, %2)").arg(startFolder, prompt));
        // An empty queue gives an empty answer and no test failure.
        if (browseAnswers.empty()) {
            return {};
        }
        QString answer = browseAnswers.front();
        browseAnswers.pop_front();
        return answer;
    }

private:
    // The call is added to `calls` before `onCall` runs, so the handler already finds it there.
    void Record(const QString& call) {
        calls << call;
        if (onCall) {
            onCall(call);
        }
    }
};

}  // namespace korvane::test
