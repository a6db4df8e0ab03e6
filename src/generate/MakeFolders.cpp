/*
 * Makes folders inside the destination folder D, which is the action window's destination text and
 * is read once when the run starts. The names come either from a text list the user browses to,
 * one name per line up to "*EOF", or, if the browse is cancelled, from generated names: numbers
 * from a start for a count, or base-36 names of one to three characters between two bounds. Each
 * source checks its names and passes them one by one to Make. Make creates the folder, tries once
 * more after making missing parents, and asks through ErrorTail whether to retry or stop. A
 * finished, stopped or cancelled run writes to the action log and hides the window.
 */
#include "generate/MakeFolders.h"

#include <QElapsedTimer>

#include <limits>

#include "actions/CopyMove.h"
#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/ListRepair.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "generate/GenerateContext.h"
#include "generate/NumberAnswers.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// Joins the lines of a warning box.
const QString kBreak = QStringLiteral("\r\n");
const QString kQuote = QStringLiteral("\"");
const QString kWindow = QStringLiteral("frmDialog");
// The busy caption changes at most this often, so long runs are not slowed by redrawing it.
constexpr qint64 kBusyEveryMs = 100;
// 2,147,483,647. A numbered run is refused when its last name would pass this value.
constexpr qint64 kLargestName = std::numeric_limits<qint32>::max();

// Digits come before capitals in character order, so three-character names of equal length compare
// as text in the same order as their base-36 values.
const QString kDigits36 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// D and a name: D + "/" + name, one "/" also after the root.
QString InFolder(const QString& folder, const QString& name) {
    // "/" and "a" give "/a"; "/home/x" and "a" give "/home/x/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The sum of two texts of decimal digits, written in decimal, whatever their length.
QString AddDecimal(const QString& a, const QString& b) {
    QString sum;
    int carry = 0;
    // Adds digit by digit from the right and keeps going while a carry is left. "999" and "1" give
    // 0, then 0, then 0, and a final carry 1, which makes "1000". The result can be longer than
    // any integer type holds.
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
        const int digit =
            (i >= 0 ? a[i].digitValue() : 0) + (j >= 0 ? b[j].digitValue() : 0) + carry;
        sum.prepend(QChar(u'0' + digit % 10));
        carry = digit / 10;
    }
    RemoveLeadingZeros(sum);
    return sum;
}

// How a run of Make Folders goes on after a step.
enum class Step { Next, Restart, Stop };

// Holds one run of Make Folders. Run picks the name source, each source calls Make per name, and
// the Step results decide whether to continue, ask again from the kind question, or end.
class FolderMaker {
public:
    explicit FolderMaker(GenerateContext& context)
        : context_(context),
          state_(context.state),
          prompter_(*context.state.platform.prompter),
          fs_(*context.state.platform.fs),
          folder_(context.window.DestinationText()) {}

    // A missing, empty or too-large list brings back the browse box. Only a cancelled or empty
    // selection falls through to the generated names.
    void Run() {
        for (;;) {
            const QString list = prompter_.GetOpenFileName(
                QStringLiteral("Browse for text file listing New Folder names."), {},
                QStringLiteral("Text Files (*.txt);;All Files (*)"));
            if (list.isEmpty())
                break;
            const ObjectInfo info = fs_.Stat(list);
            if (!info.exists()) {
                prompter_.MsgBox(QStringLiteral("file missing"), vbOKOnly);
                continue;
            }
            if (info.size == 0) {
                prompter_.MsgBox(QStringLiteral("file is empty"), vbOKOnly);
                continue;
            }
            if (info.size > kMaxListBytes) {
                TellListTooLarge(state_, list);
                continue;
            }
            FromList(list);
            return;
        }
        AskKind();
    }

private:
    // ---- the folder-name list

