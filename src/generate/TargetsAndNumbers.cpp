/*
 * Builds two kinds of generated lines: the target of a selected shortcut, and a run of numbered
 * lines made from a template. TargetPathLine reads the selection arrays at one index, logs and
 * skips objects that are not shortcuts, and reads the target through the context's shortcut
 * reader. AskNumericIncrement fills a NumericPlan through a chain of input boxes.
 * WriteNumericLines turns that plan into lines on the run and stops early when the user asks. A
 * plan should come from an Accepted AskNumericIncrement before it is written.
 */
#include "generate/TargetsAndNumbers.h"

#include <algorithm>

#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/PathCase.h"
#include "common/TextHelpers.h"
#include "common/platform/Prompter.h"
#include "generate/GenerateContext.h"
#include "generate/ListWriter.h"
#include "generate/NumberAnswers.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// kBreak is the line break used inside the message box text.
const QString kBreak = QStringLiteral("\r\n");

// The web address a numeric list proposes as its line; "*" stands for the site's name.
const QString kDefaultTemplate = QStringLiteral("http://www.*.com");

}  // namespace

ShortcutKind ShortcutKindOf(const QString& name, bool isFile) {
    // Only files qualify, so a folder named "x.lnk" gives None; the endings are matched without
    // regard to case.
    if (!isFile)
        return ShortcutKind::None;
    if (name.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        return ShortcutKind::Link;
    if (name.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
        return ShortcutKind::Internet;
    return ShortcutKind::None;
}

std::optional<QString> TargetPathLine(ListWriterRun& run, long index, FsResult* failure) {
    AppState& state = run.state;
    const SelectionArrays& selection = state.selection;
    // index must lie within the selection arrays, which are read in parallel.
    const QString& path = selection.strSelPathName[size_t(index)];
    const ShortcutKind kind =
        ShortcutKindOf(selection.strSelName[size_t(index)], selection.blnSelIsFile[size_t(index)]);
    if (kind == ShortcutKind::None) {
        WriteToActionLog(state, LogTime(state) + QStringLiteral(" ") + path +
                                    QStringLiteral(" was left out of the target list ") +
                                    run.outputPath + QStringLiteral(": it is no shortcut."));
        return std::nullopt;
    }
    QString target;
    *failure = run.context.shortcuts.ReadTarget(path, &target);
    if (!failure->ok())
        return std::nullopt;
    // Only link targets are corrected for letter case. Internet addresses and empty targets are
    // returned as read.
    if (kind == ShortcutKind::Link && !target.isEmpty())
        return FixPathCase(state, target);
    return target;
}

NumericQuestions AskNumericIncrement(GenerateContext& context, const QString& outputPath,
                                     NumericPlan* plan) {
    AppState& state = context.state;
    Prompter& prompter = *state.platform.prompter;
    // Every empty or dismissed answer returns through cancel, which enables the window again,
    // hides it and shows "Canceled".
    const auto cancel = [&]() {
        context.window.ReEnableFormForAction();
        context.window.Hide();
        prompter.MsgBox(QStringLiteral("Canceled"), vbOKOnly);
        return NumericQuestions::Cancelled;
    };
    // The start or end as a whole number of the 32-bit range; a refusal is shown, a number past
    // the range is left to the caller.
    enum class Number { Ok, Refused, TooBig };
    const auto readNumber = [&](const QString& answer, qint64* value) {
        // A refusal is checked and shown first, then the range. value is written only on Ok.
        const QString refusal = WholeNumberRefusal(answer);
        if (!refusal.isEmpty()) {
            prompter.MsgBox(refusal, vbOKOnly);
            return Number::Refused;
        }
        const std::optional<qint64> number = WithinLongRange(answer);
        if (!number)
            return Number::TooBig;
        *value = *number;
        return Number::Ok;
    };

    // A number past the range is the writer's general failure; true when the user asked to
    // answer again.
    const auto overflow = [&](const QString& answer) {
        // The action is marked as having errors, and only a Retry answer from ErrorTail keeps the
        // questions going.
        state.actionWindow.blnActionHadErrors = true;
        return ErrorTail(state, 6, QStringLiteral("Overflow"), QStringLiteral("CopyToTextFile"),
                         QStringLiteral("frmDialog"), answer, answer, outputPath,
                         kKindUnknown) == Retry;
    };

    // Any failed read, of the start or of the end, restarts the loop at the start question. For
    // example, start 5 followed by end "x" asks for the start again.
    for (bool asked = false; !asked;) {
        const std::optional<QString> start =
            prompter.InputBox(QStringLiteral("Numeric Starting Point"), {}, QStringLiteral("1"));
        if (!start || start->isEmpty())
            return cancel();
        Number read = readNumber(*start, &plan->start);
        if (read == Number::Ok) {
            const std::optional<QString> end = prompter.InputBox(
                QStringLiteral("Numeric Ending Point"), {}, QStringLiteral("100"));
            if (!end || end->isEmpty())
                return cancel();
            read = readNumber(*end, &plan->end);
            if (read == Number::TooBig && !overflow(*end))
                return NumericQuestions::Failed;
            asked = read == Number::Ok;
        } else if (read == Number::TooBig && !overflow(*start)) {
            return NumericQuestions::Failed;
        }
    }

    QString sameLength;
    // Only an answer of exactly "0" or "1" ends this loop; any other text asks again.
    while (sameLength != QLatin1String("0") && sameLength != QLatin1String("1")) {
        const std::optional<QString> answer = prompter.InputBox(
            QStringLiteral("Should numbers always be the same length? 1-True 0-False"), {},
            QStringLiteral("1"));
        if (!answer || answer->isEmpty())
            return cancel();
        sameLength = *answer;
    }
    // The pattern is cleared so that an answer of "0" leaves plain digits.
    plan->pattern.clear();
    while (sameLength == QLatin1String("1")) {
        const std::optional<QString> answer = prompter.InputBox(
            QStringLiteral("Numeric Format String. example - 00#"), {}, QStringLiteral("000#"));
        if (!answer || answer->isEmpty())
            return cancel();
        // The pattern must hold "#"; without it the rule is explained and the question is asked
        // again.
        if (answer->contains(QLatin1Char('#'))) {
            plan->pattern = *answer;
            break;
        }
        prompter.MsgBox(
            QStringLiteral("A # symbol is required to represent the number used in the numeric "
                           "increment.") +
                kBreak +
                QStringLiteral("The zeros represent the leading zeros for short numbers.") +
                kBreak +
                QStringLiteral("Leading zeros allow you to create a numeric increment that is "
                               "always the same number of characters."),
            vbOKOnly);
    }
    const std::optional<QString> lineTemplate = prompter.InputBox(
        QStringLiteral("Enter Line Text.  Type * where number goes"), {}, kDefaultTemplate);
    if (!lineTemplate || lineTemplate->isEmpty())
        return cancel();
    plan->lineTemplate = *lineTemplate;
    return NumericQuestions::Accepted;
}

bool WriteNumericLines(ListWriterRun& run, const NumericPlan& plan) {
    AppState& state = run.state;
    ActionContext action = run.context.Action();
    // Only the first "*" is replaced, and later ones stay in after as literal text. A template
    // without "*" gives the same line for every number.
    const qsizetype star = plan.lineTemplate.indexOf(QLatin1Char('*'));
    const QString before = star < 0 ? plan.lineTemplate : plan.lineTemplate.left(star);
    const QString after = star < 0 ? QString() : plan.lineTemplate.mid(star + 1);
    // The total is end - start + 1, clamped at 0. Start 1 and end 100 give 100 lines, and an end
    // below the start gives no work and no lines.
    LongWork work(&run.context.window, std::max<qint64>(0, plan.end - plan.start + 1));
    // The loop also ends once the run's output has failed.
    for (qint64 n = plan.start; n <= plan.end && !run.OutputFailed(); ++n) {
        // n stays within the 32-bit range when the plan came from AskNumericIncrement, so the cast
        // keeps its value.
        state.actionWindow.lngObjectIndex = long(n);
        const QString line =
            star < 0 ? before
                     : before + FormatNumber(n, plan.pattern, state.platform.locale) + after;
        run.ShowWriting(line);
        CountDoEvents(action);
        run.WriteLine(line);
        // Stopped receives the count of lines done: 1 after the first line.
        if (work.Stopped(n - plan.start + 1)) {
            WriteToActionLog(state, LogTime(state) +
                                        QStringLiteral(" User stopped the numeric increment list ") +
                                        run.outputPath + QStringLiteral(" after the line ") + line +
                                        QStringLiteral("; the list was not written."));
            return false;
        }
    }
    return true;
}

}  // namespace korvane
