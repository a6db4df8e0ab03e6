/*
 * Answers which desktop applications open a MIME type, following the freedesktop desktop-entry and
 * MIME-applications conventions, and builds their command lines. Each SystemAssociations query
 * makes a fresh AssociationsReader. It indexes the .desktop files under every applications folder,
 * reads each folder's mimeinfo.cache and the mimeapps.list files in order of precedence, and loads
 * an entry only when asked, keeping the result. TypeChain widens a type to its aliases and
 * ancestors, and defaults along that chain are tried before registered applications.
 * ParseDesktopEntry, SplitExec and ExpandExec turn an Exec line into one argument list per launch.
 */
#include "common/platform/Associations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cstring>
#include <map>
#include <set>

#include "common/platform/Environment.h"

namespace korvane {

namespace {

const QString kUnknownType = QStringLiteral("application/octet-stream");

// key=value lines by group, as desktop entries and mimeapps.list hold them. A key given twice in
// a group keeps its first value.
using KeyGroups = std::map<QString, std::map<QString, QString>>;

// Lines before the first group header are skipped, as are lines with no key before '='. Example:
// "[A]\nx=1\nx=2" gives A with x = "1".
KeyGroups ParseKeyFile(const QString& text) {
    KeyGroups groups;
    QString group;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header such as "[Desktop Entry]" names the group for the lines that follow it.
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const auto equals = line.indexOf(QLatin1Char('='));
        // equals is 0 for an empty key ("=v") and -1 when the line has no '='; both are skipped.
        if (equals <= 0 || group.isEmpty()) {
            continue;
        }
        groups[group].emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

QString ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable or missing file reads as empty text, which parses to no groups.
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The value escapes of a desktop entry string: \s \n \t \r \\. Other backslashes stay for the
// Exec quoting rules to read.
QString UnescapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the end is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(i + 1);
        switch (next.unicode()) {
            case 's':
                out += QLatin1Char(' ');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            // An unknown escape keeps both characters: "\q" stays "\q", for SplitExec to read.
            default:
                out += c;
                out += next;
                break;
        }
        // Skips the escape letter already handled above.
        ++i;
    }
    return out;
}

QStringList SplitList(const QString& value) {
    QStringList items;
    // Example: "a; ;b;" gives "a" and "b": split drops the empty parts and the check below drops
    // the blank one.
    for (const QString& item : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty()) {
            items << trimmed;
        }
    }
    return items;
}

QString Localized(const std::map<QString, QString>& group, const QString& key,
                  const QString& locale) {
    if (!locale.isEmpty()) {
        // Tried from most to least specific: "de_DE", then "de", then the plain key.
        QString full = locale.section(QLatin1Char('.'), 0, 0);  // "de_DE.UTF-8" → "de_DE"
        const QString language = full.section(QLatin1Char('_'), 0, 0);
        for (const QString& tag : {full, language}) {
            const auto it = group.find(key + QLatin1Char('[') + tag + QLatin1Char(']'));
            if (it != group.end()) {
                return UnescapeValue(it->second);
            }
        }
    }
    const auto it = group.find(key);
    return it == group.end() ? QString() : UnescapeValue(it->second);
}

bool IsTrue(const std::map<QString, QString>& group, const QString& key) {
    const auto it = group.find(key);
    // Only the exact text "true" counts; "True" and "1" do not.
    return it != group.end() && it->second == QLatin1String("true");
}

// The program's path when it is installed: an absolute path names an executable file; a bare
// name is looked for in the program folders.
QString FindExecutable(const QString& program, const QStringList& binPath) {
    if (program.isEmpty()) {
        return {};
    }
    // Any slash makes it a path; QFileInfo resolves a relative one against the current folder.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    // With an empty binPath, Qt searches the system PATH instead.
    return QStandardPaths::findExecutable(program, binPath);
}

// The three groups of one mimeapps.list, each mapping a type to its desktop ids in listed order.
struct MimeAppsList {
    std::map<QString, QStringList> defaults;
    std::map<QString, QStringList> added;
    std::map<QString, QStringList> removed;
};

