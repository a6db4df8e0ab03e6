#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "actions/ui/frmDialog.h"
#include "app/ui/MainMenuBar.h"
#include "app/ui/frmSearch.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "common/ui/QtPrompter.h"
#include "common/ui/ScreenFit.h"
#include "options/ui/frmOptions.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// A small screen: what a 1024x700 display leaves to windows.
const QRect kSmallScreen(0, 0, 1024, 700);

// The program's windows as the user opens them, with the windows kept within a small screen
// (`room`) the way the program keeps them within the real one.
class WindowsOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        keeper = WindowsStayOnScreen::Install(*qApp, [this](const QWidget&) { return room; });
        tree.AddFile(QStringLiteral("docs/a.txt"), "a");
        state.platform.fs = &fs;
        state.platform.prompter = &prompter;
        state.platform.clock = &clock;
        state.paths.strDataFolder = data.root();
        state.paths.strDestHistoryFile = data.path(QStringLiteral("KVFDFolderHistoryFile.txt"));
        state.options.strDefSearchFolder[0] = tree.path(QStringLiteral("docs"));
        window = std::make_unique<frmSearch>(state);
        // Left by the user low on the screen, its bottom just above the screen's.
        window->move(100, 190);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->Launchers().PreloadActionWindow());
    }
    void TearDown() override {
        window.reset();
        delete keeper;
    }

    template <class T = QWidget>
    T* Find(const QWidget& parent, const char* name) {
        auto* widget = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // A search for the text files, every row selected.
    void SearchAndSelectAll() {
        auto* pattern = Find<QComboBox>(*window, "cmbSearchFor");
        QTest::keyClicks(pattern->lineEdit(), QStringLiteral("*.txt"));
        auto* location = Find<QComboBox>(*window, "cmbDir");
        location->lineEdit()->clear();
        QTest::keyClicks(location->lineEdit(), tree.path(QStringLiteral("docs")));
        QTest::mouseClick(Find<QPushButton>(*window, "cmdSearch"), Qt::LeftButton);
        window->ResultList().cmdSelectAll_Click();
    }

    // Runs `open`, which shows a modal window, and `whileShown` on that window, as the user sees
    // it, before closing it.
    void WhileModal(const std::function<void()>& open,
                    const std::function<void(QWidget&)>& whileShown) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            whileShown(*shown);
            shown->close();
        });
        open();
        EXPECT_TRUE(seen);
    }

    void ExpectWhole(const QWidget& shown) const {
        // The part of the window on the screen is the whole window.
        EXPECT_EQ(shown.frameGeometry() & room, shown.frameGeometry())
            << qPrintable(shown.objectName());
    }

    QRect room = kSmallScreen;
    WindowsStayOnScreen* keeper = nullptr;
    test::TempTree tree;
    test::TempTree data;
    FileSystem fs;
    test::FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    AppState state;
    std::unique_ptr<frmSearch> window;
};

TEST_F(WindowsOnScreenTest, EveryWindowStaysWholeOnA1024By700Screen) {
    ExpectWhole(*window);

    // The action window, moved by the user near the bottom of the screen at the size of One
    // Location, grows with the lists of Multiple Locations.
    SearchAndSelectAll();
    WhileModal(
        [&] { QTest::mouseClick(Find<QPushButton>(*window, "cmdCopySelected"), Qt::LeftButton); },
        [&](QWidget& dialog) {
            Find<QRadioButton>(dialog, "optTo_0")->click();
            const int oneLocationHeight = dialog.frameGeometry().height();
            dialog.move(60, kSmallScreen.bottom() - oneLocationHeight - 20);
            ExpectWhole(dialog);
            Find<QRadioButton>(dialog, "optTo_1")->click();
            EXPECT_GT(dialog.frameGeometry().height(), oneLocationHeight);
            ExpectWhole(dialog);
        });

    // A message box with many lines, over the main window.
    QtPrompter boxes(window.get());
    WhileModal(
        [&] {
            boxes.MsgBox(QStringList(40, QStringLiteral("A line of the message.")).join('\n'),
                         vbOKOnly, QString());
        },
        [&](QWidget& box) { ExpectWhole(box); });

    // About, from the Help menu.
    WhileModal([&] { window->Menus().helpItems.back()->trigger(); },
               [&](QWidget& about) { ExpectWhole(about); });

    // The options window, wider than a small screen's centre leaves room for.
    window->Menus().mnuOptions->trigger();
    ASSERT_NE(window->OptionsWindow(), nullptr);
    ExpectWhole(*window->OptionsWindow());
    window->OptionsWindow()->close();
}