    void FromList(const QString& list) {
        // Reads the list with a byte cap, and keeps lines that are not UTF-8 as raw bytes.
        LineReader reader(fs_, kMaxListBytes, NotUtf8::AsBytes);
        // Opening is tried again for as long as the user answers Retry to the general error.
        for (;;) {
            const FsResult opened = reader.Open(list);
            if (opened.ok())
                break;
            if (reader.TooLarge())
                return TellListTooLarge(state_, list);
            if (!GeneralFailure(opened))
                return;
        }
        bool marked = false;
        QString line;
        // The total is 0 because the number of lines is unknown before reading them.
        LongWork work(&context_.window, 0);
        qint64 done = 0;
        while (reader.NextLine(&line)) {
            if (line == QLatin1String("*EOF")) {
                marked = true;
                break;
            }
            // A folder the line's bytes name already is that folder; a name to be made is read
            // as a list written elsewhere means it.
            const QString reading = ReadingOfListLine(fs_, line, [this](QString name) {
                return InFolder(folder_, TrimPathSpaces(name, true));
            });
            QString name = reading;
            TrimPathSpaces(name, true);
            // A refused line is logged and skipped. The rest of the list still goes on.
            const QString refusal =
                FolderLineRefusal(fs_, folder_, name, state_.platform.limits.nameMax);
            if (!refusal.isEmpty()) {
                Log(QStringLiteral(" The line ") + reading + QStringLiteral(" of ") + list +
                    QStringLiteral(" was not made a folder: ") + refusal);
                continue;
            }
            // A line that trims to nothing is shown without its text in the "already exists"
            // message.
            if (Make(name, name.isEmpty() ? QString() : reading, false) == Step::Stop)
                return;
            if (work.Stopped(++done))
                return StoppedAfter(reading);
        }
        if (!reader.Failure().ok()) {
            // Cut off, not ended: the list gets no mark.
            if (reader.TooLarge())
                return TellListTooLarge(state_, list);
            GeneralFailure(reader.Failure());
            return;
        }
        // The list is closed before RepairListEndMark may rewrite it.
        reader.Close();
        // Only a list ended by "*EOF" finishes with this short log line and no box.
        if (marked) {
            Log(QStringLiteral(" User selected to create folders. They were named using file: ") +
                list + QStringLiteral(" in folder: ") + folder_ + QStringLiteral("."));
            context_.window.Hide();
            return;
        }
        // Every folder of the list is made; the mark is added for the next time.
        prompter_.MsgBox(QStringLiteral("*EOF missing from end of text file. Ending folder "
                                        "creation. Adding *EOF mark for next usage."),
                         vbOKOnly);
        // Runs only after every line was read without a failure, so the mark goes at the real end
        // of the list.
        const FsResult repaired = RepairListEndMark(fs_, list);
        WriteToActionLog(
            state_,
            TimedLines(state_,
                       {QStringLiteral(" User selected to create folders. They were named using "
                                       "file: "),
                        list + QStringLiteral(" in folder: ") + folder_ + QStringLiteral("."),
                        repaired.ok() ? QStringLiteral("*EOF missing from end of text file, added "
                                                       "*EOF mark for next usage.")
                                      : QStringLiteral("*EOF missing from end of text file.")}));
        // The log already records that the mark is missing. This tells the user why it was not
        // added.
        if (!repaired.ok())
            TellEndMarkNotAdded(state_, list, repaired);
        context_.window.Hide();
    }

    // ---- generated names

    void AskKind() {
        // The question repeats after an invalid answer, and also whenever Numbered or Alphanumeric
        // returns Restart after one of their refusals.
        for (;;) {
            const std::optional<QString> kind = Ask(
                QStringLiteral("Numeric or Alphanumeric folder names(N,A)?"), QStringLiteral("A"));
            if (!kind)
                return Cancel();
            // The answer is compared in upper case, so "n" and "a" are accepted too.
            const QString upper = kind->toUpper();
            Step step = Step::Restart;
            if (upper == QLatin1String("N")) {
                step = Numbered();
            } else if (upper == QLatin1String("A")) {
                step = Alphanumeric();
            } else {
                prompter_.MsgBox(
                    kQuote + *kind + kQuote + QStringLiteral(" is not valid response."), vbOKOnly);
            }
            if (step != Step::Restart)
                return;
        }
    }

