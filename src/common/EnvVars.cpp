#include "common/EnvVars.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "common/ActionLog.h"
#include "common/platform/Environment.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "state/AppState.h"

namespace korvane {

namespace {

constexpr int kLastIndex = EnvVarTable::kMaxEntries - 1;

// A 32-bit process on a 64-bit system would see the 32-bit program folders under these names;
// the table and the expansion read the native ones instead.
QString MapWow64Name(const QString& name, bool wow64) {
    if (wow64) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("programfiles")) {
            return QStringLiteral("ProgramW6432");
        }
        if (lower == QLatin1String("commonprogramfiles")) {
            return QStringLiteral("CommonProgramW6432");
        }
    }
    return name;
}

// The table while it is built: saved positions stay reserved, so it may have gaps.
struct TableUnderConstruction {
    std::array<QString, EnvVarTable::kMaxEntries> names;
    std::array<QString, EnvVarTable::kMaxEntries> values;
    std::array<bool, EnvVarTable::kMaxEntries> include{};
};

// Admits the candidates of one source. `lastUsed` is the highest index reserved or filled.
void AddEnvVarsToTable(AppState& state, const SavedEnvList& saved, int savedLast, int& lastUsed,
                       const EnvPairs& candidates, TableUnderConstruction& table) {
    const FileSystem* fs = state.platform.fs;
    for (const auto& [name, value] : candidates) {
        // Only single absolute folders qualify: lists of folders and per-drive entries never do,
        // nor a folder whose name holds "|", which no expansion takes (ExpandPathVariables).
        if (name.isEmpty() || name.startsWith(QLatin1Char('=')) ||
            !value.startsWith(QLatin1Char('/')) || value.contains(QLatin1Char(';')) ||
            value.contains(QLatin1Char('|'))) {
            continue;
        }
        bool known = false;
        for (int i = 0; i <= lastUsed && !known; ++i) {
            known = table.names[i] == name;
        }
        if (known || fs == nullptr || !fs->FolderExists(value)) {
            continue;
        }
        int index = -1;
        bool include = false;
        for (int p = 0; p <= savedLast; ++p) {
            if (!saved.names[p].isEmpty() && saved.names[p] == name) {
                index = p;
                include = saved.include[p];
                break;
            }
        }
        if (index < 0) {
            if (lastUsed >= kLastIndex) {
                continue;  // the table is full; later variables are left out
            }
            index = ++lastUsed;
        }
        table.names[index] = name;
        table.values[index] = value;  // admitted only when it exists as spelled
        table.include[index] = include;
    }
}

EnvPairs ExpandedValues(AppState& state, const EnvPairs& pairs) {
    EnvPairs expanded;
    expanded.reserve(pairs.size());
    for (const auto& [name, value] : pairs) {
        expanded.emplace_back(name, RemoveEnvVarAndRestorePath(state, value));
    }
    return expanded;
}

// The length of the prefix of `path` that the folder `value` covers, ending at a "/"
// boundary; -1 when it does not hold the path.
int FolderPrefixLength(const QString& path, QString value) {
    while (value.size() > 1 && value.endsWith(QLatin1Char('/'))) {
        value.chop(1);
    }
    if (value.isEmpty()) {
        return -1;
    }
    if (value == QLatin1String("/")) {
        return path.startsWith(QLatin1Char('/')) ? 1 : -1;
    }
    if (path == value || (path.startsWith(value) && path.at(value.size()) == QLatin1Char('/'))) {
        return static_cast<int>(value.size());
    }
    return -1;
}

// The forms a variable takes in a path: "%NAME%" (the form stored files keep), "$NAME" and
// "${NAME}" as a shell writes them, and "~" for the home folder at the start of a path.
struct VariableMarker {
    qsizetype start = 0;      // the marker's first character
    qsizetype length = 0;     // the characters it spans
    QString name;             // the variable it names ("HOME" for "~")
    bool wellFormed = false;  // the name can be a variable's ("%1 %" cannot)
    qsizetype resumeAt = 0;   // where the search goes on when the marker stays as written
};

bool IsShellNameStart(QChar c) {
    return c == QLatin1Char('_') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsShellNameCharacter(QChar c) {
    return IsShellNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool IsShellName(const QString& name) {
    if (name.isEmpty() || !IsShellNameStart(name.front())) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), IsShellNameCharacter);
}

std::optional<VariableMarker> NextPercentMarker(const QString& text, qsizetype from) {
    const auto open = text.indexOf(QLatin1Char('%'), from);
    const auto close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
    if (close < 0) {
        return std::nullopt;
    }
    VariableMarker marker;
    marker.start = open;
    marker.length = close - open + 1;
    marker.name = text.mid(open + 1, close - open - 1);
    marker.wellFormed =
        !marker.name.isEmpty() && std::none_of(marker.name.begin(), marker.name.end(), [](QChar c) {
            return c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('|');
        });
    marker.resumeAt = close;  // the closing "%" may open the next pair
    return marker;
}

