#include "common/ListEntries.h"

#include "common/ActionLog.h"
#include "common/platform/PathBytes.h"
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

namespace {

// False when `text` holds nothing a list could refuse: no line break, no "|" where `form` is a
// "|"-separated list and, with `surrogates`, no UTF-16 surrogate (the mark of a name's bytes
// that are not UTF-8, or of a character beyond the first 65,536). Nearly every name holds none.
bool MayBeRefused(QStringView text, ListForm form, bool surrogates) {
    const char16_t bar = form == ListForm::BarList ? u'|' : u'\n';
    const char16_t surrogateMask = surrogates ? 0xF800 : 0;
    const char16_t surrogate = surrogates ? 0xD800 : 0xFFFF;
    return AnyUnit(text, [bar, surrogateMask, surrogate](char16_t unit) {
        return (unit == u'\n') | (unit == u'\r') | (unit == bar) |
               ((unit & surrogateMask) == surrogate);
    });
}

// True when nothing is refused; otherwise the writer's log line says why the text is left out.
bool Fits(AppState& state, const QString& list, const QString& text, const QString& refusal) {
    if (refusal.isEmpty())
        return true;
    WriteToActionLog(state, LogTime(state) + QLatin1Char(' ') + text +
                                QStringLiteral(" was left out of ") + list + QStringLiteral(": ") +
                                refusal);
    return false;
}

}  // namespace

bool FitsList(AppState& state, const QString& list, const QString& text, ListForm form) {
    if (!MayBeRefused(text, form, false))
        return true;
    return Fits(state, list, text, ListEntryRefusal(text, form));
}

bool FitsListFile(AppState& state, const QString& list, const QString& text, ListForm form) {
    if (!MayBeRefused(text, form, true))
        return true;
    QString refusal = ListEntryRefusal(text, form);
    if (refusal.isEmpty() && HoldsBytesNotUtf8(text))
        refusal = QStringLiteral(
            "a name with bytes that are not UTF-8 would be read back as "
            "another name.");
    return Fits(state, list, text, refusal);
}

}  // namespace korvane