    // The start or count of numbered names, refused with its message (Restart) when it is no
    // whole number or too big. `sizeRefusal` is the message for a number past the range.
    Step ReadNumber(const QString& answer, const QString& sizeRefusal, qint64* value) {
        // The number is first checked for being a whole number, then for fitting a 64-bit range.
        // Each test has its own message, and either one sends the user back to the kind question.
        const QString refusal = WholeNumberRefusal(answer);
        if (!refusal.isEmpty()) {
            prompter_.MsgBox(refusal, vbOKOnly);
            return Step::Restart;
        }
        const std::optional<qint64> number = WithinLongRange(answer);
        if (!number) {
            prompter_.MsgBox(sizeRefusal, vbOKOnly);
            return Step::Restart;
        }
        *value = *number;
        return Step::Next;
    }

    // Asks for a start, then a count, and makes folders numbered start through start + count − 1.
    Step Numbered() {
        const std::optional<QString> startText =
            Ask(QStringLiteral("Numeric starting point for folder names?"), QStringLiteral("1"));
        if (!startText)
            return Cancel(), Step::Stop;
        qint64 start = 0;
        if (ReadNumber(*startText,
                       kQuote + *startText + kQuote +
                           QStringLiteral(" is to big a number limited to 2,147,483,648"),
                       &start) != Step::Next) {
            return Step::Restart;
        }
        const std::optional<QString> countText =
            Ask(QStringLiteral("How many folders?"), QStringLiteral("100"));
        if (!countText)
            return Cancel(), Step::Stop;
        qint64 count = 0;
        // Built before the count is checked. When the count is all digits, the message shows start
        // + count added as text, so a count too large for any integer type still prints as a
        // number.
        const QString sizeRefusal =
            QStringLiteral("Biggest numeric name - ") + kQuote +
            (IsOnlyDigits(*countText) ? AddDecimal(QString::number(start), *countText)
                                      : *countText) +
            kQuote + QStringLiteral(" is to big a number limited to 2,147,483,648");
        if (ReadNumber(*countText, sizeRefusal, &count) != Step::Next)
            return Step::Restart;
        // The last name must fit the range too.
        if (count > 0 && start + count - 1 > kLargestName) {
            // Example: start 2,147,483,600 and count 100 give a last name of 2,147,483,699, which
            // is past 2,147,483,647, so the run is refused.
            prompter_.MsgBox(sizeRefusal, vbOKOnly);
            return Step::Restart;
        }

        // Start 1 and count 100 give 101, which has three digits, so the width is 4 and the
        // pattern is "000#".
        const QString pattern = NumericFolderPattern(start, count);
        const FormatLocale& locale = state_.platform.locale;
        LongWork work(&context_.window, count);
        // A count of 0 makes no folder, but the summary is still logged and the window hidden.
        for (qint64 i = start; i < start + count; ++i) {
            const QString name = FormatNumber(i, pattern, locale);
            if (Make(name, name, false) == Step::Stop)
                return Step::Stop;
            // LongWork gets the number of folders done so far, from 1 up to count.
            if (work.Stopped(i - start + 1))
                return StoppedAfter(name), Step::Stop;
        }
        // The log shows the first and last names in the same pattern that Make used.
        Log(QStringLiteral(" User selected to create folders ") +
            FormatNumber(start, pattern, locale) + QStringLiteral(" -- to -- ") +
            FormatNumber(start + count - 1, pattern, locale) + QStringLiteral(" in folder: ") +
            folder_);
        context_.window.Hide();
        return Step::Stop;
    }