// What one question reads of the desktop's files; each entry is read at most once.
class AssociationsReader {
public:
    // The index and every list are read here once; the entries themselves load later, through
    // Entry.
    explicit AssociationsReader(const XdgDirs& dirs) : dirs_(dirs) {
        IndexEntries();
        ReadMimeAppsLists();
    }

    // The type, its aliases, then its parent types with theirs; application/octet-stream only
    // when it is the type asked for (every type descends from it).
    QStringList TypeChain(const QString& mimeType) const {
        QStringList chain;
        const QMimeDatabase database;
        const QMimeType type = database.mimeTypeForName(mimeType);
        if (!type.isValid()) {
            // A type the database does not know forms a chain of itself alone.
            return {mimeType};
        }
        auto add = [&chain](const QMimeType& t) {
            for (const QString& name : QStringList{t.name()} + t.aliases()) {
                if (!chain.contains(name)) {
                    chain << name;
                }
            }
        };
        // Example: an alias asked for comes first, then the canonical name it resolves to and its
        // other aliases.
        if (type.name() != mimeType) {
            chain << mimeType;  // an alias asked for by name comes first
        }
        add(type);
        for (const QString& ancestor : type.allAncestors()) {
            if (ancestor == kUnknownType) {
                continue;
            }
            // An ancestor the database cannot resolve is still added by name, so associations
            // keyed on it are found.
            const QMimeType parent = database.mimeTypeForName(ancestor);
            if (parent.isValid()) {
                add(parent);
            } else if (!chain.contains(ancestor)) {
                chain << ancestor;
            }
        }
        return chain;
    }

    std::optional<DesktopEntry> Entry(const QString& id) {
        // Misses are kept too, so an id that is missing, hidden or has no program is looked for on
        // disk only once per reader.
        const auto memo = memo_.find(id);
        if (memo != memo_.end()) {
            return memo->second;
        }
        std::optional<DesktopEntry> entry;
        const auto where = index_.find(id);
        if (where != index_.end()) {
            entry = LoadInstalled(id, where->second);
        }
        memo_.emplace(id, entry);
        return entry;
    }

    std::optional<DesktopEntry> Default(const QStringList& chain) {
        // The order of types comes before the order of lists: a default for the exact type in a
        // system list beats a default for a parent type in the user's list. Within one list the
        // first id that loads wins, so a default that is not installed falls through to the next.
        for (const QString& type : chain) {
            for (const MimeAppsList& list : lists_) {
                const auto it = list.defaults.find(type);
                if (it == list.defaults.end()) {
                    continue;
                }
                for (const QString& id : it->second) {
                    if (auto entry = Entry(id)) {
                        return entry;
                    }
                }
            }
        }
        return std::nullopt;
    }

    // The ids registered for one type, most preferred first: added associations, mimeinfo.cache,
    // then every entry that names the type; removed associations left out.
    QStringList Registered(const QString& type) {
        QStringList ids;
        std::set<QString> removed;
        // Removals from every list are pooled, so an id removed in any list is left out for this
        // type.
        for (const MimeAppsList& list : lists_) {
            const auto it = list.removed.find(type);
            if (it != list.removed.end()) {
                removed.insert(it->second.begin(), it->second.end());
            }
        }
        auto add = [&](const QString& id) {
            if (!removed.count(id) && !ids.contains(id)) {
                ids << id;
            }
        };
        for (const MimeAppsList& list : lists_) {
            const auto it = list.added.find(type);
            if (it != list.added.end()) {
                for (const QString& id : it->second) {
                    add(id);
                }
            }
        }
        for (const auto& cache : caches_) {
            const auto it = cache.find(type);
            if (it != cache.end()) {
                for (const QString& id : it->second) {
                    add(id);
                }
            }
        }
        // indexOrder_ holds folders in order and paths sorted, so the order of this scan does not
        // depend on the file system. Every entry is loaded once, through the memo.
        for (const auto& [id, path] : indexOrder_) {
            if (const auto entry = Entry(id); entry && entry->mimeTypes.contains(type)) {
                add(id);
            }
        }
        return ids;
    }

private:
    QStringList ApplicationFolders() const {
        QStringList folders;
        // dataHome comes first, so the user's applications come before the system's.
        for (const QString& base : QStringList{dirs_.dataHome} + dirs_.dataDirs) {
            if (!base.isEmpty()) {
                folders << QDir::cleanPath(base) + QStringLiteral("/applications");
            }
        }
        return folders;
    }

