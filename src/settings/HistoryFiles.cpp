#include "settings/HistoryFiles.h"

#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/ActionLog.h"
#include "common/BoundedReads.h"
#include "common/ErrorHandler.h"
#include "common/Format.h"
#include "common/ListEntries.h"
#include "common/OwnFiles.h"
#include "common/RecycleBin.h"
#include "common/TextHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "settings/HistoryLists.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEndMark = QStringLiteral("*EOF");
constexpr int kAttempts = 3;  // a failing step is tried again at most this often
constexpr long kErrInvalidValue = 380;
// A save holds its history's lock for the few milliseconds of a read and a rewrite; another
// copy's is waited for this long at most.
constexpr auto kHistoryLockWait = std::chrono::seconds(2);

// A history file holds at most the 201 pairs of the longest list, each an entry shorter than
// kHistoryMaxLength (three bytes a character at most) and a date line; a file over 1 MiB was
// never written by the program.
constexpr qint64 kMaxHistoryFileBytes = qint64(1) << 20;
static_assert(201 * (3 * (kHistoryMaxLength - 1) + 2 + 64) + 6 < kMaxHistoryFileBytes);
// Each pair read is weighed against every listed entry, so a hand-made file of short pairs
// (tens of thousands fit in 1 MiB) would hold up the start for many seconds; the readers and
// the merge look at the first 500 pairs, more than twice what the program ever writes.
constexpr qsizetype kMaxHistoryPairs = 500;

// Everything that tells the three files apart.
struct HistoryFile {
    HistoryList& list;
    QString path;
    qint64 emptyUpTo;     // a file of at most this many bytes holds nothing
    QString damagedText;  // the start of the damaged-file question
    QString module;       // the window the routines belong to
    QString reader;
    QString saver;
    QString history;  // the list as the user is told of it: "The Search For history"
    // Search For: the built-in patterns are no entries, and equal texts ignore case.
    bool patterns;
    // Search Location(s): the default search entries are compared (and tidied).
    bool defaultSlots;
};

HistoryFile SearchForFile(AppState& state) {
    return {state.histories.searchFor,
            state.paths.strSearchForHistoryFile,
            13,
            QStringLiteral("Your 'Search For' History file is corrupted. "),
            QStringLiteral("frmSearch"),
            QStringLiteral("OpenSearchHistoryFile"),
            QStringLiteral("SaveSearchHistoryFile"),
            QStringLiteral("The Search For history"),
            true,
            false};
}

HistoryFile FolderFile(AppState& state, FolderHistoryOwner owner) {
    if (owner == FolderHistoryOwner::frmDialog) {
        return {state.histories.destinations,
                state.paths.strDestHistoryFile,
                4,
                QStringLiteral("Your 'Destination Folder' History file is corrupted. "),
                QStringLiteral("frmDialog"),
                QStringLiteral("OpenFolderHistoryFile2"),
                QStringLiteral("SaveFolderHistoryFile2"),
                QStringLiteral("The destination history"),
                false,
                false};
    }
    return {state.histories.folders,
            state.paths.strFolderHistoryFile,
            4,
            QStringLiteral("Your 'Search Folder' History file is corrupted. "),
            QStringLiteral("frmSearch"),
            QStringLiteral("OpenFolderHistoryFile2"),
            QStringLiteral("SaveFolderHistoryFile2"),
            QStringLiteral("The Search Location(s) history"),
            false,
            true};
}