    // A start or end of base-36 names, upper-cased and padded to three characters.
    Step ReadName(const QString& answer, QString* padded) {
        // LooseValue and HasNoValue screen the answer before the character and length checks.
        if (HasNoValue(LooseValue(answer))) {
            prompter_.MsgBox(kQuote + answer + kQuote + QStringLiteral(" is not valid."), vbOKOnly);
            return Step::Restart;
        }
        if (!IsEnglishAlphaNumeric(answer)) {
            prompter_.MsgBox(kQuote + answer + kQuote + QStringLiteral(" is not alphanumeric."),
                             vbOKOnly);
            return Step::Restart;
        }
        // At most three characters are allowed. After padding, "a" becomes "00A" and "z1" becomes
        // "0Z1"; equal length makes text order the same as base-36 order.
        if (answer.size() > 3) {
            prompter_.MsgBox(
                answer + QStringLiteral(" is to long, this routine is limited to 0 through ZZZ."),
                vbOKOnly);
            return Step::Restart;
        }
        *padded = answer.toUpper().rightJustified(3, QLatin1Char('0'));
        return Step::Next;
    }

    // Asks for padded start and end names, then makes every base-36 name between them, both ends
    // included, in increasing order.
    Step Alphanumeric() {
        const std::optional<QString> startText = Ask(
            QStringLiteral("AlphaNumeric starting point for folder names?"), QStringLiteral("0"));
        if (!startText)
            return Cancel(), Step::Stop;
        QString start;
        if (ReadName(*startText, &start) != Step::Next)
            return Step::Restart;
        const std::optional<QString> endText = Ask(
            QStringLiteral("AlphaNumeric ending point for folder names?"), QStringLiteral("ZZZ"));
        if (!endText)
            return Cancel(), Step::Stop;
        QString end;
        if (ReadName(*endText, &end) != Step::Next)
            return Step::Restart;

        // A start above the end gives no names. The run then logs and hides with nothing made.
        const std::vector<QString> names = AlphanumericFolderNames(start, end);
        LongWork work(&context_.window, qint64(names.size()));
        for (size_t i = 0; i < names.size(); ++i) {
            if (Make(names[i], names[i], true) == Step::Stop)
                return Step::Stop;
            if (work.Stopped(qint64(i) + 1))
                return StoppedAfter(names[i]), Step::Stop;
        }
        // The log shows the padded bounds, such as "000 -- to -- ZZZ".
        Log(QStringLiteral(" User selected to create folders ") + start +
            QStringLiteral(" -- to -- ") + end + QStringLiteral(" in folder: ") + folder_);
        context_.window.Hide();
        return Step::Stop;
    }

    // ---- one folder

