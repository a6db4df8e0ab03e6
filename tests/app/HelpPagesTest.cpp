#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

#include "app/ui/frmSearch.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"

namespace korvane {
namespace {

QString Caption(const QAction& action) {
    return QString(action.text()).remove(QLatin1Char('&'));
}

// Every "Menu > Entry" the help pages name is an entry (or submenu) of that menu of the main
// window, so that a user who follows the help finds the command where the help says.
TEST(HelpPagesTest, EveryMenuEntryTheHelpNamesIsInThatMenu) {
    test::FakePrompter prompter;
    AppState state;
    state.platform.prompter = &prompter;
    frmSearch window(state);
    std::map<QString, QStringList> entries;
    for (QAction* top : window.menuBar()->actions()) {
        if (top->menu()) {
            for (QAction* entry : top->menu()->actions())
                entries[Caption(*top)] << Caption(*entry);
        }
    }
    ASSERT_TRUE(entries.count(QStringLiteral("Tools")));

    int references = 0;
    for (const char* name : {"User Doc.txt", "Advanced Functions.txt", "Korvane.rtf"}) {
        SCOPED_TRACE(name);
        QFile page(QStringLiteral(KORVANE_HELP_DIR "/") + QString::fromUtf8(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        // A reference may run over a line break.
        const QString text =
            QString::fromUtf8(page.readAll())
                .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        for (const auto& [menu, captions] : entries) {
            const QString mark = menu + QStringLiteral(" > ");
            for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
                ++references;
                const QString named = text.mid(at + mark.size());
                const bool found =
                    std::any_of(captions.begin(), captions.end(), [&](const QString& caption) {
                        return !caption.isEmpty() && named.startsWith(caption);
                    });
                EXPECT_TRUE(found) << qPrintable(mark + named.left(60));
            }
        }
    }
    EXPECT_GT(references, 5);
}

}  // namespace
}  // namespace korvane
