#include "settings/OptionFile.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

#include "common/BoundedReads.h"
#include "common/EnvVars.h"
#include "common/ErrorHandler.h"
#include "common/ListEntries.h"
#include "common/OwnFiles.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "common/platform/Prompter.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kEndMark = QStringLiteral("*EOF");
const QString kModule = QStringLiteral("frmSearch");
const QString kReaderName = QStringLiteral("OpenOptionFile");

// Error numbers of the records written for damaged lines.
constexpr long kErrSubscriptOutOfRange = 9;
constexpr long kErrTypeMismatch = 13;
constexpr long kErrInvalidValue = 380;

// The option file has fewer than two hundred lines. Its longest are the 19 default search
// entries, each two texts of at most 32,767 characters (the options window's boxes): under
// 4 MiB together, so a file over 8 MiB never came from the program.
constexpr qint64 kMaxOptionFileBytes = qint64(8) << 20;

void WriteRecord(AppState& state, const PendingErrorRecord& r) {
    if (r.evenIfSkipped) {
        LogErrorEvenIfSkipped(state, r.number, r.description, r.routine, r.module, r.object, r.path,
                              r.recovery, r.message, r.searchOrDestination, r.objectKind);
    } else {
        LogError(state, r.number, r.description, r.routine, r.module, r.object, r.path, r.recovery,
                 r.message, r.searchOrDestination, r.objectKind);
    }
}

// The reader runs before the logs are open at start-up; its records wait for them then.
void RecordReaderError(AppState& state, long number, const QString& description,
                       const QString& path, bool evenIfSkipped = false) {
    PendingErrorRecord record{number,
                              description,
                              kReaderName,
                              kModule,
                              {},
                              path,
                              ResumeNext,
                              kReaderName + QStringLiteral(" has not proceeded as expected."),
                              state.paths.strOptionFile,
                              kKindFile,
                              evenIfSkipped};
    if (state.logs.strLogsReady == QStringLiteral("Yes")) {
        WriteRecord(state, record);
    } else {
        state.options.readerMarks.pendingRecords.push_back(std::move(record));
    }
}

struct BoolKey {
    const char* key;
    bool OptionSettings::*member;
    bool OptionKeysFound::*found;  // null for keys without a default of their own
};

// The truth-value keys the reader knows, with their found marks.
const std::array<BoolKey, 17> kBoolKeys{{
    {"blnAllowAll", &OptionSettings::blnAllowAll, nullptr},
    {"blnAllowUserSelectSubfolders", &OptionSettings::blnAllowUserSelectSubfolders, nullptr},
    {"blnDefaultToIncludeSubfolders", &OptionSettings::blnDefaultToIncludeSubfolders, nullptr},
    {"blnAutoOptions", &OptionSettings::blnAutoOptions, &OptionKeysFound::blnAutoOptions},
    {"blnSkipNTFS", &OptionSettings::blnSkipNTFS, &OptionKeysFound::blnSkipNTFS},
    {"blnErrorLog", &OptionSettings::blnErrorLog, &OptionKeysFound::blnErrorLog},
    {"blnFileLog", &OptionSettings::blnFileLog, &OptionKeysFound::blnFileLog},
    {"blnListDupsWhenSearchStringsNotExclusive",
     &OptionSettings::blnListDupsWhenSearchStringsNotExclusive, nullptr},
    {"blnLockColumnWidths", &OptionSettings::blnLockColumnWidths, nullptr},
    {"blnNoColumnWarning", &OptionSettings::blnNoColumnWarning, nullptr},
    {"blnNoContextMenuWarning", &OptionSettings::blnNoContextMenuWarning, nullptr},
    {"blnRemoveEnvVar", &OptionSettings::blnRemoveEnvVar, nullptr},
    {"blnSort", &OptionSettings::blnSort, nullptr},
    {"blnAutoMode", &OptionSettings::blnAutoMode, nullptr},
    {"blnAutoEnvVar", &OptionSettings::blnAutoEnvVar, nullptr},
    {"blnAskWebTime", &OptionSettings::blnAskWebTime, nullptr},
    {"blnAskWebSize", &OptionSettings::blnAskWebSize, nullptr},
}};

