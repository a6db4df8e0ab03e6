#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "app/ui/frmSearch.h"
#include "common/Format.h"
#include "common/ProcessSetup.h"
#include "common/platform/Associations.h"
#include "common/platform/Clock.h"
#include "common/platform/Environment.h"
#include "common/platform/FileManager.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Launcher.h"
#include "common/platform/Mounts.h"
#include "common/platform/PathBytes.h"
#include "common/platform/PathLimits.h"
#include "common/platform/Trash.h"
#include "common/ui/QtPrompter.h"
#include "common/ui/ScreenFit.h"
#include "state/AppState.h"

namespace {

int signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// A session that ends (SIGTERM, SIGHUP) or Ctrl+C in a terminal closes the main window as the
// user would, so the logs are closed and the histories and options saved.
void CloseOnTerminationSignals(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    korvane::PrepareProcessForLargeLists();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.korvane"));
    // Every window, the prompts included, stays whole on a small screen.
    korvane::WindowsStayOnScreen::Install(app);

    // The services live for the whole run; the windows only borrow them.
    korvane::FileSystem fs;
    korvane::SystemMounts mounts;
    korvane::SystemEnvironment env;
    korvane::SystemClock clock;
    korvane::QtPrompter prompter;
    korvane::SystemLauncher launcher;
    korvane::SystemAssociations associations(korvane::XdgDirs::FromEnvironment(&env));
    korvane::DBusFileManager fileManager;
    const std::unique_ptr<korvane::Trash> trash = korvane::MakeSystemTrash(mounts);

    korvane::AppState state;
    state.platform.fs = &fs;
    state.platform.mounts = &mounts;
    state.platform.env = &env;
    state.platform.clock = &clock;
    state.platform.prompter = &prompter;
    state.platform.launcher = &launcher;
    state.platform.associations = &associations;
    state.platform.fileManager = &fileManager;
    state.platform.trash = trash.get();
    state.platform.locale = korvane::FormatLocale::System();
    state.platform.limits = korvane::PathLimits::Linux();
    state.paths.strAppFolder = QApplication::applicationDirPath();

    // The one argument arrives from argv already unquoted; words a shell split apart are joined
    // back as the whole text after the program's name. Its bytes are a path's, UTF-8 or not
    // (PathBytes.h), so a folder named in any bytes is the folder searched; QApplication has taken
    // its own options out of argv by now.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << korvane::DecodePathBytes(QByteArray(argv[i]));
    const QString commandLine = arguments.join(QLatin1Char(' '));

    korvane::frmSearch window(state);
    prompter.SetOwner(&window);
    if (!window.Form_Load(commandLine)) {
        return 1;
    }
    CloseOnTerminationSignals(window);
    window.show();
    return QApplication::exec();
}