// Every running copy of the program reads, merges and rewrites a history as one step: each holds
// a lock on a file beside the history ("<name>.lock", which stays) while it saves, so that of two
// copies closing at once the second merges what the first wrote. The wait is bounded: a copy
// that holds the lock longer (stopped, say) is not waited for, and the save goes on as it would
// without a lock. A lock file that cannot be made (a read-only folder, something else than a
// file at its name, which is left as it is) does not stop the save either.
class HistorySaveLock {
public:
    explicit HistorySaveLock(const QString& history) {
        // In the data folder, beside the history's name, where the program makes its files.
        const QByteArray path = EncodePathBytes(history) + ".lock";
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return;
        }
        fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     0666);
        if (fd_ < 0) {
            return;
        }
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            Release();
            return;
        }
        const auto until = std::chrono::steady_clock::now() + kHistoryLockWait;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // A file system without locks has none to wait for.
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= until) {
                Release();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~HistorySaveLock() { Release(); }
    HistorySaveLock(const HistorySaveLock&) = delete;
    HistorySaveLock& operator=(const HistorySaveLock&) = delete;

private:
    void Release() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    int fd_ = -1;
};

int Count(const HistoryList& list) {
    return static_cast<int>(list.items.size());
}

// The general error handling of the history routines; returns its recovery code. A failure to
// write the file is always shown (WriterErrorTail).
int HistoryErrorTail(AppState& state, const HistoryFile& file, const QString& procedure,
                     const FsResult& failure, bool writing = false) {
    // The destination saver says plainly that the file was not there for it first.
    if (procedure == file.saver && file.module == QLatin1String("frmDialog") &&
        failure.number == kErrBadFileName) {
        if (state.options.blnAutoMode) {
            WriteToActionLog(state, LogTime(state) + QStringLiteral("File not found."));
        } else if (state.platform.prompter) {
            state.platform.prompter->MsgBox(QStringLiteral("File not found."), vbOKOnly, {});
        }
    }
    if (writing) {
        return WriterErrorTail(state, failure, procedure, file.module, {}, {}, file.path, kKindFile,
                               file.path);
    }
    return ErrorTail(state, failure, procedure, file.module, {}, {}, file.path, kKindFile);
}

// Reads the file's lines; false when the routine is to go on without them. A file over its
// bound is set aside (`setAside`) or, when it cannot be, left where it is for the routine to
// leave alone.
bool ReadLines(AppState& state, const HistoryFile& file, const QString& procedure,
               QStringList* lines, bool* leave, bool* setAside = nullptr) {
    *leave = false;
    for (int attempt = 1;; ++attempt) {
        OwnFileLines read =
            ReadOwnFileLines(state, *state.platform.fs, file.path, kMaxHistoryFileBytes,
                             file.history + QStringLiteral(" starts empty."));
        if (read.result.ok()) {
            *lines = std::move(read.lines);
            return true;
        }
        if (read.tooLarge) {
            *leave = !read.setAside;
            if (setAside) {
                *setAside = read.setAside;
            }
            return false;
        }
        const int action = HistoryErrorTail(state, file, procedure, read.result);
        if (action == Retry && attempt < kAttempts) {
            continue;
        }
        *leave = action != ResumeNext;
        return false;
    }
}

