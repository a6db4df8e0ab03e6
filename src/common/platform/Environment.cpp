/*
 * Reads environment variables from the running process and from the files that set a session's
 * environment: /etc/environment, the user's environment.d "*.conf" files, then ~/.pam_environment.
 * Each source gives name/value pairs in the order met. In User(), a later definition replaces an
 * earlier one where it stood, so ~/.pam_environment wins over environment.d. Process names and
 * values go through the path-byte codec, so bytes that are not valid text survive. FakeEnvironment
 * answers only from its own process list.
 */
#include "common/platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/utsname.h>
#include <unistd.h>

#include "common/platform/PathBytes.h"

extern char** environ;

namespace korvane {

namespace {

// A name starts with an ASCII letter or '_' and holds only letters, digits and '_' after that:
// "_A1" passes, while "1A", "A-B" and an empty name fail.
bool IsVariableName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            c == QLatin1Char('_');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// Strips one pair of matching outer quotes and resolves no escapes: "'x y'" gives x y, "\"x'"
// stays as it is, and a lone quote (size 1) is kept.
QString Unquote(QString value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A later definition of a name replaces the earlier one where it stood.
void MergeInto(EnvPairs& into, const EnvPairs& more) {
    // Order of first appearance is kept, and each incoming pair scans the whole list.
    for (const auto& pair : more) {
        bool replaced = false;
        for (auto& existing : into) {
            if (existing.first == pair.first) {
                existing.second = pair.second;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            into.push_back(pair);
    }
}

QString ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// ~/.pam_environment also knows "NAME DEFAULT=value OVERRIDE=value"; OVERRIDE wins.
EnvPairs ParsePamEnvironment(const QString& text) {
    EnvPairs pairs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // The first blank or tab, whichever comes earlier; -1 when the line has neither.
        qsizetype split = blank < 0 ? tab : (tab < 0 ? blank : qMin(blank, tab));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no blank, or with '=' before the first blank ("A=b c"), is an ordinary
        // NAME=value line.
        if (split < 0 || (equals >= 0 && equals < split)) {
            MergeInto(pairs, ParseEnvironmentFile(line));
            continue;
        }
        const QString name = line.left(split);
        if (!IsVariableName(name))
            continue;
        QString defaultValue;
        QString overrideValue;
        bool haveDefault = false;
        bool haveOverride = false;
        // Options are split on any run of whitespace. mid(8) skips "DEFAULT=" and mid(9) skips
        // "OVERRIDE=". "PATH DEFAULT=/bin OVERRIDE=/usr/bin" yields PATH=/usr/bin, and a name with
        // neither option is dropped.
        const QStringList options = line.mid(split + 1).split(
            QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        for (const QString& option : options) {
            if (option.startsWith(QLatin1String("DEFAULT="))) {
                defaultValue = Unquote(option.mid(8));
                haveDefault = true;
            } else if (option.startsWith(QLatin1String("OVERRIDE="))) {
                overrideValue = Unquote(option.mid(9));
                haveOverride = true;
            }
        }
        if (haveOverride)
            MergeInto(pairs, {{name, overrideValue}});
        else if (haveDefault)
            MergeInto(pairs, {{name, defaultValue}});
    }
    return pairs;
}

}  // namespace

EnvPairs ParseEnvironmentFile(const QString& text) {
    EnvPairs pairs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "export " and "export\t" are both 7 characters long, so mid(7) leaves just the
        // assignment.
        if (line.startsWith(QLatin1String("export ")) || line.startsWith(QLatin1String("export\t")))
            line = line.mid(7).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines that start with '='.
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed();
        if (!IsVariableName(name))
            continue;
        // Both sides are trimmed before unquoting: "A = 'x y'" gives A and x y. A repeated name
        // stays as a second pair here.
        pairs.emplace_back(name, Unquote(line.mid(equals + 1).trimmed()));
    }
    return pairs;
}

QString SystemEnvironment::Value(const QString& name) const {
    // A value is often a path: its bytes are kept as a name's are, whatever they are.
    return DecodePathBytes(qgetenv(EncodePathBytes(name).constData()));
}

bool SystemEnvironment::Contains(const QString& name) const {
    // An empty name is never reported as set.
    return !name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData());
}

EnvPairs SystemEnvironment::Process() const {
    EnvPairs pairs;
    // environ may be null. The text is split at its first '=', so a value may itself hold '='.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray text(*entry);
        const qsizetype equals = text.indexOf('=');
        if (equals <= 0)
            continue;
        pairs.emplace_back(DecodePathBytes(text.left(equals)),
                           DecodePathBytes(text.mid(equals + 1)));
    }
    return pairs;
}

EnvPairs SystemEnvironment::System() const {
    return ParseEnvironmentFile(ReadWholeFile(QStringLiteral("/etc/environment")));
}

EnvPairs SystemEnvironment::User() const {
    EnvPairs pairs;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir folder(config + QStringLiteral("/environment.d"));
    // Only readable files ending in ".conf" are read, sorted by name, so definitions in
    // "20-b.conf" replace those in "10-a.conf".
    const QStringList files =
        folder.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : files)
        MergeInto(pairs, ParseEnvironmentFile(ReadWholeFile(folder.filePath(name))));
    MergeInto(pairs, ParsePamEnvironment(
                         ReadWholeFile(QDir::homePath() + QStringLiteral("/.pam_environment"))));
    return pairs;
}

QString SystemEnvironment::KernelRelease() const {
    struct utsname names {};
    // Empty when uname fails.
    if (::uname(&names) != 0)
        return {};
    return QString::fromLatin1(names.release);
}

QString FakeEnvironment::Value(const QString& name) const {
    // The first pair with the name wins. A name paired with an empty value makes Contains true
    // while Value is empty.
    for (const auto& [n, v] : process) {
        if (n == name)
            return v;
    }
    return {};
}

bool FakeEnvironment::Contains(const QString& name) const {
    for (const auto& [n, v] : process) {
        if (n == name)
            return true;
    }
    return false;
}

}  // namespace korvane
