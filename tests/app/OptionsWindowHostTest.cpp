#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "actions/ui/frmDialog.h"
#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "options/ui/frmOptions.h"
#include "playlists/ui/PlaylistModePanel.h"
#include "results/ResultList.h"
#include "settings/OptionDefaults.h"
#include "settings/OptionFile.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// The main window with its options window, opened from the menu bar as the user does.
class OptionsWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.AddFile(QStringLiteral("docs/a.txt"), "a");
        tree.AddFile(QStringLiteral("docs/sub/b.txt"), "b");
        state.platform.fs = &fs;
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.platform.locale = FormatLocale::EnglishUS();
        state.paths.strDataFolder = data.root();
        state.paths.strOptionFile = data.path(QStringLiteral("KVOptionFile.txt"));
        state.paths.strDestHistoryFile = data.path(QStringLiteral("KVFDFolderHistoryFile.txt"));
        NoFileDefaults(state.options);
        state.options.strDefSearchFolder[0] = tree.path(QStringLiteral("docs"));
        MakeWindow();
    }

    void MakeWindow() {
        window.reset();
        window = std::make_unique<frmSearch>(state);
        window->show();
        ASSERT_TRUE(window->Launchers().PreloadActionWindow());
        window->ResultList().ClearList();
    }

    template <class T = QWidget>
    T* Main(const char* name) {
        auto* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    template <class T = QWidget>
    T* Options(const char* name) {
        EXPECT_NE(window->OptionsWindow(), nullptr);
        auto* widget = window->OptionsWindow()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void OpenOptions() { window->Menus().mnuOptions->trigger(); }

    // Brings forward the options tab that holds the control: the other tabs' frames are
    // disabled, as under the user's hands.
    template <class T = QWidget>
    T* OnTab(const char* name) {
        T* control = Options<T>(name);
        for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
            if (w->objectName().startsWith(QLatin1String("Frame_"))) {
                Options<QTabWidget>("tbsOptions")->setCurrentIndex(w->objectName().mid(6).toInt());
            }
        }
        return control;
    }

    void Search(const QString& what = QStringLiteral("*.txt")) {
        auto* pattern = Main<QComboBox>("cmbSearchFor");
        pattern->lineEdit()->clear();
        QTest::keyClicks(pattern->lineEdit(), what);
        QTest::mouseClick(Main<QPushButton>("cmdSearch"), Qt::LeftButton);
    }

    static QColor Caption(const QWidget* control) {
        return control->palette().color(QPalette::Active, QPalette::WindowText);
    }

    test::TempTree tree;
    test::TempTree data;
    FileSystem fs;
    test::FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    AppState state;
    std::unique_ptr<frmSearch> window;
};

// The main window's attribute boxes after OK: the safe preset without Expert Mode, the user's own
// choice with it. While the options window is shown, the guarded boxes ignore clicks.
TEST_F(OptionsWindowHostTest, OkPutsTheSafePresetOnTheMainWindowOnlyWithoutExpertMode) {
    struct Case {
        bool expert;
        Qt::CheckState hidden, readOnly, archive;
    };
    for (const Case& c : {Case{false, Qt::Unchecked, Qt::Unchecked, Qt::PartiallyChecked},
                          Case{true, Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}}) {
        SCOPED_TRACE(c.expert ? "Expert Mode" : "no Expert Mode");
        window->Criteria().SetAttributeBox(kBoxHidden, AttribChecked);
        window->Criteria().SetAttributeBox(kBoxReadOnly, AttribGrey);
        window->Criteria().SetAttributeBox(kBoxArchive, AttribUnchecked);
        OpenOptions();
        auto* hidden = Main<QCheckBox>("chkHidden");
        hidden->click();
        EXPECT_EQ(hidden->checkState(), Qt::Checked);  // the options window holds the box

        auto* expert = OnTab<QCheckBox>("chkAllowAll");
        if (expert->isChecked() != c.expert) {
            expert->click();
        }
        Options<QPushButton>("cmdOk")->click();

        EXPECT_FALSE(window->OptionsWindow()->isVisible());
        EXPECT_EQ(state.options.blnAllowAll, c.expert);
        EXPECT_EQ(hidden->checkState(), c.hidden);
        EXPECT_EQ(Main<QCheckBox>("chkReadOnly")->checkState(), c.readOnly);
        EXPECT_EQ(Main<QCheckBox>("chkArchive")->checkState(), c.archive);
        if (!c.expert) {
            EXPECT_EQ(Caption(hidden), kBlue);
            EXPECT_EQ(Caption(Main("chkArchive")), kBlack);
        }
        EXPECT_TRUE(QFile::exists(state.paths.strOptionFile));
        // Closed, the window no longer holds the boxes.
        const Qt::CheckState before = hidden->checkState();
        hidden->click();
        EXPECT_NE(hidden->checkState(), before);
    }
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of two option files that differ, as "before  ->  after".
QStringList ChangedLines(const QByteArray& before, const QByteArray& after) {
    const QStringList a = QString::fromUtf8(before).split(QStringLiteral("\r\n"));
    const QStringList b = QString::fromUtf8(after).split(QStringLiteral("\r\n"));
    QStringList changed;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString was = a.value(i);
        const QString now = b.value(i);
        if (was != now)
            changed << was + QStringLiteral("  ->  ") + now;
    }
    return changed;
}