TEST_F(WindowsOnScreenTest, TheDateWindowTheActionWindowAndTheBoxesOpenOverTheMainWindow) {
    // A desktop with a panel along its top.
    room = QRect(0, 30, 1024, 670);
    const auto expectOverMainWindow = [&](QWidget& shown) {
        // Centred over the main window, as far as the screen lets it be.
        QRect centred(QPoint(), shown.frameGeometry().size());
        centred.moveCenter(window->frameGeometry().center());
        const QRect expected =
            FitIntoArea(FitIntoArea(centred, shown.screen()->availableGeometry()), room);
        const QPoint off = shown.frameGeometry().topLeft() - expected.topLeft();
        EXPECT_LE(off.manhattanLength(), 4)
            << qPrintable(shown.objectName()) << " off by " << off.x() << ',' << off.y();
        ExpectWhole(shown);
    };
    // The action window, at the size of the action it opens for.
    SearchAndSelectAll();
    for (const char* launcher : {"cmdCopySelected", "cmdRenameSelected"}) {
        SCOPED_TRACE(launcher);
        WhileModal([&] { QTest::mouseClick(Find<QPushButton>(*window, launcher), Qt::LeftButton); },
                   expectOverMainWindow);
    }
    // The date window, opened by choosing a date condition.
    Find<QCheckBox>(*window, "chkDate")->click();
    auto* condition = Find<QComboBox>(*window, "cboDate");
    WhileModal(
        [&] {
            condition->setCurrentIndex(1);  // "Since"
            emit condition->activated(1);
        },
        expectOverMainWindow);
    // A box the program shows over its main window, such as the rename confirmation and the
    // size check.
    QtPrompter boxes(window.get());
    WhileModal([&] { boxes.MsgBox(QStringLiteral("Rename 3 objects?"), vbYesNo, QString()); },
               expectOverMainWindow);
}

TEST_F(WindowsOnScreenTest, OnAn800By600ScreenTheOptionsWindowKeepsItsButtonsInReach) {
    room = QRect(0, 0, 800, 600);
    window->Menus().mnuOptions->trigger();
    QWidget* options = window->OptionsWindow();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    // Larger than the screen, it takes all of it.
    EXPECT_EQ(options->frameGeometry(), room);
    for (const char* name : {"cmdOk", "cmdApply", "cmdCancel"}) {
        auto* button = Find<QPushButton>(*options, name);
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_EQ(onScreen & room, onScreen) << name;
    }
    // What a tab holds below the window's bottom is scrolled to.
    auto* tabs = Find<QTabWidget>(*options, "tbsOptions");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tab);
        tabs->setCurrentIndex(tab);
        auto* page = qobject_cast<QScrollArea*>(tabs->currentWidget());
        ASSERT_NE(page, nullptr);
        const auto bottom = [&](const QWidget* w) {
            return w->mapTo(page->widget(), QPoint(0, w->height())).y();
        };
        QWidget* lowest = nullptr;
        for (QWidget* control : page->widget()->findChildren<QWidget*>()) {
            const bool leaf = control->findChildren<QWidget*>().isEmpty();
            if (leaf && control->isVisibleTo(page) && (!lowest || bottom(control) > bottom(lowest)))
                lowest = control;
        }
        ASSERT_NE(lowest, nullptr);
        page->ensureWidgetVisible(lowest, 0, 0);
        const QPoint seenTop = page->viewport()->mapToGlobal(QPoint(0, 0));
        const QPoint shownTop = lowest->mapToGlobal(QPoint(0, 0));
        EXPECT_GE(shownTop.y(), seenTop.y()) << qPrintable(lowest->objectName());
        EXPECT_LE(shownTop.y() + lowest->height(), seenTop.y() + page->viewport()->height())
            << qPrintable(lowest->objectName());
    }
    options->close();
}

}  // namespace
}  // namespace korvane