std::optional<VariableMarker> NextDollarMarker(const QString& text, qsizetype from) {
    for (auto dollar = text.indexOf(QLatin1Char('$'), from); dollar >= 0;
         dollar = text.indexOf(QLatin1Char('$'), dollar + 1)) {
        const qsizetype next = dollar + 1;
        VariableMarker marker;
        marker.start = dollar;
        marker.wellFormed = true;
        marker.resumeAt = next;
        if (next < text.size() && text.at(next) == QLatin1Char('{')) {
            const auto close = text.indexOf(QLatin1Char('}'), next + 1);
            if (close > 0 && IsShellName(text.mid(next + 1, close - next - 1))) {
                marker.name = text.mid(next + 1, close - next - 1);
                marker.length = close - dollar + 1;
                return marker;
            }
        } else if (next < text.size() && IsShellNameStart(text.at(next))) {
            qsizetype end = next;
            while (end < text.size() && IsShellNameCharacter(text.at(end))) {
                ++end;
            }
            marker.name = text.mid(next, end - next);
            marker.length = end - dollar;
            return marker;
        }
        // A "$" that starts no name is an ordinary character.
    }
    return std::nullopt;
}

// "~" alone or before "/", at the start of the text or of one of its "|"-separated paths.
std::optional<VariableMarker> NextHomeMarker(const QString& text, qsizetype from) {
    for (auto tilde = text.indexOf(QLatin1Char('~'), from); tilde >= 0;
         tilde = text.indexOf(QLatin1Char('~'), tilde + 1)) {
        const bool starts = tilde == 0 || text.at(tilde - 1) == QLatin1Char('|');
        const bool ends = tilde + 1 == text.size() || text.at(tilde + 1) == QLatin1Char('/') ||
                          text.at(tilde + 1) == QLatin1Char('|');
        if (starts && ends) {
            VariableMarker marker;
            marker.start = tilde;
            marker.length = 1;
            marker.name = QStringLiteral("HOME");
            marker.wellFormed = true;
            marker.resumeAt = tilde + 1;
            return marker;
        }
    }
    return std::nullopt;
}

// The first marker of any form at or after `from`.
std::optional<VariableMarker> NextVariableMarker(const QString& text, qsizetype from) {
    std::optional<VariableMarker> first;
    for (auto marker : {NextPercentMarker(text, from), NextDollarMarker(text, from),
                        NextHomeMarker(text, from)}) {
        if (marker && (!first || marker->start < first->start)) {
            first = marker;
        }
    }
    return first;
}

}  // namespace

bool IsCurrentProcessWow64(const AppState& state) {
    return state.platform.env != nullptr && state.platform.env->IsWow64();
}

void ClearEnvVarTable(EnvVarTable& table) {
    table.strEnvVarName.clear();
    table.strEnvVarValue.clear();
    table.blnEnvVarInclude.clear();
    table.bytEnvVarCount = 0;
    table.intEnvVarLast = 0;
}

void BuildEnvVarTable(AppState& state, const SavedEnvList& saved) {
    ClearEnvVarTable(state.envVars);
    if (state.platform.env == nullptr) {
        state.envVars.intEnvVarLast = -1;
        return;
    }
    const Environment& env = *state.platform.env;
    const int savedLast = std::min(saved.last, kLastIndex);
    int lastUsed = savedLast;
    TableUnderConstruction table;

    const bool wow64 = IsCurrentProcessWow64(state);
    EnvPairs process;
    for (const auto& [name, value] : env.Process()) {
        const QString source = MapWow64Name(name, wow64);
        process.emplace_back(name, source == name ? value : env.Value(source));
    }
    AddEnvVarsToTable(state, saved, savedLast, lastUsed, process, table);
    AddEnvVarsToTable(state, saved, savedLast, lastUsed, ExpandedValues(state, env.System()),
                      table);
    AddEnvVarsToTable(state, saved, savedLast, lastUsed, ExpandedValues(state, env.User()), table);

    // Saved positions whose variable is gone leave no gap; the order stays: saved entries in
    // their saved order, then the new ones in the order found.
    for (int i = 0; i <= lastUsed; ++i) {
        if (table.names[i].isEmpty()) {
            continue;
        }
        state.envVars.strEnvVarName.push_back(table.names[i]);
        state.envVars.strEnvVarValue.push_back(table.values[i]);
        state.envVars.blnEnvVarInclude.push_back(table.include[i]);
    }
    state.envVars.bytEnvVarCount = static_cast<int>(state.envVars.strEnvVarName.size());
    state.envVars.intEnvVarLast = state.envVars.bytEnvVarCount - 1;
}

QString RemoveEnvVarAndRestorePath(AppState& state, const QString& path) {
    QString text = path;
    return RemoveEnvVarAndRestorePath(state, text);
}

