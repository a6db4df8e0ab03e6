// The main window's menus as the criteria switch them: the list files each object kind offers,
// the tools a running search locks, and a search text over the path limit.
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app/ui/frmSearch.h"
#include "results/ResultList.h"
#include "shell/ShortcutFixture.h"

namespace korvane {
namespace {

class frmSearchCriteriaMenusTest : public test::ShortcutFixture {
protected:
    frmSearchCriteriaMenusTest() {
        state.options.blnAutoOptions = false;
        tree.AddFile(QStringLiteral("found/a.txt"), "a");
        tree.AddFolder(QStringLiteral("found/sub"));
        window = std::make_unique<frmSearch>(state);
        window->show();
    }

    template <class T = QAction>
    T* Find(const QString& name) {
        auto* object = window->findChild<T*>(name);
        EXPECT_NE(object, nullptr) << name.toStdString();
        return object;
    }
    bool Enabled(const char* item) { return Find(QString::fromLatin1(item))->isEnabled(); }

    // Chooses the kind as the user does, by clicking its option.
    void ChooseKind(int kind) {
        auto* option = Find<QRadioButton>(QStringLiteral("optFilesVsDirs_%1").arg(kind));
        // On its round mark: the option may be wider than its caption.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        ASSERT_EQ(window->Criteria().SelectedObjectKind(), kind);
    }

    std::unique_ptr<frmSearch> window;
};

const char* const kKindNames[] = {"Files", "Empty Files", "All Objects", "Folders",
                                  "Empty Folders"};

TEST_F(frmSearchCriteriaMenusTest, EachObjectKindOffersTheListFilesThatSuitIt) {
    struct Case {
        int kind;
        bool folderList, playlists, targetList;  // the last with a shortcut pattern
    };
    const Case cases[] = {
        {FindFiles, false, true, true},         {FindEmptyFiles, false, false, false},
        {FindAllObjects, true, true, true},     {FindFolders, true, false, false},
        {FindEmptyFolders, true, false, false},
    };
    for (const char* pattern : {"*.lnk", "*.mp3"}) {
        window->Criteria().SetSearchForText(QString::fromLatin1(pattern));
        // Each kind is chosen after another one, so its click changes the choice.
        window->Criteria().SelectObjectKind(FindEmptyFolders);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pattern) + " " + kKindNames[c.kind]);
            ChooseKind(c.kind);
            EXPECT_EQ(Enabled("mnuPathNamesMPL"), c.folderList);
            EXPECT_EQ(Enabled("mnuNamesM3u"), c.playlists);
            EXPECT_EQ(Enabled("mnuPathNamesM3u"), c.playlists);
            EXPECT_EQ(Enabled("mnuTools_TargetPaths"),
                      c.targetList && QLatin1String(pattern) == QLatin1String("*.lnk"));
        }
    }
}

TEST_F(frmSearchCriteriaMenusTest, ARunningSearchLocksTheToolsThatStartLongRuns) {
    const char* const lockedTools[] = {
        "mnuTools_MakeFolders",          "mnuTools_NumericIncrement",
        "mnuTools_BrowserUseText",       "mnuTools_LoadPlayList",
        "mnuTools_AutomatedPlayListGen", "mnuTools_AutomatedPlayListGen_Full",
        "mnuTools_AutomatedMove",        "mnuTools_CreateMPLfromCombo"};
    struct Case {
        int kind;
        bool automatedMoveAfter;  // with subfolders included
        bool folderSummaryAfter;
    };
    const Case cases[] = {
        {FindFiles, true, true},          {FindEmptyFiles, true, false},
        {FindAllObjects, false, false},   {FindFolders, false, false},
        {FindEmptyFolders, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kKindNames[c.kind]);
        window->Criteria().SelectObjectKind(c.kind);
        window->Criteria().SetIncludeSubFolders(true);
        window->Criteria().SetDirText(tree.path(QStringLiteral("found")));
        window->Criteria().SetSearchForText(QStringLiteral("*"));
        // The summary starts withdrawn: a search for anything but files leaves it so.
        Find(QStringLiteral("mnuTools_FolderSummary"))->setEnabled(false);

        // Looks at the menus at the first chance the running search gives, then stops it.
        QStringList enabledWhileLocked;
        bool looked = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (looked || !window->Criteria().IsCriteriaLocked())
                return;
            looked = true;
            for (const char* item : lockedTools) {
                if (Enabled(item))
                    enabledWhileLocked << QString::fromLatin1(item);
            }
            window->Criteria().cmdStop_Click();
        });
        watch.start();
        QTest::mouseClick(Find<QWidget>(QStringLiteral("cmdSearch")), Qt::LeftButton);
        watch.stop();

        ASSERT_TRUE(looked);
        EXPECT_EQ(enabledWhileLocked, QStringList());
        for (const char* item :
             {"mnuTools_MakeFolders", "mnuTools_NumericIncrement", "mnuTools_BrowserUseText",
              "mnuTools_LoadPlayList", "mnuTools_CreateMPLfromCombo"}) {
            EXPECT_TRUE(Enabled(item)) << item;
        }
        EXPECT_EQ(Enabled("mnuTools_AutomatedMove"), c.automatedMoveAfter);
        EXPECT_EQ(Enabled("mnuTools_FolderSummary"), c.folderSummaryAfter);

        // An emptied list withdraws the list of the search locations with the other list tools.
        window->ResultList().ClearList();
        EXPECT_FALSE(Enabled("mnuTools_CreateMPLfromCombo"));
        EXPECT_FALSE(Enabled("mnuTools_FolderSummary"));
        EXPECT_TRUE(Enabled("mnuTools_MakeFolders"));
    }
}

TEST_F(frmSearchCriteriaMenusTest, ASearchTextOverThePathLimitIsToldAndStopsTheSearch) {
    state.platform.limits = PathLimits::Windows();
    // A search folder of 256 characters: with "/*.txt" the search text passes 259.
    const qsizetype rest = 256 - (tree.root().size() + 7 + 121);
    const QString deep = tree.AddFolder(QStringLiteral("found/") + QString(120, QLatin1Char('a')) +
                                        QLatin1Char('/') + QString(rest, QLatin1Char('b')));
    ASSERT_EQ(deep.size(), 256);
    tree.AddFile(deep.mid(tree.root().size() + 1) + QStringLiteral("/x.txt"), "x");
    const QString text = deep + QStringLiteral("/*.txt");
    ASSERT_GT(text.size(), 259);
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        state.options.blnAutoMode = automatic;
        window->Criteria().SelectObjectKind(FindFiles);
        window->Criteria().SetDirText(deep);
        window->Criteria().SetSearchForText(QStringLiteral("*.txt"));
        prompter.asked.clear();
        prompter.Answer(vbOK);
        window->Criteria().cmdSearch_Click();

        // Told also in Automatic Mode, as nothing can be searched there.
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  QStringLiteral("\r\n\r\nRoutine - FindFilesAtRoot is attempting to search with "
                                 "this: \r\n\r\n") +
                      text + QStringLiteral("\r\n\r\nIt contains ") + QString::number(text.size()) +
                      QStringLiteral(" characters. That search string is to long to used."));
        EXPECT_EQ(prompter.asked[0].style, vbOKOnly);
        EXPECT_TRUE(window->Criteria().Search().blnStopClicked);
        EXPECT_EQ(window->ResultList().ResultModel().RowCount(), 0);
        EXPECT_FALSE(window->Criteria().IsCriteriaLocked());
    }
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(state.paths.strActionLogFile))
                    .contains(QStringLiteral("That search string is to long to used.")));
}

}  // namespace
}  // namespace korvane