// The order of the column lines in the file.
constexpr std::array<int, 24> kListItemLineOrder{1,  2,  3,  4,  5,  6,  7,  10, 8,  9,  11, 12,
                                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

QString TruthText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString KeyLine(const char* key, const QString& value) {
    return QLatin1String(key) + QStringLiteral(" = ") + value;
}

// Fixed form, whatever the locale: "8", "2.5".
QString SingleText(float value) {
    return QString::number(static_cast<double>(value), 'g', 7);
}

std::optional<bool> ReadTruth(const QString& value) {
    const QString text = value.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    return std::nullopt;
}

std::optional<int> ReadWholeNumber(const QString& value, int max) {
    bool ok = false;
    const uint number = value.trimmed().toUInt(&ok, 10);
    if (!ok || number > static_cast<uint>(max)) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// Written with ".", read with "." or "," (a file edited under a locale that uses ",").
std::optional<float> ReadSingle(const QString& value) {
    QString text = value.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const float number = text.toFloat(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

// A text value must stay on its line; one that holds a line break is not written.
QString LineSafe(AppState& state, const QString& text, const QString& what) {
    if (ListEntryRefusal(text, ListForm::Lines).isEmpty()) {
        return text;
    }
    LogError(state, kErrInvalidValue,
             what + QStringLiteral(" holds a line break and was not saved: ") + text,
             QStringLiteral("SaveOptionFile"), QStringLiteral("Module1"), {}, {}, 0,
             QStringLiteral("SaveOptionFile has not proceeded as expected."),
             state.paths.strOptionFile, kKindFile);
    return {};
}

// The pieces of one option-file line, as the reader splits it.
struct SplitLine {
    QString key;      // text before the first blank
    QString value;    // from two characters after the first "="
    QString rest;     // text after the first blank
    QString index;    // between the first "(" and the first ")"
    QString folders;  // from two characters after the first "=" to the last "["
    QString title;    // after the last "["
    bool hasBracket = false;
};

SplitLine Split(const QString& line) {
    SplitLine split;
    const auto blank = line.indexOf(QLatin1Char(' '));
    split.key = blank < 0 ? line : line.left(blank);
    split.rest = blank < 0 ? QString() : line.mid(blank + 1);
    const auto equals = line.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        split.value = line.mid(equals + 2);
    }
    const auto open = line.indexOf(QLatin1Char('('));
    const auto close = line.indexOf(QLatin1Char(')'));
    if (open >= 0 && close >= 0) {
        split.index = line.mid(open + 1, close - open - 1);
    }
    // Folder texts may hold "[" themselves; the title never does.
    const auto bracket = line.lastIndexOf(QLatin1Char('['));
    if (bracket >= 0) {
        split.hasBracket = true;
        if (equals >= 0 && bracket > equals + 2) {
            split.folders = line.mid(equals + 2, bracket - equals - 2);
        }
        split.title = line.mid(bracket + 1);
    }
    return split;
}

// One read of the option file.
class OptionFileReader {
public:
    explicit OptionFileReader(AppState& state) : state_(state), options_(state.options) {}

    // Returns true when every line could be read.
    bool Read(const QStringList& lines) {
        for (int number = 0; number < lines.size(); ++number) {
            line_ = lines[number];
            lineNumber_ = number + 1;
            const SplitLine split = Split(line_);
            if (split.key == kEndMark) {
                saved_.last = includeLines_ - 1;
                endReached_ = true;
                break;
            }
            ReadLine(split);
        }
        if (!endReached_) {
            saved_.last = 0;  // only position 0 counts in a file cut short
        }
        return clean_;
    }

    const OptionKeysFound& found() const { return found_; }
    const SavedEnvList& saved() const { return saved_; }

private:
    void ReadLine(const SplitLine& split) {
        const QString& key = split.key;
        if (key == QLatin1String("Include") || key == QLatin1String("Exclude")) {
            ++includeLines_;
            ReadEnvLine(split.rest, key == QLatin1String("Include"));
            return;
        }
        for (const BoolKey& entry : kBoolKeys) {
            if (key == QLatin1String(entry.key)) {
                ReadBool(entry, split.value);
                return;
            }
        }
        for (std::size_t i = 0; i < kAttribOptions.size(); ++i) {
            if (key == QLatin1String(kAttribOptions[i].key)) {
                ReadAttrib(i, split.value);
                return;
            }
        }
        if (key == QLatin1String("blnListItems")) {
            ReadListItem(split);
        } else if (key == QLatin1String("bytFilesVsDirs")) {
            if (const auto number = ReadWholeNumber(split.value, FindEmptyFolders)) {
                options_.bytFilesVsDirs = static_cast<std::uint8_t>(*number);
                options_.readerMarks.filesVsDirs = true;
            } else {
                Damaged(kErrInvalidValue, QStringLiteral("No object kind"));
            }
        } else if (key == QLatin1String("bytSortBy")) {
            if (const auto number = ReadWholeNumber(split.value, OptionSettings::kOptionColumns)) {
                options_.bytSortBy = static_cast<std::uint8_t>(*number);
            } else {
                options_.bytSortBy = 0;
                Damaged(kErrInvalidValue, QStringLiteral("No column"));
            }
        } else if (key == QLatin1String("sngDefWebSeconds")) {
            if (const auto number = ReadSingle(split.value)) {
                options_.sngDefWebSeconds = *number;
                found_.sngDefWebSeconds = true;
            } else {
                found_.sngDefWebSeconds = false;
                Damaged(kErrTypeMismatch, QStringLiteral("No number"));
            }
        } else if (key == QLatin1String("strDefWebSize")) {
            options_.strDefWebSize = split.value;
            found_.strDefWebSize = true;
        } else if (key.startsWith(QLatin1String("strDefSearchFolder"))) {
            ReadSlot(split);
        }
    }

    void ReadBool(const BoolKey& entry, const QString& value) {
        const auto truth = ReadTruth(value);
        if (!truth) {
            options_.*entry.member = false;
            if (entry.found != nullptr) {
                found_.*entry.found = false;
            }
            Damaged(kErrTypeMismatch, QStringLiteral("No truth value"));
            return;
        }
        options_.*entry.member = *truth;
        if (entry.found != nullptr) {
            found_.*entry.found = true;
        }
        if (entry.member == &OptionSettings::blnAllowUserSelectSubfolders) {
            options_.readerMarks.includeSubFoldersEnabled = true;
        } else if (entry.member == &OptionSettings::blnDefaultToIncludeSubfolders) {
            options_.readerMarks.includeSubFoldersValue = true;
        }
    }

    void ReadAttrib(std::size_t i, const QString& value) {
        const auto state = ReadWholeNumber(value, AttribGrey);
        if (!state) {
            found_.attrib[i] = false;
            Damaged(kErrInvalidValue, QStringLiteral("No attribute state"));
            return;
        }
        options_.*kAttribOptions[i].member = static_cast<std::uint8_t>(*state);
        found_.attrib[i] = true;
    }

    void ReadListItem(const SplitLine& split) {
        found_.listItems = true;
        for (int column = 1; column <= OptionSettings::kOptionColumns; ++column) {
            if (split.index == QLatin1String(kListItemKeys[column])) {
                if (const auto truth = ReadTruth(split.value)) {
                    options_.blnListItems[column] = *truth;
                    options_.shortcutColumnsChosen[column] = *truth;
                } else {
                    Damaged(kErrTypeMismatch, QStringLiteral("No truth value"));
                }
                return;
            }
        }
    }

    void ReadSlot(const SplitLine& split) {
        const auto slot = ReadWholeNumber(split.index, OptionSettings::kDefSearchSlots - 1);
        if (!slot) {
            Damaged(kErrSubscriptOutOfRange, QStringLiteral("No default search entry"));
            return;
        }
        options_.strDefSearchFolder[*slot] = split.folders;
        options_.strDefSearchFolderTitle[*slot] =
            split.hasBracket && !split.folders.isEmpty() ? split.title : QString();
        if (*slot == 0) {
            if (split.folders.isEmpty()) {
                options_.strDefSearchFolder[0] = DefaultDocumentsFolder();
            }
            found_.slot0 = true;
        }
    }

    // "Include NAME 07": the position is the whole number after the last blank.
    void ReadEnvLine(const QString& rest, bool include) {
        const auto blank = rest.lastIndexOf(QLatin1Char(' '));
        const auto position =
            blank < 0 ? std::nullopt
                      : ReadWholeNumber(rest.mid(blank + 1), EnvVarTable::kMaxEntries - 1);
        if (!position || blank == 0) {
            Damaged(kErrSubscriptOutOfRange, QStringLiteral("No environment position"));
            return;
        }
        saved_.names[*position] = rest.left(blank);
        saved_.include[*position] = include;
    }

    void Damaged(long number, const QString& what) {
        clean_ = false;
        RecordReaderError(state_, number,
                          what + QStringLiteral(" in line ") + QString::number(lineNumber_) +
                              QStringLiteral(": ") + line_,
                          {});
    }

    AppState& state_;
    OptionSettings& options_;
    OptionKeysFound found_;
    SavedEnvList saved_;
    int includeLines_ = 0;
    bool endReached_ = false;
    bool clean_ = true;
    QString line_;
    int lineNumber_ = 0;
};

// The copy made when the file comes from another version: "KVOptionFile_<line 2>.txt" beside
// it. Line 2 is outside input, so it can only name a file in that folder, and a long one is cut
// to a name the file system takes.
QString UpgradeCopyPath(const AppState& state, const QString& optionFile,
                        const QString& versionLine) {
    return JoinPath(QFileInfo(optionFile).path(),
                    FitName(QStringLiteral("KVOptionFile_") + versionLine, QStringLiteral(".txt"),
                            state.platform.limits.nameMax));
}

void ApplyListSort(AppState& state) {
    state.columns.intSortKey = state.options.bytSortBy;
    state.columns.intSortOrder = state.options.blnSort ? 1 : 0;
    state.columns.blnSorted = true;
}

}  // namespace

void WritePendingOptionFileRecords(AppState& state) {
    auto records = std::move(state.options.readerMarks.pendingRecords);
    state.options.readerMarks.pendingRecords.clear();
    for (const PendingErrorRecord& r : records) {
        WriteRecord(state, r);
    }
}

QString OptionFileVersionText() {
    return QStringLiteral("1.0.0");
}

QString OptionFileText(AppState& state) {
    const OptionSettings& o = state.options;
    QStringList lines;
    lines << QStringLiteral("Korvane Settings - Version") << OptionFileVersionText()
          << QStringLiteral("DO NOT EDIT WHILE KORVANE IS RUNNING, edits will be lost at close.");
    lines << KeyLine("blnAllowAll", TruthText(o.blnAllowAll))
          << KeyLine("blnAllowUserSelectSubfolders", TruthText(o.blnAllowUserSelectSubfolders))
          << KeyLine("blnDefaultToIncludeSubfolders", TruthText(o.blnDefaultToIncludeSubfolders))
          << KeyLine("blnAutoOptions", TruthText(o.blnAutoOptions))
          << KeyLine("blnSkipNTFS", TruthText(o.blnSkipNTFS));
    lines << KeyLine("bytFilesVsDirs", QString::number(o.bytFilesVsDirs))
          << KeyLine("bytReadOnly", QString::number(o.bytReadOnly))
          << KeyLine("bytSystem", QString::number(o.bytSystem))
          << KeyLine("bytHidden", QString::number(o.bytHidden))
          << KeyLine("bytArchive", QString::number(o.bytArchive))
          << KeyLine("byt64", QString::number(o.byt64))
          << KeyLine("byt128", QString::number(o.byt128))
          << KeyLine("byt256", QString::number(o.byt256))
          << KeyLine("byt512", QString::number(o.byt512))
          << KeyLine("bytAlias", QString::number(o.bytAlias))
          << KeyLine("bytCompressed", QString::number(o.bytCompressed));
    for (int slot = 0; slot < OptionSettings::kStoredDefSearchSlots; ++slot) {
        const QString what = QStringLiteral("strDefSearchFolder(%1)").arg(slot);
        lines << what + QStringLiteral(" = ") + LineSafe(state, o.strDefSearchFolder[slot], what) +
                     QLatin1Char('[') + LineSafe(state, o.strDefSearchFolderTitle[slot], what);
    }
    for (int column : kListItemLineOrder) {
        const bool shortcut = column >= OptionSettings::kFirstShortcutColumn &&
                              column <= OptionSettings::kLastShortcutColumn;
        lines << QStringLiteral("blnListItems (") + QLatin1String(kListItemKeys[column]) +
                     QStringLiteral(") = ") +
                     TruthText(shortcut ? o.shortcutColumnsChosen[column] : o.blnListItems[column]);
    }
    lines << KeyLine("blnLockColumnWidths", TruthText(o.blnLockColumnWidths))
          << KeyLine("bytSortBy", QString::number(o.bytSortBy))
          << KeyLine("blnSort", TruthText(o.blnSort))
          << KeyLine("blnListDupsWhenSearchStringsNotExclusive",
                     TruthText(o.blnListDupsWhenSearchStringsNotExclusive))
          << KeyLine("blnNoContextMenuWarning", TruthText(o.blnNoContextMenuWarning))
          << KeyLine("blnNoColumnWarning", TruthText(o.blnNoColumnWarning))
          << KeyLine("blnErrorLog", TruthText(o.blnErrorLog))
          << KeyLine("blnFileLog", TruthText(o.blnFileLog))
          << KeyLine("blnAutoMode", TruthText(o.blnAutoMode))
          << KeyLine("sngDefWebSeconds", SingleText(o.sngDefWebSeconds))
          << KeyLine("strDefWebSize",
                     LineSafe(state, o.strDefWebSize, QStringLiteral("strDefWebSize")))
          << KeyLine("blnAskWebTime", TruthText(o.blnAskWebTime))
          << KeyLine("blnAskWebSize", TruthText(o.blnAskWebSize))
          << KeyLine("blnAutoEnvVar", TruthText(o.blnAutoEnvVar))
          << KeyLine("blnRemoveEnvVar", TruthText(o.blnRemoveEnvVar));
    const EnvVarTable& env = state.envVars;
    const int count = std::min<int>(env.bytEnvVarCount, static_cast<int>(env.strEnvVarName.size()));
    for (int i = 0; i < count; ++i) {
        const bool include =
            i < static_cast<int>(env.blnEnvVarInclude.size()) && env.blnEnvVarInclude[i];
        lines << (include ? QStringLiteral("Include ") : QStringLiteral("Exclude ")) +
                     env.strEnvVarName[i] + QLatin1Char(' ') +
                     QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    return lines.join(kCrLf) + kCrLf + kEndMark;
}

bool SaveOptionFile(AppState& state) {
    // Records of a start-up read that nobody wrote yet go to the error log now at the latest.
    if (state.logs.strLogsReady == QStringLiteral("Yes")) {
        WritePendingOptionFileRecords(state);
    }
    FileSystem* fs = state.platform.fs;
    // The null device keeps no options, at the user's word; a pipe or a device is not replaced.
    switch (fs != nullptr ? UseOwnFile(state, state.paths.strOptionFile,
                                       QStringLiteral("The options were not saved."))
                          : OwnFileUse::Use) {
        case OwnFileUse::Use:
            break;
        case OwnFileUse::KeepNone:
            return true;
        case OwnFileUse::Refused:
            return false;
    }
    const QString text = OptionFileText(state);
    const FsResult written = fs != nullptr
                                 ? fs->WriteTextFile(state.paths.strOptionFile, text)
                                 : FsResult{kErrPathNotFound, 0, QStringLiteral("No file system")};
    if (written.ok()) {
        return true;
    }
    Prompter* prompter = state.platform.prompter;
    if (written.number == kErrPermissionDenied) {
        // Shown in Automatic mode too: the user must know the options were not kept.
        if (prompter != nullptr) {
            prompter->MsgBox(
                QStringLiteral("Having trouble rebuilding new option file. ") + kCrLf + kCrLf +
                    QStringLiteral("Backup copy is - ") + state.paths.strDataFolder +
                    QStringLiteral("/KVOptionFile.bak") + kCrLf + kCrLf +
                    QStringLiteral("To restore it first be sure 'Korvane' is no longer running.") +
                    kCrLf + kCrLf +
                    QStringLiteral("Second change the extension from .bak to .txt ") + kCrLf +
                    kCrLf +
                    QStringLiteral(
                        "If your options are not that important to you next time you run "
                        "the program, a new blank Option file will be generated."),
                vbOKOnly);
        }
        return false;
    }
    state.error.lngErrNumber = written.number;
    state.error.strErrDescription = written.description;
    state.error.strErrMessage = QStringLiteral("SaveOptionFile has not proceeded as expected. ") +
                                QStringLiteral("unexpected error ") +
                                QString::number(written.number) + QLatin1Char(' ') +
                                written.description;
    if (!state.options.blnAutoMode && prompter != nullptr) {
        prompter->MsgBox(state.error.strErrMessage, vbOKOnly);
    }
    LogError(state, written.number, written.description, QStringLiteral("SaveOptionFile"),
             QStringLiteral("Module1"), {}, {}, 0, state.error.strErrMessage,
             state.paths.strOptionFile, kKindFile);
    state.error.strErrMessage.clear();
    return false;
}

void OpenOptionFile(AppState& state) {
    OptionSettings& options = state.options;
    options.readerMarks = {};
    FileSystem* fs = state.platform.fs;
    const QString& file = state.paths.strOptionFile;

    OwnFileLines read;
    bool readable = false;
    if (fs != nullptr && fs->Exists(file) &&
        UseOwnFile(
            state, file,
            QStringLiteral("Korvane starts with its default options and does not save them.")) ==
            OwnFileUse::Use) {
        // Read again only when the user asks; otherwise the program runs on the defaults of a
        // first start, as it does when the file is too large to be one of its own.
        for (;;) {
            read = ReadOwnFileLines(state, *fs, file, kMaxOptionFileBytes,
                                    QStringLiteral("Korvane starts with its default options."));
            readable = read.result.ok();
            if (readable || read.tooLarge ||
                ErrorTail(state, read.result, kReaderName, kModule, {}, {}, file, kKindFile) !=
                    Retry) {
                break;
            }
        }
    }
    if (!readable) {
        NoFileDefaults(options);
        ApplyListSort(state);
        BuildEnvVarTable(state, SavedEnvList{});
        return;
    }
    options.readerMarks.blnOptionFileFound = true;

    const QStringList& lines = read.lines;
    // The copies hold the lines as they were read, with the writer's line ends.
    const QString text = lines.join(kCrLf);
    if (lines.size() >= 2 && lines[1] != OptionFileVersionText()) {
        const QString copy = UpgradeCopyPath(state, file, lines[1]);
        const QString notMade =
            QStringLiteral("No copy of the options from the other version was made.");
        const bool usable = UseOwnFile(state, copy, notMade) == OwnFileUse::Use;
        const FsResult copied = usable ? fs->WriteTextFile(copy, text) : FsResult::Success();
        if (usable && copied.ok() && state.platform.prompter != nullptr) {
            // Shown in Automatic mode too.
            state.platform.prompter->MsgBox(
                QStringLiteral("Since you have upgraded Korvane or possibly editted your options "
                               "manually, ") +
                    QStringLiteral("a backup named:") + kCrLf + kCrLf + copy +
                    QStringLiteral(" was created."),
                vbOKOnly);
        } else if (!copied.ok()) {
            // The file is rewritten at exit, so a copy that failed is always logged; the file
            // itself read well, and its backup is still made.
            RecordReaderError(state, copied.number,
                              QStringLiteral("The copy of the option file from another version "
                                             "could not be made: ") +
                                  copied.description,
                              copy, true);
            TellNotWritten(state, copy, copied, notMade);
        }
    }

    OptionFileReader reader(state);
    const bool clean = reader.Read(lines);
    KeyMissingDefaults(options, reader.found());
    ApplyListSort(state);
    BuildEnvVarTable(state, reader.saved());

    // The backup keeps the last file that read without error.
    const QString& backupFile = state.paths.strOptionBackupFile;
    const QString noBackup = QStringLiteral("No backup of the options was made.");
    if (clean && !backupFile.isEmpty() &&
        UseOwnFile(state, backupFile, noBackup) == OwnFileUse::Use) {
        const FsResult backup = fs->WriteTextFile(backupFile, text);
        if (!backup.ok()) {
            RecordReaderError(state, backup.number, backup.description, backupFile);
            TellNotWritten(state, backupFile, backup, noBackup);
        }
    }
}

}  // namespace korvane