    // Makes D/name. `shown` is how the "already exists" message names it.
    Step Make(const QString& name, const QString& shown, bool alphanumeric) {
        // Returns Next to move on to the next name, even when the folder could not be made.
        // Returns Stop only when the user declines to retry a general error.
        QString path = InFolder(folder_, name);
        // An invalid timer means this is the first folder of the run, so the caption is always
        // shown for it.
        if (!busy_.isValid() || busy_.elapsed() >= kBusyEveryMs) {
            busy_.start();
            context_.window.SetBusyCaption(QStringLiteral("Making ") + path);
        }
        ActionContext action = context_.Action();
        CountDoEvents(action);
        // A path longer than the shortening target is swapped for its short form before it is
        // created.
        if (path.size() > state_.platform.limits.ShorteningTarget()) {
            std::uint8_t code = ShortPathUnchanged;
            int limit = state_.platform.limits.ShorteningTarget();
            path = GetShortPathNameReturnCodes(state_, path, false, code, limit);
        }
        // A stick pulled part way leaves its bare mount point: nothing is made on the disk beneath.
        if (const QString gone = DriveGoneReason(action, GetParentFolder(path)); !gone.isEmpty()) {
            // Marks the run as having errors but still returns Next, so the remaining names are
            // tried.
            state_.actionWindow.blnActionHadErrors = true;
            Log(QStringLiteral(" Was unable to create folder ") + path + QStringLiteral(". ") + gone);
            return Step::Next;
        }
        // Allows only one attempt to create missing parents per name, so a parent that stays
        // missing cannot cause an endless loop.
        bool madeMissing = false;
        for (;;) {
            const FsResult made = fs_.CreateFolder(path);
            if (made.ok())
                return Step::Next;
            // An existing name, or one the system refuses for access, is reported with its shown
            // name and skipped.
            if (made.number == kErrPathFileAccess || made.number == kErrFileAlreadyExists) {
                Warn({QStringLiteral("Folder: "), QString(),
                      InFolder(folder_, shown) + QStringLiteral(" already exists")});
                return Step::Next;
            }
            if (made.number == kErrPathNotFound) {
                if (alphanumeric && IsReservedDeviceName(name)) {
                    // Names Windows on purpose: only that system reserves the name.
                    Warn({QStringLiteral(
                        "Microsoft does not allow the creation of an object named CON.")});
                    return Step::Next;
                }
                if (!madeMissing) {
                    QString missing = InFolder(folder_, name.trimmed());
                    CreateMissingFolder(action, missing, false);
                    madeMissing = true;
                    // A new attempt is made only if CreateMissingFolder reports that it created
                    // something. Otherwise the failure is logged below.
                    if (state_.actionWindow.blnFolderWasCreated)
                        continue;
                }
                Log(QStringLiteral(" Was unable to create folder ") + path + QStringLiteral(". ") +
                    made.description);
                return Step::Next;
            }
            // Any other error goes to the general error exit. Retry tries the same folder again,
            // and any other answer ends the whole run.
            if (!GeneralFailure(made))
                return Step::Stop;
        }
    }

    // The user stopped the work: what is made stays, the log says how far it went.
    void StoppedAfter(const QString& lastName) {
        // Folders made before the stop are left in place. The log names the last one handled.
        Log(QStringLiteral(" User stopped the creation of folders in folder: ") + folder_ +
            QStringLiteral(" after ") + lastName + QStringLiteral("."));
        context_.window.Hide();
    }

    // The general error exit; true when the user asked to try the step again.
    bool GeneralFailure(const FsResult& failure) {
        // Every general error marks the action as having errors, whatever the user answers.
        state_.actionWindow.blnActionHadErrors = true;
        return ErrorTail(state_, failure, QStringLiteral("MakeFolders"), kWindow, {}, {}, folder_,
                         kKindUnknown) == Retry;
    }

    // An input box with an empty title; nothing for Cancel or an empty answer.
    std::optional<QString> Ask(const QString& prompt, const QString& answer) {
        std::optional<QString> given = prompter_.InputBox(prompt, {}, answer);
        // An emptied box counts as Cancel, so the caller cannot tell the two apart.
        if (!given || given->isEmpty())
            return std::nullopt;
        return given;
    }

    // The form is re-enabled and hidden before the "Canceled" box appears.
    void Cancel() {
        context_.window.ReEnableFormForAction();
        context_.window.Hide();
        prompter_.MsgBox(QStringLiteral("Canceled"), vbOKOnly);
    }

    // A warning of the routine: a box, or in Automatic Mode an action-log line.
    // A box, or in Automatic Mode the same lines in the log.
    void Warn(const QStringList& lines) {
        if (state_.options.blnAutoMode) {
            WriteToActionLog(state_, TimedLines(state_, lines));
        } else {
            prompter_.MsgBox(lines.join(kBreak), vbOKOnly);
        }
    }

    // Each plain log line starts with the log time.
    void Log(const QString& text) { WriteToActionLog(state_, LogTime(state_) + text); }