// Opened and closed with OK without a touch, the options window stores every option as it
// was, whatever the main window did meanwhile, and leaves the main window's boxes alone.
TEST_F(OptionsWindowHostTest, OkWithNothingTouchedStoresEveryOptionAsItWas) {
    const QString playlist = tree.AddFile(QStringLiteral("docs/list.m3u"), "a.txt\r\n");
    struct Case {
        const char* what;
        std::function<void(OptionSettings&)> options;  // as the option file holds them
        std::function<void()> then;                    // what the user did before Options
    };
    const auto none = [](OptionSettings&) {};
    const Case cases[] = {
        {"a first run", none, [] {}},
        {"after a search for *.txt", none, [&] { Search(); }},
        {"after a search for shortcuts", none, [&] { Search(QStringLiteral("*.lnk")); }},
        {"sorted by a shortcut column, after a search for *.txt",
         [](OptionSettings& o) { o.bytSortBy = 12; }, [&] { Search(); }},
        {"Repeat Search ticked", none, [&] { Main<QCheckBox>("chkRepeatSearch")->click(); }},
        {"Empty Folders, Repeat Search unticked", none,
         [&] {
             Main<QRadioButton>("optFilesVsDirs_4")->click();
             auto* repeat = Main<QCheckBox>("chkRepeatSearch");
             if (repeat->isChecked())
                 repeat->click();
         }},
        {"Expert Mode without automatic options",
         [](OptionSettings& o) {
             o.blnAllowAll = true;
             o.blnAutoOptions = false;
             o.blnAllowUserSelectSubfolders = true;
             o.blnDefaultToIncludeSubfolders = true;
             o.bytHidden = AttribChecked;
             o.bytFilesVsDirs = FindAllObjects;
         },
         [] {}},
        {"a hand-edited file: automatic options off without Expert Mode",
         [](OptionSettings& o) { o.blnAutoOptions = false; }, [] {}},
        {"playlist mode", none,
         [&] {
             prompter.Answer(vbOK);
             prompter.Answer(vbOK);
             prompter.AnswerText(playlist);
             window->PlaylistMode().mnuTools_LoadPlayList->trigger();
             ASSERT_TRUE(state.automation.blnPlaylistMode);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoFileDefaults(state.options);
        state.options.strDefSearchFolder[0] = tree.path(QStringLiteral("docs"));
        state.options.strDefSearchFolderTitle[0] = QStringLiteral(" Default Search Folder ");
        c.options(state.options);
        ASSERT_TRUE(SaveOptionFile(state));
        const QByteArray before = ReadBytes(state.paths.strOptionFile);
        MakeWindow();
        window->ApplyOptionsToControls();
        c.then();
        auto* repeat = Main<QCheckBox>("chkRepeatSearch");
        const bool repeatBefore = repeat->isChecked();

        OpenOptions();
        EXPECT_EQ(repeat->isChecked(), repeatBefore) << "at the opening";
        Options<QPushButton>("cmdOk")->click();

        EXPECT_EQ(ChangedLines(before, ReadBytes(state.paths.strOptionFile)), QStringList());
        EXPECT_EQ(repeat->isChecked(), repeatBefore) << "after OK";
    }
}

// The menu item shows the one options window again and again; it goes with the main window.
TEST_F(OptionsWindowHostTest, TheMenuOpensOneWindowOwnedByTheMainWindow) {
    OpenOptions();
    QPointer<frmOptions> first = window->OptionsWindow();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parentWidget(), window.get());
    OpenOptions();
    EXPECT_EQ(window->OptionsWindow(), first.data());
    Options<QPushButton>("cmdCancel")->click();
    OpenOptions();
    EXPECT_EQ(window->OptionsWindow(), first.data());
    EXPECT_EQ(window->findChildren<frmOptions*>().size(), 1);

    window.reset();
    EXPECT_TRUE(first.isNull());
}

// Opened during a search, the window shows the notice and keeps the criteria locked after the
// search has ended, until OK or Cancel; neither the object kind's handling run at the opening nor
// Apply enables what the search locked.
TEST_F(OptionsWindowHostTest, ASearchEndingWhileTheWindowIsOpenStaysLockedUntilItCloses) {
    QAction automatedMove(QStringLiteral("Automated Object Move (Sort)"));
    window->Criteria().Switches().mnuTools_AutomatedMove = &automatedMove;
    state.options.blnAllowUserSelectSubfolders = true;
    for (const char* button : {"cmdOk", "cmdCancel"}) {
        SCOPED_TRACE(button);
        bool opened = false;
        // Runs at the first turn of the event loop inside the search, once it has locked.
        std::function<void()> whileSearching = [&] {
            if (!window->Criteria().IsCriteriaLocked()) {
                QTimer::singleShot(0, window.get(), whileSearching);
                return;
            }
            opened = true;
            OpenOptions();
            EXPECT_TRUE(window->Criteria().IsCriteriaLocked());
            EXPECT_FALSE(automatedMove.isEnabled());
            EXPECT_FALSE(Main("chkIncludeSubFolders")->isEnabled());
            EXPECT_FALSE(Options("lblDuringSearch")->isHidden());
            EXPECT_FALSE(Options("chkAllowAll")->isEnabled());
        };
        QTimer::singleShot(0, window.get(), whileSearching);
        Search();
        ASSERT_TRUE(opened);

        // The search has listed its results, and the criteria wait for the options window.
        EXPECT_EQ(window->ResultList().ResultModel().RowCount(), 2);
        EXPECT_TRUE(window->ResultList().IsListShown());
        EXPECT_TRUE(window->Criteria().IsCriteriaLocked());
        EXPECT_FALSE(Main("cmdSearch")->isEnabled());
        EXPECT_FALSE(automatedMove.isEnabled());
        // Apply stores the options (subfolder box allowed) but leaves the locked switches be.
        Options<QPushButton>("cmdApply")->click();
        EXPECT_TRUE(window->OptionsWindow()->isVisible());
        EXPECT_TRUE(window->Criteria().IsCriteriaLocked());
        EXPECT_FALSE(Main("chkIncludeSubFolders")->isEnabled());
        EXPECT_FALSE(automatedMove.isEnabled());

        Options<QPushButton>(button)->click();
        EXPECT_FALSE(window->Criteria().IsCriteriaLocked());
        EXPECT_TRUE(Main("cmdSearch")->isEnabled());
        EXPECT_TRUE(Main("chkIncludeSubFolders")->isEnabled());
        EXPECT_TRUE(automatedMove.isEnabled());
    }
}

// OK stores a new default search folder: the location box lists its title at once and its list
// file exists; the folder picker opens on no folder. Automatic Mode turned off enables the action
// window's Ask box.
TEST_F(OptionsWindowHostTest, OkBringsANewDefaultSearchAndTheAskBoxToTheOtherWindows) {
    frmDialog* dialog = window->Launchers().ActionWindow();
    ASSERT_NE(dialog, nullptr);
    auto* ask = dialog->findChild<QCheckBox*>(QStringLiteral("chkAsk"));
    state.strBrowseStartFolder = tree.root();
    state.options.blnAutoMode = true;

    OpenOptions();
    OnTab<QRadioButton>("optDefSearchFolder_3")->click();
    QTest::keyClicks(OnTab<QLineEdit>("lblDefFolder"), QStringLiteral("Docs"));
    QTest::keyClicks(OnTab<QLineEdit>("txtDefFolder"), tree.path(QStringLiteral("docs")));
    prompter.AnswerText(tree.path(QStringLiteral("docs/sub")));
    OnTab<QPushButton>("cmdBrowse")->click();
    EXPECT_EQ(prompter.Last().kind, QStringLiteral("Folder"));
    EXPECT_EQ(prompter.Last().text, QStringLiteral("Select folder"));
    EXPECT_TRUE(prompter.Last().folder.isEmpty());
    auto* automatic = OnTab<QCheckBox>("chkAutoMode");
    ASSERT_TRUE(automatic->isChecked());
    automatic->click();
    ask->setEnabled(false);  // as an action in Automatic Mode leaves it

    Options<QPushButton>("cmdOk")->click();

    EXPECT_TRUE(ask->isEnabled());
    const QString folders = tree.path(QStringLiteral("docs")) + QLatin1Char('|') +
                            tree.path(QStringLiteral("docs/sub"));
    EXPECT_EQ(state.options.strDefSearchFolder[3], folders);
    auto* location = Main<QComboBox>("cmbDir");
    EXPECT_GE(location->findText(QStringLiteral("Docs"), Qt::MatchContains), 0);
    QFile list(data.path(QStringLiteral("Docs.mpl")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    EXPECT_TRUE(text.contains(tree.path(QStringLiteral("docs/sub")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("*EOF")));
}

}  // namespace
}  // namespace korvane
