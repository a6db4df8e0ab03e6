#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/ui/QtPrompter.h"

namespace korvane {
namespace {

// The prompt windows answer Enter with the button that has the focus: the one given the focus
// when the window opens, or the one the user moved to with Tab.
TEST(QtPrompterTest, EnterPressesTheFocusedButtonOfAPromptWindow) {
    PromptRequest request;
    request.window = QStringLiteral("frmAsk");
    request.text = QStringLiteral("Replace the file?");
    request.buttons = {{QStringLiteral("cmdOverwrite"), QStringLiteral("&Overwrite"), 1, {}},
                       {QStringLiteral("cmdSkip"), QStringLiteral("&Skip"), 2, {}},
                       {QStringLiteral("cmdRename"), QStringLiteral("&Rename"), 3, {}}};
    request.focusAnswer = 2;
    request.closeAnswer = 2;

    struct Case {
        int tabs;
        int expected;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 3}, Case{2, 1}}) {
        SCOPED_TRACE(c.tabs);
        QtPrompter prompter(nullptr);
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            for (int i = 0; i < c.tabs; ++i) {
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            }
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(prompter.ShowPrompt(request), c.expected);
    }
}

}  // namespace
}  // namespace korvane
