#include "common/ListEntries.h"

#include "common/ActionLog.h"
#include "state/AppState.h"

namespace korvane {

bool HoldsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString ListEntryRefusal(const QString& text, ListForm form) {
    if (HoldsLineBreak(text))
        return QStringLiteral("a name with a line break cannot stand on one line.");
    if (form == ListForm::BarList && text.contains(QLatin1Char('|')))
        return QStringLiteral("a name with \"|\" would be read back as two entries of a "
                              "\"|\"-separated list.");
    return {};
}

bool FitsList(AppState& state, const QString& list, const QString& text, ListForm form) {
    const QString refusal = ListEntryRefusal(text, form);
    if (refusal.isEmpty())
        return true;
    WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + text +
                                QStringLiteral(" was left out of ") + list + QStringLiteral(": ") +
                                refusal);
    return false;
}

}  // namespace korvane
