/*
 * Tests how the main window carries option values into the criteria controls and how the option
 * file round-trips over two runs. The fixture builds a frmSearch and ensures the subfolder box,
 * the five object-kind buttons, a box for each attribute option and the folder combo all exist,
 * making any that are missing so ApplyOptionsToControls has something to write into. The run test
 * drives two Form_Load and close cycles in a temporary app folder, with prompter, environment,
 * clock, file system and launcher supplied: the first run writes the option file, the test edits
 * it, and the second load must take the valid edit, log the bad line and leave a whole file after
 * its exit.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/ui/frmSearch.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The criteria panel may not have made a control yet; the test then makes a stand-in.
template <typename T>
T* Control(QWidget& window, const QString& name) {
    // findChild searches all descendants, so a control inside a nested panel is found; a control
    // is made only when none has this name, and it is parented to the window so it is deleted with
    // it.
    if (auto* existing = window.findChild<T*>(name)) {
        return existing;
    }
    auto* made = new T(&window);
    made->setObjectName(name);
    return made;
}

// Members are built in declaration order, so state exists before window is constructed from it.
class frmSearchOptionsTest : public ::testing::Test {
protected:
    frmSearchOptionsTest() : window(state) {
        state.platform.prompter = &prompter;
        include = Control<QCheckBox>(window, QStringLiteral("chkIncludeSubFolders"));
        for (int i = 0; i < 5; ++i) {
            kinds[i] = Control<QRadioButton>(window, QStringLiteral("optFilesVsDirs_%1").arg(i));
        }
        // One box is ensured for every entry of kAttribOptions, so each attribute option has a
        // control to land in.
        for (const auto& attrib : kAttribOptions) {
            Control<QCheckBox>(window, QLatin1String(attrib.box));
        }
        dir = Control<QComboBox>(window, QStringLiteral("cmbDir"));
        // An editable combo lets currentText hold a folder that is not among its items.
        dir->setEditable(true);
    }

    QCheckBox* Box(const char* name) { return window.findChild<QCheckBox*>(QLatin1String(name)); }

    test::FakePrompter prompter;
    AppState state;
    frmSearch window;
    QCheckBox* include = nullptr;
    std::array<QRadioButton*, 5> kinds{};
    QComboBox* dir = nullptr;
};

TEST_F(frmSearchOptionsTest, TheOptionsShowInTheCriteriaControls) {
    // Starting from NoFileDefaults, only read-only, the object kind and the first default search
    // folder are overridden; the other attribute boxes keep their default states.
    NoFileDefaults(state.options);
    state.options.bytReadOnly = AttribChecked;
    state.options.bytFilesVsDirs = FindFolders;
    state.options.strDefSearchFolder[0] = QStringLiteral("/srv/data");
    kinds[3]->setChecked(true);  // already selected: the handling must still run
    // The handling colours the chosen kind's caption red.
    QPalette black = kinds[3]->palette();
    // The caption is forced to black beforehand, so a red caption afterwards can only come from
    // the handling.
    black.setColor(QPalette::WindowText, Qt::black);
    kinds[3]->setPalette(black);

    window.ApplyOptionsToControls();

    EXPECT_FALSE(include->isEnabled());
    EXPECT_EQ(kinds[3]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i]->isChecked(), i == 3) << i;
    }
    struct Expected {
        const char* box;
        Qt::CheckState state;
        QColor caption;
    };
    // In these cases the caption colour follows the check state: checked is red, unchecked blue
    // and partially checked black.
    const std::vector<Expected> expected = {
        {"chkReadOnly", Qt::Checked, QColor(255, 0, 0)},        // red
        {"chkHidden", Qt::Unchecked, QColor(0, 0, 255)},        // blue
        {"chkArchive", Qt::PartiallyChecked, QColor(0, 0, 0)},  // black
        {"chkCompressed", Qt::Unchecked, QColor(0, 0, 255)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.box);
        EXPECT_EQ(Box(e.box)->checkState(), e.state);
        EXPECT_EQ(Box(e.box)->palette().color(QPalette::WindowText), e.caption);
    }
    EXPECT_EQ(dir->currentText(), QStringLiteral("/srv/data"));
}

TEST_F(frmSearchOptionsTest, ControlsTheFileDoesNotMentionAreLeftAlone) {
    include->setEnabled(true);
    include->setChecked(true);
    kinds[2]->setChecked(true);
    // Clearing readerMarks and then setting only includeSubFoldersValue marks the subfolder value
    // as the sole one read; the box's check must follow the false option, while its enabled state
    // and the kind buttons, which no mark covers, keep what was set above.
    state.options.readerMarks = {};
    state.options.readerMarks.includeSubFoldersValue = true;
    state.options.blnDefaultToIncludeSubfolders = false;

    window.ApplyOptionsToControls();

    EXPECT_TRUE(include->isEnabled());
    EXPECT_FALSE(include->isChecked());
    EXPECT_TRUE(kinds[2]->isChecked());
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails the
// content checks instead of stopping the test.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new user's runs: the first exit leaves a complete option file, an edit to it takes effect
// at the next start, and a damaged line there ends up in the error log.
TEST(frmSearchOptionsRunTest, TheOptionFileIsWrittenAtExitAndReadAtTheNextStart) {
    test::TempTree tree;
    test::FakePrompter prompter;
    FakeEnvironment env;
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));
    FileSystem fs;
    AppState state;
    state.platform.prompter = &prompter;
    state.platform.env = &env;
    state.platform.clock = &clock;
    state.platform.fs = &fs;
    state.platform.locale = FormatLocale::EnglishUS();
    RecordingLauncher launcher;
    state.platform.launcher = &launcher;
    state.paths.strAppFolder = tree.root();
    const QString optionFile = tree.path(QStringLiteral("KVOptionFile.txt"));
    // The help document in the app folder is what the first start is expected to hand to the
    // launcher.
    tree.AddFile(QStringLiteral("Korvane.rtf"));
    // The first start's warning, the help page it opens and its two offers of help documents.
    prompter.Answer(vbOK);
    prompter.Answer(vbNo);
    prompter.Answer(vbNo);
    {
        frmSearch window(state);
        // Closing the window inside the block ends the first run, which is when the option file is
        // expected to be written.
        ASSERT_TRUE(window.Form_Load(QString()));
        window.close();
    }
    // Paths are gathered from both direct opens and the arguments of started programs, so the
    // check holds however the document was handed over; exactly that one path must appear.
    QStringList handedOver = launcher.opened;
    for (const RecordingLauncher::Call& call : launcher.started)
        handedOver += call.arguments;
    EXPECT_EQ(handedOver, QStringList{tree.path(QStringLiteral("Korvane.rtf"))});
    const QByteArray first = ReadBytes(optionFile);
    EXPECT_TRUE(first.startsWith("Korvane Settings - Version\r\n1.0.0\r\n"));
    EXPECT_TRUE(first.endsWith("\r\nblnRemoveEnvVar = False\r\n*EOF"));
    // The line count pins how many lines the file holds, so an option line added or dropped fails
    // here.
    EXPECT_EQ(first.count("\r\n"), 77);
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("KVOptionFile.bak"))));

    QByteArray edited = first;
    // One valid edit that the next start should show, and one value that is neither True nor
    // False, which should be logged.
    edited.replace("bytHidden = 0", "bytHidden = 1");
    edited.replace("blnAutoMode = False", "blnAutoMode = Maybe");
    {
        QFile file(optionFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(edited);
    }
    state.logs.strLogsReady.clear();
    // Clearing the options means the Hidden box can only take its checked state from the edited
    // file.
    state.options = {};
    {
        frmSearch window(state);
        ASSERT_TRUE(window.Form_Load(QString()));
        auto* hidden = window.findChild<QCheckBox*>(QStringLiteral("chkHidden"));
        ASSERT_NE(hidden, nullptr);
        EXPECT_EQ(hidden->checkState(), Qt::Checked);
        EXPECT_EQ(hidden->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        const QString log =
            QString::fromUtf8(ReadBytes(tree.path(QStringLiteral("KVProgramError.log"))));
        // The bad line must be logged exactly once, under OpenOptionFile, with its text quoted.
        EXPECT_EQ(log.count(QStringLiteral(" Routine : OpenOptionFile")), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("blnAutoMode = Maybe")));
        window.close();
    }
    // The damaged file was not taken as the backup; the file is whole again after the exit.
    EXPECT_FALSE(QFile::exists(tree.path(QStringLiteral("KVOptionFile.bak"))));
    // After the second exit the valid edit is kept and the bad value is written back as False.
    EXPECT_TRUE(ReadBytes(optionFile).contains("bytHidden = 1\r\n"));
    EXPECT_TRUE(ReadBytes(optionFile).contains("blnAutoMode = False\r\n"));
    // The three answers queued for the first start cover every prompt across both runs, so the
    // second start asked nothing.
    EXPECT_EQ(prompter.asked.size(), 3u);
}

}  // namespace
}  // namespace korvane