    // Desktop-file ids to files: "kde/okular.desktop" below an applications folder is
    // "kde-okular.desktop"; the first folder that has an id wins (a user's hidden entry hides the
    // system's).
    void IndexEntries() {
        for (const QString& folder : ApplicationFolders()) {
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            QStringList found;
            while (it.hasNext()) {
                found << it.next();
            }
            // Sorted so that the winner among ids that clash within one folder is fixed. Example:
            // "kde-okular.desktop" sorts before "kde/okular.desktop" because '-' comes before '/',
            // so the top-level file takes the id.
            found.sort();
            for (const QString& path : found) {
                // The folder was cleaned of a trailing slash, so size() + 1 skips the folder and
                // exactly one slash.
                QString id = path.mid(folder.size() + 1);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                // emplace does nothing for an id already indexed from an earlier folder, which
                // keeps the earlier file.
                if (index_.emplace(id, path).second) {
                    indexOrder_.emplace_back(id, path);
                }
            }
            std::map<QString, QStringList> cache;
            const KeyGroups groups =
                ParseKeyFile(ReadFile(folder + QStringLiteral("/mimeinfo.cache")));
            const auto group = groups.find(QStringLiteral("MIME Cache"));
            if (group != groups.end()) {
                for (const auto& [type, value] : group->second) {
                    cache[type] = SplitList(value);
                }
            }
            // Pushed even when there is no cache file, so caches_ stays one-to-one with the
            // applications folders.
            caches_.push_back(std::move(cache));
        }
    }

    void ReadMimeAppsLists() {
        QStringList folders;
        // The folder order sets precedence: user config, then system config, then the applications
        // folders.
        folders << dirs_.configHome;
        folders << dirs_.configDirs;
        for (const QString& folder : ApplicationFolders()) {
            folders << folder;
        }
        for (const QString& folder : folders) {
            if (folder.isEmpty()) {
                continue;
            }
            QStringList names;
            for (const QString& desktop : dirs_.desktops) {
                // Desktop-specific lists come before the generic one in each folder; desktop "kde"
                // gives "kde-mimeapps.list".
                names << desktop + QStringLiteral("-mimeapps.list");
            }
            names << QStringLiteral("mimeapps.list");
            for (const QString& name : names) {
                const QString path = QDir::cleanPath(folder) + QLatin1Char('/') + name;
                if (!QFileInfo(path).isFile()) {
                    continue;
                }
                const KeyGroups groups = ParseKeyFile(ReadFile(path));
                MimeAppsList list;
                auto take = [&groups](const char* group, std::map<QString, QStringList>& into) {
                    const auto it = groups.find(QLatin1String(group));
                    if (it != groups.end()) {
                        for (const auto& [type, value] : it->second) {
                            // Assignment would overwrite, but ParseKeyFile has already kept only
                            // the first value of a repeated key.
                            into[type] = SplitList(value);
                        }
                    }
                };
                take("Default Applications", list.defaults);
                take("Added Associations", list.added);
                take("Removed Associations", list.removed);
                lists_.push_back(std::move(list));
            }
        }
    }