namespace {

// RemoveEnvVarAndRestorePath, with its action-log line written to `log` when one is given.
QString ExpandPathVariables(const AppState& state, QString& path, AppState* log) {
    const QString given = path;
    QString text = path;
    bool fullPathInside = false;
    const Environment* env = state.platform.env;
    if (env != nullptr) {
        // Only the first marked variable is mapped, as the table maps it.
        const auto p1 = text.indexOf(QLatin1Char('%'));
        const auto p2 = p1 < 0 ? -1 : text.indexOf(QLatin1Char('%'), p1 + 1);
        if (p2 > p1) {
            const QString name = text.mid(p1 + 1, p2 - p1 - 1);
            const QString mapped = MapWow64Name(name, IsCurrentProcessWow64(state));
            if (mapped != name) {
                text.replace(p1 + 1, name.size(), mapped);
            }
        }
        qsizetype from = 0;
        while (const std::optional<VariableMarker> marker = NextVariableMarker(text, from)) {
            if (state.platform.fs != nullptr && state.platform.fs->Exists(text)) {
                if (log != nullptr) {
                    WriteToActionLog(
                        *log, LogTime(state) +
                                  QStringLiteral(" RemoveEnvVarAndRestorePath determined ") +
                                  text +
                                  QStringLiteral(" already exists as a valid path. The "
                                                 "environment variable was not converted."));
                }
                break;
            }
            const QString value = marker->name.isEmpty() ? QString() : env->Value(marker->name);
            if (value.isEmpty()) {
                // Not a variable (an argument marker such as "%1", a literal "%" or "$"): it
                // stays, and the closing "%" of a pair may open the next marker.
                from = marker->resumeAt;
                continue;
            }
            if (value.contains(QLatin1Char('|'))) {
                // "|" separates locations: put in place, the value would be read as two of them.
                // The marker stays, as a typed "|" is never taken inside a name.
                if (log != nullptr) {
                    WriteToActionLog(
                        *log, LogTime(state) + QLatin1Char(' ') +
                                  text.mid(marker->start, marker->length) + QStringLiteral(" in ") +
                                  given + QStringLiteral(" was not expanded: its value ") + value +
                                  QStringLiteral(" holds \"|\", which would be read "
                                                 "as two locations."));
                }
                from = marker->resumeAt;
                continue;
            }
            // A full path expanded behind other path text would name a different folder; behind
            // a list separator or a blank (a command line) it starts a path of its own.
            const qsizetype open = marker->start;
            if (value.startsWith(QLatin1Char('/')) && open > 0 &&
                text.at(open - 1) != QLatin1Char('|') && !text.at(open - 1).isSpace()) {
                fullPathInside = true;
            }
            text.replace(open, marker->length, value);
            from = open + value.size();  // an expansion is never expanded again
        }
    }
    path = text;
    QString result = text;
    // "//" is part of an address ("http://"), not a doubled separator.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const qsizetype keep =
        address.match(result).hasMatch() ? result.indexOf(QLatin1Char(':')) + 3 : 1;
    for (auto pair = result.indexOf(QStringLiteral("//"), keep); pair >= 0;
         pair = result.indexOf(QStringLiteral("//"), keep)) {
        result.remove(pair, 1);
    }
    return fullPathInside ? given : result;
}

}  // namespace

QString RemoveEnvVarAndRestorePath(AppState& state, QString& path, const QString& /*kind*/) {
    return ExpandPathVariables(state, path, &state);
}

QString ExpandedForLookUp(const AppState& state, const QString& path) {
    QString text = path;
    return ExpandPathVariables(state, text, nullptr);
}

bool HoldsVariableMarker(const QString& text) {
    for (qsizetype from = 0;;) {
        const std::optional<VariableMarker> marker = NextVariableMarker(text, from);
        if (!marker) {
            return false;
        }
        if (marker->wellFormed) {
            return true;
        }
        from = marker->resumeAt;
    }
}

QString ConvertPathToEnvVar(AppState& state, const QString& path, const QString& /*kind*/,
                            bool systemRootFirst) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('%')) || !state.options.blnAutoEnvVar) {
        return path;
    }
    const QString scheme = path.left(6).toLower();
    if (scheme == QLatin1String("file:/") || scheme == QLatin1String("http:/")) {
        return path;
    }
    if (state.platform.mounts != nullptr) {
        const DriveKind drive = state.platform.mounts->MountOf(path).kind;
        if (drive == DriveKind::Removable || drive == DriveKind::CdRom) {
            return path;
        }
    }
    const EnvVarTable& table = state.envVars;
    const int last =
        std::min<int>(table.intEnvVarLast, static_cast<int>(table.strEnvVarName.size()) - 1);
    auto converted = [&](int i) -> QString {
        const int length = FolderPrefixLength(path, table.strEnvVarValue[i]);
        if (length < 0) {
            return {};
        }
        return QLatin1Char('%') + table.strEnvVarName[i] + QLatin1Char('%') + path.mid(length);
    };
    if (systemRootFirst) {
        for (int i = 0; i <= last; ++i) {
            if (table.strEnvVarName[i] == QLatin1String("SystemRoot")) {
                if (QString result = converted(i); !result.isEmpty()) {
                    return result;
                }
            }
        }
    }
    // Table order decides, not the length of the match.
    for (int i = 0; i <= last; ++i) {
        if (table.blnEnvVarInclude[i]) {
            if (QString result = converted(i); !result.isEmpty()) {
                return result;
            }
        }
    }
    return path;
}

}  // namespace korvane
