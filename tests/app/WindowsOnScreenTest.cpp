#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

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

// The program's windows as the user opens them, with the windows kept within the small screen
// the way the program keeps them within the real one.
class WindowsOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        keeper = WindowsStayOnScreen::Install(*qApp, [](const QWidget&) { return kSmallScreen; });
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

    // Runs `open`, which shows a modal window, and `whileShown` on that window before closing it.
    void WhileModal(const std::function<void()>& open,
                    const std::function<void(QWidget&)>& whileShown) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            seen = true;
            whileShown(*shown);
            shown->close();
        });
        open();
        EXPECT_TRUE(seen);
    }

    static void ExpectWhole(const QWidget& shown) {
        // The part of the window on the screen is the whole window.
        EXPECT_EQ(shown.frameGeometry() & kSmallScreen, shown.frameGeometry())
            << qPrintable(shown.objectName());
    }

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
    auto* pattern = Find<QComboBox>(*window, "cmbSearchFor");
    QTest::keyClicks(pattern->lineEdit(), QStringLiteral("*.txt"));
    auto* location = Find<QComboBox>(*window, "cmbDir");
    location->lineEdit()->clear();
    QTest::keyClicks(location->lineEdit(), tree.path(QStringLiteral("docs")));
    QTest::mouseClick(Find<QPushButton>(*window, "cmdSearch"), Qt::LeftButton);
    window->ResultList().cmdSelectAll_Click();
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

}  // namespace
}  // namespace korvane