    std::optional<DesktopEntry> LoadInstalled(const QString& id, const QString& path) const {
        const QString text = ReadFile(path);
        const KeyGroups groups = ParseKeyFile(text);
        const auto group = groups.find(QStringLiteral("Desktop Entry"));
        if (group == groups.end() || IsTrue(group->second, QStringLiteral("Hidden"))) {
            return std::nullopt;
        }
        const auto tryExec = group->second.find(QStringLiteral("TryExec"));
        // TryExec names a program that must be found; the entry is dropped when it is not.
        if (tryExec != group->second.end() &&
            FindExecutable(UnescapeValue(tryExec->second), dirs_.binPath).isEmpty()) {
            return std::nullopt;
        }
        // Parsed again from the same text, now with the locale, for the fields the entry keeps.
        std::optional<DesktopEntry> entry = ParseDesktopEntry(text, dirs_.locale);
        if (!entry) {
            return std::nullopt;
        }
        const auto words = SplitExec(entry->exec);
        // SplitExec never returns an empty list, so front() is valid. An entry whose program
        // cannot be found counts as not installed.
        if (!words || FindExecutable(words->front(), dirs_.binPath).isEmpty()) {
            return std::nullopt;
        }
        entry->id = id;
        entry->filePath = path;
        return entry;
    }

    const XdgDirs& dirs_;
    std::map<QString, QString> index_;
    std::vector<std::pair<QString, QString>> indexOrder_;
    std::vector<std::map<QString, QStringList>> caches_;  // one per applications folder
    std::vector<MimeAppsList> lists_;                     // in order of precedence
    // Keyed by id; holds nullopt for ids that did not load.
    std::map<QString, std::optional<DesktopEntry>> memo_;
};

bool IsFieldCodeLetter(QChar c, const char* letters) {
    // Characters at 128 or above are refused before the narrowing to char, so no wide character
    // can match a letter by its low byte.
    return c.unicode() < 128 && std::strchr(letters, static_cast<char>(c.unicode())) != nullptr;
}

// Whether a word holds one of the given field codes ("%%" is no code).
bool HasCode(const QString& word, const char* letters) {
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        if (word.at(i) != QLatin1Char('%')) {
            continue;
        }
        if (IsFieldCodeLetter(word.at(i + 1), letters)) {
            return true;
        }
        // Skips the character after '%', so "%%f" is a literal percent and "f", not a %f code.
        ++i;  // "%%" and other codes
    }
    return false;
}

}  // namespace

