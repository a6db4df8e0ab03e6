// Interim action log: plain appends. The start-up and shutdown work replaces it.
#include "common/ActionLog.h"

#include <QFile>

#include "app/AppState.h"
#include "common/platform/Clock.h"

namespace korvane {

QString LogTime(const AppState& state) {
    const QDateTime now = state.platform.clock ? state.platform.clock->Now()
                                               : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

void OpenActionLog(AppState& state) {
    QFile file(state.paths.strActionLogFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.close();
    }
}

void WriteToActionLog(AppState& state, const QString& text) {
    if (!state.options.blnFileLog || state.paths.strActionLogFile.isEmpty()) {
        return;
    }
    QFile file(state.paths.strActionLogFile);
    if (file.open(QIODevice::Append)) {
        const QString underline(text.size(), QLatin1Char('-'));
        file.write((text + QStringLiteral("\r\n") + underline + QStringLiteral("\r\n\r\n")).toUtf8());
    }
}

void CloseActionLog(AppState&) {}

}  // namespace korvane
