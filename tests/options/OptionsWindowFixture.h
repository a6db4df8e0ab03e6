#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "options/ui/frmOptions.h"
#include "settings/OptionDefaults.h"
#include "settings/OptionFile.h"
#include "state/AppState.h"
#include "support/FakeOptionsHost.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane::test {

inline const QColor kRedCaption(255, 0, 0);
inline const QColor kBlackCaption(0, 0, 0);
inline const QColor kBlueCaption(0, 0, 255);

// The options window of a first run (no option file: the defaults), over a temporary data
// folder, with two environment variables that name folders, a scripted prompter and a host
// that records what the window asks of the main window.
class OptionsWindowFixture : public ::testing::Test {
public:
    OptionsWindowFixture() : clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0))) {
        state.platform.prompter = &prompter;
        state.platform.env = &env;
        state.platform.clock = &clock;
        state.platform.fs = &fs;
        state.platform.locale = FormatLocale::EnglishUS();
        state.paths.strDataFolder = tree.root();
        state.paths.strOptionFile = tree.path(QStringLiteral("KVOptionFile.txt"));
        state.paths.strActionLogFile = ActionLogName(tree.root(), clock.Now());
        NoFileDefaults(state.options);
        env.process = {{QStringLiteral("DATA"), tree.AddFolder(QStringLiteral("data"))},
                       {QStringLiteral("MUSIC"), tree.AddFolder(QStringLiteral("music"))}};
        BuildEnvVarTable(state, SavedEnvList{});
        state.envVars.blnEnvVarInclude[1] = true;
    }

    ~OptionsWindowFixture() override { delete window.data(); }

    // Opens the window as the Options menu does and makes it the active window, so focus
    // changes inside it behave as under the user's hands.
    void Open() {
        mnuOptions_Click(state, host, window, nullptr);
        ASSERT_FALSE(window.isNull());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    }

    template <class T>
    T* Control(const QString& name) const {
        T* control = window->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QCheckBox* Box(const QString& name) const { return Control<QCheckBox>(name); }
    QRadioButton* Option(const QString& name) const { return Control<QRadioButton>(name); }
    QRadioButton* Option(const char* array, int index) const {
        return Option(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index));
    }
    QLineEdit* Edit(const QString& name) const { return Control<QLineEdit>(name); }
    QTabWidget* Tabs() const { return Control<QTabWidget>(QStringLiteral("tbsOptions")); }
    void ShowTab(int number) const { Tabs()->setCurrentIndex(number - 1); }

    // The tab whose frame holds the control, 0 for the buttons below the tabs.
    static int TabOf(const QWidget* control) {
        for (const QWidget* w = control; w != nullptr; w = w->parentWidget()) {
            if (w->objectName().startsWith(QLatin1String("Frame_"))) {
                return w->objectName().mid(6).toInt() + 1;
            }
        }
        return 0;
    }
    // A click by the user: the control's tab is brought forward first (the frames of the other
    // tabs are disabled).
    void Click(QAbstractButton* button) const {
        if (const int tab = TabOf(button); tab != 0) {
            ShowTab(tab);
        }
        button->click();
    }

    static QColor Caption(const QWidget* control) {
        return control->palette().color(QPalette::Active, QPalette::WindowText);
    }
    static QColor Background(const QWidget* control) {
        return control->palette().color(QPalette::Active, QPalette::Base);
    }
    // Enabled as far as the control itself and its frames decide; the tab strip disables the
    // frames of the tabs that are not shown.
    static bool Enabled(const QWidget* control) {
        const QWidget* frame = control;
        while (frame != nullptr && !frame->objectName().startsWith(QLatin1String("Frame_"))) {
            frame = frame->parentWidget();
        }
        return frame != nullptr ? control->isEnabledTo(frame) : control->isEnabled();
    }

    QByteArray OptionFileBytes() const {
        QFile file(state.paths.strOptionFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempTree tree;
    FixedClock clock;
    FakePrompter prompter;
    FakeEnvironment env;
    FileSystem fs;
    AppState state;
    FakeOptionsHost host;
    QPointer<frmOptions> window;
};

}  // namespace korvane::test