XdgDirs XdgDirs::FromEnvironment(const Environment* env) {
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    auto value = [&](const char* name) {
        const QString key = QLatin1String(name);
        // When env is given, it is read instead of the process environment.
        return env ? env->Value(key) : process.value(key);
    };
    auto folders = [](const QString& text, const QStringList& fallback) {
        QStringList list;
        for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            // Relative folders are dropped, and an empty result falls back to the defaults.
            // Example: "share:/opt/d" gives only "/opt/d".
            if (part.startsWith(QLatin1Char('/'))) {
                list << part;
            }
        }
        return list.isEmpty() ? fallback : list;
    };
    const QString home = value("HOME");
    XdgDirs dirs;
    dirs.configHome = value("XDG_CONFIG_HOME");
    // An unset or relative value falls back to the folder under HOME.
    if (!dirs.configHome.startsWith(QLatin1Char('/'))) {
        dirs.configHome = home + QStringLiteral("/.config");
    }
    dirs.dataHome = value("XDG_DATA_HOME");
    if (!dirs.dataHome.startsWith(QLatin1Char('/'))) {
        dirs.dataHome = home + QStringLiteral("/.local/share");
    }
    dirs.configDirs = folders(value("XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")});
    dirs.dataDirs = folders(value("XDG_DATA_DIRS"),
                            {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& desktop :
         value("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Lower-cased, so "KDE" looks for "kde-mimeapps.list".
        dirs.desktops << desktop.toLower();
    }
    // LC_ALL, then LC_MESSAGES, then LANG: the first one that is not empty is used.
    QString locale = value("LC_ALL");
    if (locale.isEmpty()) {
        locale = value("LC_MESSAGES");
    }
    if (locale.isEmpty()) {
        locale = value("LANG");
    }
    // C and POSIX select no translation, so locale stays empty and Localized reads only the plain
    // keys.
    if (locale != QLatin1String("C") && locale != QLatin1String("POSIX")) {
        dirs.locale = locale;
    }
    return dirs;
}

std::optional<DesktopEntry> ParseDesktopEntry(const QString& text, const QString& locale) {
    const KeyGroups groups = ParseKeyFile(text);
    const auto it = groups.find(QStringLiteral("Desktop Entry"));
    if (it == groups.end()) {
        return std::nullopt;
    }
    const auto& group = it->second;
    const auto type = group.find(QStringLiteral("Type"));
    // A missing Type is accepted; any other type, such as Link, is refused.
    if (type != group.end() && type->second != QLatin1String("Application")) {
        return std::nullopt;
    }
    DesktopEntry entry;
    // An empty locale makes Localized read only the plain key.
    entry.exec = Localized(group, QStringLiteral("Exec"), {});
    if (entry.exec.trimmed().isEmpty()) {
        return std::nullopt;
    }
    entry.name = Localized(group, QStringLiteral("Name"), locale);
    entry.icon = Localized(group, QStringLiteral("Icon"), {});
    entry.terminal = IsTrue(group, QStringLiteral("Terminal"));
    entry.mimeTypes = SplitList(Localized(group, QStringLiteral("MimeType"), {}));
    return entry;
}

std::optional<QStringList> SplitExec(const QString& exec) {
    enum class Mode { Outside, Double, Single } mode = Mode::Outside;
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        switch (mode) {
            case Mode::Outside:
                // Whitespace ends a word only outside quotes; inWord lets an empty quoted word
                // such as "" still count as a word.
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                    if (inWord) {
                        words << word;
                    }
                    word.clear();
                    inWord = false;
                } else if (c == QLatin1Char('"')) {
                    mode = Mode::Double;
                    inWord = true;
                } else if (c == QLatin1Char('\'')) {
                    mode = Mode::Single;
                    inWord = true;
                } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                    word += exec.at(++i);
                    inWord = true;
                } else {
                    word += c;
                    inWord = true;
                }
                break;
            case Mode::Double:
                if (c == QLatin1Char('"')) {
                    mode = Mode::Outside;
                } else if (c == QLatin1Char('\\') && i + 1 < exec.size() &&
                           QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                    word += exec.at(++i);
                } else {
                    word += c;
                }
                break;
            // Inside single quotes every character, backslashes included, stands for itself.
            case Mode::Single:
                if (c == QLatin1Char('\'')) {
                    mode = Mode::Outside;
                } else {
                    word += c;
                }
                break;
        }
    }
    // An unclosed quote makes the whole line invalid: `prog "a b` gives nullopt.
    if (mode != Mode::Outside) {
        return std::nullopt;
    }
    if (inWord) {
        words << word;
    }
    if (words.isEmpty()) {
        return std::nullopt;
    }
    return words;
}

