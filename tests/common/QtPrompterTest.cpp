#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "common/ui/QtPrompter.h"

namespace korvane {
namespace {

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
