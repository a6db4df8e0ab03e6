#include <QApplication>

#include "app/AppState.h"
#include "app/ui/frmSearch.h"
#include "common/ui/QtPrompter.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));

    korvane::QtPrompter prompter;
    korvane::AppState state;
    state.platform.prompter = &prompter;

    korvane::frmSearch window(state);
    prompter.SetOwner(&window);
    window.show();
    return QApplication::exec();
}