std::vector<QStringList> ExpandExec(const DesktopEntry& entry, const QStringList& files) {
    std::optional<QStringList> words = SplitExec(entry.exec);
    if (!words) {
        return {};
    }
    bool takesAll = false;
    bool takesOne = false;
    for (const QString& word : *words) {
        // %F and %U count only as a whole word; inside a word HasCode treats them like %f and %u,
        // taking one file.
        if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
            takesAll = true;
        } else if (HasCode(word, "fuFU")) {
            takesOne = true;
        }
    }
    if (!takesAll && !takesOne) {
        // An Exec with no file code gets %F appended, so the files still reach the program.
        words->append(QStringLiteral("%F"));
        takesAll = true;
    }

    auto expand = [&](const QString& file) {
        QStringList arguments;
        for (const QString& word : *words) {
            if (word == QLatin1String("%F") || word == QLatin1String("%U")) {
                // A whole-word %F or %U becomes one argument per file, and none when no file was
                // given.
                arguments << files;
                continue;
            }
            // A whole-word %i becomes two arguments, or none when the entry has no icon.
            if (word == QLatin1String("%i")) {
                if (!entry.icon.isEmpty()) {
                    arguments << QStringLiteral("--icon") << entry.icon;
                }
                continue;
            }
            QString text;
            bool hadCode = false;
            for (qsizetype i = 0; i < word.size(); ++i) {
                const QChar c = word.at(i);
                if (c != QLatin1Char('%') || i + 1 >= word.size()) {
                    text += c;
                    continue;
                }
                const QChar code = word.at(++i);
                if (code == QLatin1Char('%')) {
                    text += QLatin1Char('%');
                    continue;
                }
                hadCode = true;
                if (IsFieldCodeLetter(code, "fuFU")) {
                    text += file;
                } else if (code == QLatin1Char('c')) {
                    text += entry.name;
                } else if (code == QLatin1Char('k')) {
                    text += entry.filePath;
                }
                // %i inside a word, the retired codes (%d %D %n %N %v %m) and unknown ones
                // stand for nothing.
            }
            // A word whose codes all expanded to nothing is dropped instead of passed as an empty
            // argument: "%f" with no file gives nothing, while "--x=%f" gives "--x=".
            if (hadCode && text.isEmpty()) {
                continue;
            }
            arguments << text;
        }
        return arguments;
    };

    std::vector<QStringList> launches;
    // One launch per file when the command takes a single file and several were given; otherwise a
    // single launch, with the first file for %f and %u. Example: "viewer %f" with two files gives
    // two argument lists.
    if (takesOne && !takesAll && files.size() > 1) {
        for (const QString& file : files) {
            launches.push_back(expand(file));
        }
    } else {
        launches.push_back(expand(files.isEmpty() ? QString() : files.front()));
    }
    return launches;
}

QString SystemAssociations::MimeTypeForName(const QString& path) const {
    static const QMimeDatabase database;
    // MatchExtension decides by the name alone, without reading the file's content.
    return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

std::optional<DesktopEntry> SystemAssociations::DefaultApplication(const QString& mimeType) const {
    // A new reader per call reads the desktop files again, so changes on disk show on the next
    // query.
    AssociationsReader reader(dirs_);
    const QStringList chain = reader.TypeChain(mimeType);
    if (auto entry = reader.Default(chain)) {
        return entry;
    }
    // With no default anywhere on the chain, the first registered entry that loads is used, the
    // exact type's before its parents'.
    for (const QString& type : chain) {
        for (const QString& id : reader.Registered(type)) {
            if (auto entry = reader.Entry(id)) {
                return entry;
            }
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> SystemAssociations::ApplicationsFor(const QString& mimeType) const {
    AssociationsReader reader(dirs_);
    const QStringList chain = reader.TypeChain(mimeType);
    std::vector<DesktopEntry> applications;
    QStringList seen;
    auto add = [&](const std::optional<DesktopEntry>& entry) {
        if (entry && !seen.contains(entry->id)) {
            seen << entry->id;
            applications.push_back(*entry);
        }
    };
    // The default leads the list, and seen keeps it from appearing again among the registered
    // ones.
    add(DefaultApplication(mimeType));
    for (const QString& type : chain) {
        for (const QString& id : reader.Registered(type)) {
            add(reader.Entry(id));
        }
    }
    return applications;
}

std::optional<DesktopEntry> SystemAssociations::Application(const QString& desktopId) const {
    AssociationsReader reader(dirs_);
    // The entry passes the same checks as in a lookup, so a hidden entry, a failed TryExec or a
    // missing program gives nullopt.
    return reader.Entry(desktopId);
}

std::vector<QStringList> CommandForEntry(const DesktopEntry& entry, const QStringList& files) {
    // The desktop's choice of terminal emulator (Debian's alternatives name it so).
    static const QString terminal = QStringLiteral("x-terminal-emulator");
    std::vector<QStringList> launches = ExpandExec(entry, files);
    if (entry.terminal) {
        for (QStringList& launch : launches) {
            // Prepended in reverse order, giving x-terminal-emulator, -e, then the program and its
            // arguments.
            launch.prepend(QStringLiteral("-e"));
            launch.prepend(terminal);
        }
    }
    return launches;
}

}  // namespace korvane
