#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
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

// A prompt window asked again and again (the duplicate question, object after object) keeps the
// size and place of its first showing, so its buttons stay under the pointer; a long path wraps
// inside the window instead of widening it.
TEST(QtPrompterTest, APromptWindowKeepsItsSizeAndPlaceFromOneQuestionToTheNext) {
    const QString caption = QStringLiteral("Skip, Replace or  Rename Duplicates?");
    const auto request = [&](const QString& text) {
        PromptRequest r;
        r.window = QStringLiteral("frmAsk");
        r.caption = caption;
        r.text = text;
        r.buttonsInColumn = true;
        for (int i = 0; i < 7; ++i)
            r.buttons.push_back({QStringLiteral("cmd%1").arg(i),
                                 QStringLiteral("&Answer number %1 for this duplicate.").arg(i),
                                 i,
                                 {}});
        r.focusAnswer = 0;
        return r;
    };
    const QString longPath =
        QStringLiteral("/home/user/") + QString(180, QLatin1Char('x')) + QStringLiteral("/a.mp3");
    QtPrompter prompter;
    struct Seen {
        QRect window;
        QRect firstButton;
        QRect lastButton;
        bool wholeWidth = false;
    };
    std::vector<Seen> seen;
    for (const QString& text :
         {QStringLiteral("Duplicate found of File :\r\n\r\n'a.mp3'"),
          QStringLiteral("Duplicate found of File :\r\n\r\n'") + longPath + QLatin1Char('\''),
          QStringLiteral("Short.")}) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* text = dialog->findChild<QTextEdit*>(QStringLiteral("lbl"));
            ASSERT_NE(text, nullptr);
            const auto* first = dialog->findChild<QPushButton*>(QStringLiteral("cmd0"));
            const auto* last = dialog->findChild<QPushButton*>(QStringLiteral("cmd6"));
            seen.push_back({dialog->geometry(),
                            QRect(first->mapTo(dialog, QPoint()), first->size()),
                            QRect(last->mapTo(dialog, QPoint()), last->size()),
                            !text->horizontalScrollBar()->isVisible()});
            // Moved by the user: the next question opens where it was left.
            dialog->move(dialog->pos() + QPoint(7, 5));
            dialog->reject();
        });
        prompter.ShowPrompt(request(text));
    }
    ASSERT_EQ(seen.size(), 3u);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(seen[0].window.width(), QFontMetrics(bold).horizontalAdvance(caption));
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].window.size(), seen[0].window.size());
        EXPECT_EQ(seen[i].window.topLeft(), seen[i - 1].window.topLeft() + QPoint(7, 5));
        EXPECT_EQ(seen[i].firstButton, seen[0].firstButton);
        EXPECT_EQ(seen[i].lastButton, seen[0].lastButton);
    }
    for (const Seen& s : seen)
        EXPECT_TRUE(s.wholeWidth);

    // A long question written with CR LF line ends fills its window without an empty band.
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1").arg(i);
    int emptyBand = -1;
    int lineHeight = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* text = dialog->findChild<QTextEdit*>(QStringLiteral("lbl"));
        lineHeight = text->fontMetrics().lineSpacing();
        emptyBand = text->viewport()->height() - int(text->document()->size().height());
        dialog->reject();
    });
    QtPrompter(nullptr).ShowPrompt(request(lines.join(QStringLiteral("\r\n"))));
    EXPECT_GE(emptyBand, 0);
    EXPECT_LT(emptyBand, 2 * lineHeight);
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
