#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/ui/frmSearch.h"
#include "support/FakePrompter.h"

namespace korvane {
namespace {

// The criteria panel may not have made a control yet; the test then makes a stand-in.
template <typename T>
T* Control(QWidget& window, const QString& name) {
    if (auto* existing = window.findChild<T*>(name)) {
        return existing;
    }
    auto* made = new T(&window);
    made->setObjectName(name);
    return made;
}

class frmSearchOptionsTest : public ::testing::Test {
protected:
    frmSearchOptionsTest() : window(state) {
        state.platform.prompter = &prompter;
        include = Control<QCheckBox>(window, QStringLiteral("chkIncludeSubFolders"));
        for (int i = 0; i < 5; ++i) {
            kinds[i] = Control<QRadioButton>(window, QStringLiteral("optFilesVsDirs_%1").arg(i));
        }
        for (const auto& attrib : kAttribOptions) {
            Control<QCheckBox>(window, QLatin1String(attrib.box));
        }
        dir = Control<QComboBox>(window, QStringLiteral("cmbDir"));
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
    NoFileDefaults(state.options);
    state.options.bytReadOnly = AttribChecked;
    state.options.bytFilesVsDirs = FindFolders;
    state.options.strDefSearchFolder[0] = QStringLiteral("/srv/data");
    kinds[3]->setChecked(true);  // already selected: the handling must still run
    int kindHandled = 0;
    QObject::connect(kinds[3], &QRadioButton::clicked, [&] { ++kindHandled; });

    window.ApplyOptionsToControls();

    EXPECT_FALSE(include->isEnabled());
    EXPECT_EQ(kindHandled, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i]->isChecked(), i == 3) << i;
    }
    struct Expected {
        const char* box;
        Qt::CheckState state;
        QColor caption;
    };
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
    state.options.readerMarks = {};
    state.options.readerMarks.includeSubFoldersValue = true;
    state.options.blnDefaultToIncludeSubfolders = false;

    window.ApplyOptionsToControls();

    EXPECT_TRUE(include->isEnabled());
    EXPECT_FALSE(include->isChecked());
    EXPECT_TRUE(kinds[2]->isChecked());
}

}  // namespace
}  // namespace korvane
