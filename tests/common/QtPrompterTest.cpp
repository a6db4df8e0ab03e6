#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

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

// A short question keeps its whole title: the box is wider than the title in a bold face and the
// title bar's icon and three buttons beside it (the window manager cuts a title that does not
// fit: "What to... licates.").
TEST(QtPrompterTest, ShortQuestionsAreAsWideAsTheirTitles) {
    QtPrompter prompter;
    const QString title = QStringLiteral("What to do with duplicates.");
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int titleBarWidth = QFontMetrics(bold).horizontalAdvance(title) + 4 * 20;

    int inputWidth = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        inputWidth = box->width();
        box->findChild<QLineEdit*>()->setText(QStringLiteral("s"));
        QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
    });
    // Closing the box is its Cancel.
    EXPECT_EQ(prompter.InputBox(QStringLiteral("Select S,or R for skip, or rename"), title,
                                QStringLiteral("R")),
              std::nullopt);
    EXPECT_GT(inputWidth, titleBarWidth);

    int messageWidth = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        messageWidth = box->width();
        QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
    });
    EXPECT_EQ(prompter.MsgBox(QStringLiteral("Cancelled"), vbOKOnly, title), vbOK);
    EXPECT_GT(messageWidth, titleBarWidth);
}

}  // namespace
}  // namespace korvane