// Creates the file empty, unless something took its name meanwhile.
void CreateEmptyFile(AppState& state, const HistoryFile& file, const QString& procedure) {
    for (int attempt = 1;; ++attempt) {
        const int fd = ::open(EncodePathBytes(file.path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return;
        }
        if (errno == EEXIST) {
            return;
        }
        const int action =
            HistoryErrorTail(state, file, procedure, FsErrorFromErrno(errno, false, file.path));
        if (action != Retry || attempt >= kAttempts) {
            return;
        }
    }
}

bool HoldsNothing(const HistoryFile& file) {
    struct stat st {};
    const qint64 size = ::stat(EncodePathBytes(file.path).constData(), &st) == 0 ? st.st_size : 0;
    return size <= file.emptyUpTo;
}

// An entry line that stands for no entry: its pair is skipped.
bool IsNoEntry(const HistoryFile& file, const QString& entry) {
    if (HasNoValue(LooseValue(entry)) || entry.size() >= kHistoryMaxLength) {
        return true;
    }
    if (file.patterns) {
        for (const char* builtIn : {"*.lnk", "*.mpl", "*.url"}) {
            if (entry.compare(QLatin1String(builtIn), Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
    }
    return false;
}

// Removes one leading "|" and the first character of every "||" from a default search entry's
// folder list, keeping the tidied list, and tells whether the entry is that list or the entry's
// title.
bool MatchesDefaultSlots(OptionSettings& options, int from, int to, const QString& entry) {
    bool match = false;
    for (int slot = from; slot <= to; ++slot) {
        QString& folders = options.strDefSearchFolder[size_t(slot)];
        if (folders.startsWith(QLatin1Char('|'))) {
            folders.remove(0, 1);
        }
        for (qsizetype at = folders.indexOf(QLatin1String("||")); at >= 0;
             at = folders.indexOf(QLatin1String("||"))) {
            folders.remove(at, 1);
        }
        match =
            match || folders == entry ||
            options.strDefSearchFolderTitle[size_t(slot)].compare(entry, Qt::CaseInsensitive) == 0;
    }
    return match;
}

// Takes a pair into the list when the list has room below the common threshold or the pair is
// newer than the oldest entry; the oldest gives way when the list is full.
void TakePair(HistoryList& list, const QString& entry, const QDateTime& date,
              const QDateTime& now) {
    const int oldest = OldestHistoryEntry(list, now);
    const QDateTime oldestDate = oldest >= 0 ? list.dates[size_t(oldest)] : now;
    if (Count(list) >= kHistoryTakeAllBelow && date <= oldestDate) {
        return;
    }
    if (MakeRoomInHistory(list, now)) {
        InsertHistoryItem(list, entry, date);
    }
}

bool ListHolds(const HistoryFile& file, const QString& entry) {
    const Qt::CaseSensitivity cs = file.patterns ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return FindHistoryItem(file.list, entry, cs, 0, Count(file.list)) >= 0;
}

// The damaged file: Yes leaves it for the user and ends the start; No sends it to the trash and
// starts an empty one.
bool AskAboutDamagedFile(AppState& state, const HistoryFile& file) {
    int answer = vbNo;
    if (state.platform.prompter) {
        answer = state.platform.prompter->MsgBox(
            file.damagedText + QStringLiteral("Would you like to fix it manually, and try again?"),
            vbYesNo + vbQuestion, {});
    }
    if (answer == vbYes) {
        file.list.blnFileLeftForRepair = true;
        return false;
    }
    RecycleObjects(state, {RecycleItem{file.path, {}, true}}, false);
    if (!state.platform.fs->Exists(file.path)) {
        CreateEmptyFile(state, file, file.reader);
    }
    return true;
}

void ShowFirstRunWarning(AppState& state, HelpMenuCommands& help) {
    Prompter* prompter = state.platform.prompter;
    const QString text =
        QStringLiteral(
            "WARNING - Using this program carelessly can make your computer not "
            "function if used improperly!!!") +
        kCrLf + kCrLf +
        QStringLiteral(
            "It gives you the power to rearrange ALMOST ANY file on your pc including "
            "Linux system files.") +
        kCrLf + kCrLf +
        QStringLiteral("Be sure to read the section labeled 'Who is Korvane for?' in help(F1).") +
        kCrLf + kCrLf +
        QStringLiteral(
            "I recommend reading 'Advanced Functions List' in the help menu fully to "
            "begin to understand. ") +
        QStringLiteral(
            "That will explain all the changes I made during development and some the "
            "dangers.") +
        kCrLf + kCrLf +
        QStringLiteral(
            "1. Do not turn on Expert Mode in Option until you have a strong "
            "understanding of Linux.") +
        kCrLf +
        QStringLiteral("2. Work with files in your Documents folder. (Default search folder).") +
        kCrLf +
        QStringLiteral(
            "3. Backup everything until you have firm understanding of the use of "
            "Korvane. In fact ALWAYS backup everything.") +
        kCrLf + kCrLf +
        QStringLiteral("I offer no guarantees, results are ENTIRELY based on your actions.") +
        kCrLf + kCrLf + QStringLiteral("The help file will now open.");
    if (prompter) {
        prompter->MsgBox(text, vbOKOnly + vbCritical, {});
    }
    help.mnuHelp_Help_Click();
    if (prompter &&
        prompter->MsgBox(QStringLiteral("Would you like to see the General Information file?"),
                         vbYesNo + vbQuestion, {}) == vbYes) {
        help.mnuHelp_GenInfo_Click();
    }
    if (prompter &&
        prompter->MsgBox(QStringLiteral("Would you like to see the Advanced Functions file?"),
                         vbYesNo + vbQuestion, {}) == vbYes) {
        help.mnuHelp_Advanced_Click();
    }
}

// Reads a history file into its list; false when the program must end at once.
bool ReadHistoryFile(AppState& state, const HistoryFile& file, HelpMenuCommands* help) {
    if (!state.platform.fs || file.path.isEmpty()) {
        return true;
    }
    FileSystem& fs = *state.platform.fs;
    if (!fs.Exists(file.path)) {
        if (help) {
            ShowFirstRunWarning(state, *help);
        }
        CreateEmptyFile(state, file, file.reader);
        return true;
    }
    // A pipe or a device holds no history; the null device is the user's way to keep none.
    if (UseOwnFile(state, file.path,
                   file.history + QStringLiteral(" starts empty and is not saved.")) !=
        OwnFileUse::Use) {
        return true;
    }
    if (HoldsNothing(file)) {
        return true;
    }
    QStringList lines;
    bool leave = false;
    bool setAside = false;
    if (!ReadLines(state, file, file.reader, &lines, &leave, &setAside)) {
        // Like the first run's, an empty file tells the next start that this is no first run.
        if (setAside) {
            CreateEmptyFile(state, file, file.reader);
        }
        return true;
    }
    const QDateTime now = CurrentTime(state);
    // Lines pair by position: an entry may hold "/" (every location does), so only a line in the
    // place of a date tells a damaged file. A file cut short ends the reading quietly.
    for (qsizetype i = 0; i + 1 < lines.size() && i < 2 * kMaxHistoryPairs && lines[i] != kEndMark;
         i += 2) {
        const QString& entry = lines[i];
        QDateTime date;
        if (ReadHistoryDate(lines[i + 1], state.platform.locale, &date) != HistoryDateLine::Date) {
            return AskAboutDamagedFile(state, file);
        }
        if (IsNoEntry(file, entry)) {
            continue;
        }
        // The search-for list takes a pattern twice; the locations and destinations once.
        if (!file.patterns && ListHolds(file, entry)) {
            continue;
        }
        if (file.defaultSlots && MatchesDefaultSlots(state.options, 0, 20, entry)) {
            continue;
        }
        TakePair(file.list, entry, date, now);
    }
    return true;
}

void SaveHistoryFile(AppState& state, const HistoryFile& file) {
    HistoryList& list = file.list;
    if (list.blnFileLeftForRepair || !state.platform.fs || file.path.isEmpty()) {
        return;
    }
    if (UseOwnFile(state, file.path, file.history + QStringLiteral(" was not saved.")) !=
        OwnFileUse::Use) {
        return;
    }
    const HistorySaveLock lock(file.path);
    FileSystem& fs = *state.platform.fs;
    const QDateTime now = CurrentTime(state);

    if (fs.Exists(file.path) && !HoldsNothing(file)) {
        QStringList lines;
        bool leave = false;
        if (!ReadLines(state, file, file.saver, &lines, &leave) && leave) {
            return;  // the file keeps its content
        }
        // A merge that reaches the end without "*EOF" ends there; the file is rewritten.
        for (qsizetype i = 0;
             i + 1 < lines.size() && i < 2 * kMaxHistoryPairs && lines[i] != kEndMark; i += 2) {
            const QString& entry = lines[i];
            QDateTime date;
            const HistoryDateLine kind =
                ReadHistoryDate(lines[i + 1], state.platform.locale, &date);
            if (kind == HistoryDateLine::NotADate) {
                RecycleObjects(state, {RecycleItem{file.path, {}, true}}, false);
                if (fs.Exists(file.path)) {
                    // Kept at the user's word: it is not replaced either.
                    LogError(state, kErrInvalidValue,
                             QStringLiteral("The damaged history file was kept and not rewritten"),
                             file.saver, file.module, {}, {}, 0,
                             file.saver + QStringLiteral(" has not proceeded as expected."),
                             file.path, kKindFile);
                    return;
                }
                break;
            }
            if (kind == HistoryDateLine::Blank || IsNoEntry(file, entry) ||
                ListHolds(file, entry)) {
                continue;  // for an entry both hold, the list's date wins
            }
            if (file.defaultSlots && MatchesDefaultSlots(state.options, 1, 20, entry)) {
                continue;
            }
            TakePair(list, entry, date, now);
        }
    }

    QString text;
    for (int i = list.intFirstHistoryIndex; i < Count(list); ++i) {
        const QString& entry = list.items[size_t(i)];
        if (HasNoValue(LooseValue(entry))) {
            continue;
        }
        if (!ListEntryRefusal(entry, ListForm::Lines).isEmpty()) {
            LogError(
                state, kErrInvalidValue,
                QStringLiteral("A history entry holds a line break and was not saved: ") + entry,
                file.saver, file.module, {}, {}, 0,
                file.saver + QStringLiteral(" has not proceeded as expected."), file.path,
                kKindFile);
            continue;
        }
        const QDateTime& date = list.dates[size_t(i)];
        // An undated entry is saved as used now, so the file always reads back.
        text += entry + kCrLf + HistoryDateText(HasNoValue(LooseValue(date)) ? now : date) + kCrLf;
    }
    text += kEndMark + kCrLf;
    for (int attempt = 1;; ++attempt) {
        const FsResult written = fs.WriteTextFile(file.path, text);
        if (written.ok() || HistoryErrorTail(state, file, file.saver, written, true) != Retry ||
            attempt >= kAttempts) {
            return;
        }
    }
}

}  // namespace

HistoryDateLine ReadHistoryDate(const QString& line, const FormatLocale& locale, QDateTime* date) {
    const QString text = line.trimmed();
    if (text == QLatin1String("12:00:00 AM")) {
        return HistoryDateLine::Blank;
    }
    const FormatLocale fixed = FormatLocale::EnglishUS();
    for (const FormatLocale* form : {&fixed, &locale}) {
        const QDateTime both = form->names.toDateTime(
            text, form->shortDateFormat + QLatin1Char(' ') + form->longTimeFormat);
        if (both.isValid()) {
            *date = both;
            return HistoryDateLine::Date;
        }
        const QDate day = form->names.toDate(text, form->shortDateFormat);
        if (day.isValid()) {
            *date = QDateTime(day, QTime(0, 0));
            return HistoryDateLine::Date;
        }
        // The general date of the zero date is the time alone.
        const QTime time = form->names.toTime(text, form->longTimeFormat);
        if (time.isValid()) {
            *date = QDateTime(ZeroDateTime().date(), time);
            return HasNoValue(LooseValue(*date)) ? HistoryDateLine::Blank : HistoryDateLine::Date;
        }
    }
    return HistoryDateLine::NotADate;
}

QString HistoryDateText(const QDateTime& date) {
    return FormatGeneralDate(date, FormatLocale::EnglishUS());
}

bool OpenSearchHistoryFile(AppState& state, HelpMenuCommands& help) {
    AddBuiltInSearchPatterns(state.histories.searchFor);
    return ReadHistoryFile(state, SearchForFile(state), &help);
}

bool OpenFolderHistoryFile2(AppState& state, FolderHistoryOwner owner) {
    return ReadHistoryFile(state, FolderFile(state, owner), nullptr);
}

void SaveSearchHistoryFile(AppState& state) {
    SaveHistoryFile(state, SearchForFile(state));
}

void SaveFolderHistoryFile2(AppState& state, FolderHistoryOwner owner) {
    SaveHistoryFile(state, FolderFile(state, owner));
}

}  // namespace korvane