    GenerateContext& context_;
    AppState& state_;
    Prompter& prompter_;
    FileSystem& fs_;
    // D as it stood when the run began. Later edits to the box do not affect this run.
    const QString folder_;
    // Not started until the first Make call. After that it times how long ago the caption was last
    // changed.
    QElapsedTimer busy_;
};

}  // namespace

// Each call builds a new FolderMaker, so no state carries over from one run to the next.
void MakeFolders(GenerateContext& context) {
    FolderMaker(context).Run();
}

QString NumericFolderPattern(qint64 start, qint64 count) {
    // Example: start 99,990 and count 20 give 100,010, which has six digits, so the pattern is
    // "00000#". Fewer than four digits still gives width 4.
    const int width = qMax(4, int(QString::number(start + count).size()));
    return QString(width - 1, QLatin1Char('0')) + QLatin1Char('#');
}

// Walks all 36³ = 46,656 three-character strings in base-36 order and keeps those between the
// padded bounds, both included, so the result is already sorted.
std::vector<QString> AlphanumericFolderNames(const QString& paddedStart, const QString& paddedEnd) {
    std::vector<QString> names;
    QString text(3, QLatin1Char('0'));
    for (int first = 0; first < 36; ++first) {
        text[0] = kDigits36[first];
        for (int second = 0; second < 36; ++second) {
            text[1] = kDigits36[second];
            for (int third = 0; third < 36; ++third) {
                text[2] = kDigits36[third];
                // Plain text comparison works here because both bounds and the candidate have
                // three characters each.
                if (text >= paddedStart && text <= paddedEnd) {
                    QString name = text;
                    // The name is the candidate passed through RemoveLeadingZeros.
                    names.push_back(RemoveLeadingZeros(name));
                }
            }
        }
    }
    return names;
}

// Returns an empty text when the name may be made inside the folder. Otherwise it returns the
// reason for refusing it, which the caller puts in the log.
QString FolderLineRefusal(const FileSystem& fs, const QString& folder, const QString& name,
                          int nameMax) {
    if (name.contains(QChar(0)))
        return QStringLiteral("a folder name cannot hold a NUL character.");
    // A character takes three bytes at most: a name that short has no part too long.
    if (name.size() * 3 > nameMax) {
        // Example: with nameMax 255, a name of 85 characters or fewer skips this per-part byte
        // count.
        for (const QString& part : name.split(QLatin1Char('/'))) {
            if (EncodePathBytes(part).size() > nameMax)
                return QStringLiteral("a folder name in it is longer than the ") +
                       QString::number(nameMax) + QStringLiteral(" bytes a name can hold.");
        }
    }
    // A name is refused if it would leave the folder, either by starting from the root or by going
    // up with "..".
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("it is a full path, not a name inside ") + folder +
               QStringLiteral(".");
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("it holds \"..\", which would lead out of ") + folder +
               QStringLiteral(".");
    // A link to a folder on the way may lead elsewhere: the last level that exists must lie in
    // D, links resolved.
    const QString home = RealPath(folder);
    if (home.isEmpty())
        return {};  // D does not exist yet: everything in it will be new
    QString level = InFolder(folder, name);
    // Climbs from the full path to the deepest level that exists, and never goes above the folder
    // itself.
    while (!fs.Stat(level).exists() && level.size() > folder.size())
        level = GetParentFolder(level);
    const QString reached = RealPath(level);
    // With a "/" added to home, a folder such as /data2 cannot pass as lying inside /data.
    // Example: with D = /data and the name "a/b", if /data/a is a link to /tmp, the climb stops at
    // /data/a, which resolves outside D, so the name is refused.
    if (reached == home || reached.startsWith(GetFolderWithSlash(home)))
        return {};
    return QStringLiteral("it would lead out of ") + folder + QStringLiteral(" through a link.");
}

bool IsReservedDeviceName(const QString&) {
    return false;
}

}  // namespace korvane
