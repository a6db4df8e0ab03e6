/*
 * Tests the platform layer: parsing environment files, reading the user's environment from config
 * folders and the home profile, reading the process environment and kernel facts, starting
 * programs through SystemLauncher, building file: addresses and ending kept programs. Tests that
 * change variables use ScopedVariable, so each variable is back to its earlier state when the test
 * ends. Tests that need files use a TempTree. Tests that start programs poll the file system with
 * short sleeps, because the program runs on its own and writes its result some time after Start
 * returns. Byte-exact checks go through DecodePathBytes and EncodePathBytes, so names that are not
 * UTF-8 round-trip.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

#include "common/platform/Environment.h"
#include "common/platform/Launcher.h"
#include "common/platform/PathBytes.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

using test::TempTree;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // Records whether the variable was set, and its old bytes, before overwriting it, so the
    // destructor can tell unset apart from set to empty.
    ScopedVariable(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        // The value goes through the local 8-bit encoding, so a test value must be representable
        // there.
        qputenv(name, value.toLocal8Bit());
    }
    // Restoring in the destructor brings the earlier value back even when a failed assertion ends
    // the test early.
    ~ScopedVariable() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Kept as a raw pointer, so the name passed in must outlive the object; the string literals
    // used here do.
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(EnvironmentFile, ParsesNameValueLines) {
    // The input mixes CR LF and LF endings, a comment, a blank line, an export prefix, blanks
    // around '=' and both quote styles; each valid line must come out as a plain pair.
    const QString text = QStringLiteral(
        "# system-wide settings\r\n"
        "PATH=\"/usr/local/bin:/usr/bin\"\r\n"
        "\n"
        "export EDITOR=nano\n"
        "  LANG = 'de_DE.UTF-8'  \n"
        "EMPTY=\n"
        "EQUALS=a=b\n"
        "bad name=1\n"
        "1ST=no\n"
        "=novalue\n"
        "MUSIC=%HOME%/Music\n");
    // Only the first '=' splits, so "EQUALS=a=b" keeps "a=b". Lines whose name holds a blank,
    // starts with a digit or is empty are dropped, "%HOME%" stays literal, and pairs keep file
    // order.
    const EnvPairs expected = {
        {QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin")},
        {QStringLiteral("EDITOR"), QStringLiteral("nano")},
        {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
        {QStringLiteral("EMPTY"), QString()},
        {QStringLiteral("EQUALS"), QStringLiteral("a=b")},
        {QStringLiteral("MUSIC"), QStringLiteral("%HOME%/Music")},
    };
    EXPECT_EQ(ParseEnvironmentFile(text), expected);
}

// The environment.d files are read in name order, so 10-early counts before 20-late although it
// was added later. A later value replaces an earlier one in place: SHARED keeps its first position
// but ends as "late". The .txt file is not read.
TEST(SystemEnvironmentTest, ReadsTheUsersFilesInOrder) {
    TempTree tree;
    tree.AddFile(QStringLiteral("config/environment.d/20-late.conf"), "SHARED=late\nLATE=1\n");
    tree.AddFile(QStringLiteral("config/environment.d/10-early.conf"), "SHARED=early\nEARLY=1\n");
    tree.AddFile(QStringLiteral("config/environment.d/ignored.txt"), "IGNORED=1\n");
    // In the home file a plain NAME=value is taken as is. With both DEFAULT and OVERRIDE, the
    // OVERRIDE value wins. DEFAULT alone is used when nothing overrides it.
    tree.AddFile(QStringLiteral("home/.pam_environment"),
                 "PAM_PLAIN=plain\nPAM_OPT DEFAULT=low OVERRIDE=high\nPAM_DEF DEFAULT=only\n");
    // Both variables point into the tree, so only these files are read; both are restored when the
    // test ends.
    const ScopedVariable config("XDG_CONFIG_HOME", tree.path(QStringLiteral("config")));
    const ScopedVariable home("HOME", tree.path(QStringLiteral("home")));
    const EnvPairs expected = {
        {QStringLiteral("SHARED"), QStringLiteral("late")},
        {QStringLiteral("EARLY"), QStringLiteral("1")},
        {QStringLiteral("LATE"), QStringLiteral("1")},
        {QStringLiteral("PAM_PLAIN"), QStringLiteral("plain")},
        {QStringLiteral("PAM_OPT"), QStringLiteral("high")},
        {QStringLiteral("PAM_DEF"), QStringLiteral("only")},
    };
    // Pairs from the config folder come before those from the home file.
    EXPECT_EQ(SystemEnvironment().User(), expected);
}

TEST(SystemEnvironmentTest, ProcessEnvironmentAndKernel) {
    // The value holds '=', a blank and a non-ASCII letter, so splitting on the first '=' and the
    // text decoding must both keep it whole.
    const ScopedVariable variable("KORVANE_TEST_VARIABLE", QStringLiteral("a=b \u00E9"));
    const SystemEnvironment env;
    EXPECT_TRUE(env.Contains(QStringLiteral("KORVANE_TEST_VARIABLE")));
    EXPECT_EQ(env.Value(QStringLiteral("KORVANE_TEST_VARIABLE")), QStringLiteral("a=b \u00E9"));
    EXPECT_FALSE(env.Contains(QStringLiteral("KORVANE_NOT_SET_ANYWHERE")));
    // Searching Process() shows the variable is listed among the pairs, not only reachable through
    // Value.
    const EnvPairs process = env.Process();
    const auto found = std::find_if(process.begin(), process.end(), [](const auto& pair) {
        return pair.first == QLatin1String("KORVANE_TEST_VARIABLE");
    });
    ASSERT_NE(found, process.end());
    EXPECT_EQ(found->second, QStringLiteral("a=b \u00E9"));
    // The test expects a kernel release string and a false IsWow64 on the platform it runs on.
    EXPECT_FALSE(env.KernelRelease().isEmpty());
    EXPECT_FALSE(env.IsWow64());
}

// A value is often a folder: its bytes are kept as a name's, U+FEFF first and bytes that are
// not UTF-8 included, so that "$NAME" leads to that folder.
TEST(SystemEnvironmentTest, ValuesAreKeptByteForByte) {
    const SystemEnvironment env;
    // One value starts with the bytes the comment above names, and the other ends in a byte that
    // is not UTF-8.
    for (const QByteArray& value : {QByteArray("\357\273\277first"), QByteArray("/a/fold\xff")}) {
        SCOPED_TRACE(value.toHex().constData());
        // Set directly, without ScopedVariable, so the variable is removed by hand after the loop;
        // env was built before this, so Value and Process must read the live environment.
        ASSERT_TRUE(qputenv("KORVANE_TEST_BYTES", value));
        EXPECT_EQ(EncodePathBytes(env.Value(QStringLiteral("KORVANE_TEST_BYTES"))), value);
        const EnvPairs process = env.Process();
        const auto found = std::find_if(process.begin(), process.end(), [](const auto& pair) {
            return pair.first == QLatin1String("KORVANE_TEST_BYTES");
        });
        ASSERT_NE(found, process.end());
        EXPECT_EQ(EncodePathBytes(found->second), value);
    }
    qunsetenv("KORVANE_TEST_BYTES");
}

TEST(SystemLauncherTest, StartsWithArgumentListsAndReportsFailures) {
    TempTree tree;
    SystemLauncher launcher;
    // FindProgram gives an empty string when the name is not found.
    const QString shell = launcher.FindProgram(QStringLiteral("sh"));
    ASSERT_FALSE(shell.isEmpty());
    EXPECT_TRUE(launcher.FindProgram(QStringLiteral("korvane-no-such-program")).isEmpty());

    // A name with blanks and quotes is one argument, never shell text.
    const QString odd = tree.path(QStringLiteral("it's a \"name\"; touch hacked"));
    const QString touch = launcher.FindProgram(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());
    // Start returns once the program has been started, not when it ends, so the file may not exist
    // yet; nullptr means no error text is wanted.
    ASSERT_TRUE(launcher.Start(touch, {odd}, tree.root(), nullptr));
    // Polls at most 200 times at 10 ms, about two seconds, for touch to create the file.
    for (int i = 0; i < 200 && !QFileInfo::exists(odd); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(QFileInfo::exists(odd));
    // Had the name passed through a shell, the semicolon would have run a second command that made
    // this file.
    EXPECT_FALSE(QFileInfo::exists(tree.path(QStringLiteral("hacked"))));

    QString error;
    // A program that does not exist makes Start return false and fill the error text.
    EXPECT_FALSE(launcher.Start(tree.path(QStringLiteral("missing program")), {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The program, its arguments and its working folder reach the system as the file system holds
// their names: a script named in bytes that are not UTF-8 runs, in its folder of such a name, and
// is handed the very bytes of a path.
TEST(SystemLauncherTest, NamesReachTheProgramByteForByte) {
    TempTree tree;
    SystemLauncher launcher;
    // The counter appended to each name keeps the folders apart between the two byte runs.
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        // DecodePathBytes gives a QString that EncodePathBytes maps back to exactly these bytes.
        const QString name = DecodePathBytes(odd + "run" + odd + QByteArray::number(k++));
        const QString folder = tree.AddFolder(name);
        // The script writes its first argument and its physical working folder to "$2.part", then
        // renames the file, so the polling reader never sees a half-written file.
        const QString script = tree.AddFile(
            name + QStringLiteral("/") + name + QStringLiteral(".sh"),
            "#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$(pwd -P)\" > \"$2.part\" && "
            "mv \"$2.part\" \"$2\"\n");
        // Mode 0700 makes the script executable by its owner; without it Start could not run it.
        tree.SetMode(name + QStringLiteral("/") + name + QStringLiteral(".sh"), 0700);
        EXPECT_EQ(launcher.FindProgram(script), script);
        // k was already incremented when the name was built, so the files are out1 and then out2.
        const QString out = tree.path(QStringLiteral("out%1").arg(k));
        QString error;
        ASSERT_TRUE(launcher.Start(script, {folder, out}, folder, &error)) << error.toStdString();
        QByteArray written;
        // At most 300 polls of 10 ms, about three seconds. The rename makes the content appear
        // whole or not at all, so the first non-empty read is complete.
        for (int i = 0; i < 300 && written.isEmpty(); ++i) {
            QThread::msleep(10);
            QFile file(out);
            if (file.open(QIODevice::ReadOnly))
                written = file.readAll();
        }
        // pwd -P prints the folder with links resolved, so the second line is compared with
        // RealPath rather than with the folder as given.
        const QByteArray real = EncodePathBytes(RealPath(folder));
        EXPECT_EQ(written, EncodePathBytes(folder) + "\n" + real + "\n");
    }
}

// A file: address carries every byte of the path, percent-encoded where it must be.
TEST(LocalFileUrlTest, EveryByteOfThePathIsInTheAddress) {
    struct Case {
        QByteArray path;
        const char* url;
    };
    // The expected addresses show the rules. A byte that is not UTF-8 becomes %FF and a blank
    // becomes %20. '#', '?' and '%' are escaped, since they would otherwise start a fragment, a
    // query or an escape. Unreserved characters such as '-', '_', '~' and '.' stay as they are.
    for (const Case& c : {Case{"/a/fold\xff/x y", "file:///a/fold%FF/x%20y"},
                          Case{"/a/\357\273\277first#?%", "file:///a/%EF%BB%BFfirst%23%3F%25"},
                          Case{"/a/b-c_d~e.f", "file:///a/b-c_d~e.f"}}) {
        SCOPED_TRACE(c.url);
        // Decoding the raw path first means the address must be built from the path's bytes.
        EXPECT_EQ(LocalFileUrl(DecodePathBytes(c.path)), QString::fromLatin1(c.url));
    }
}

TEST(SystemLauncherTest, EndWithinEndsAProgramThatIgnoresTheRequestForGood) {
    TempTree tree;
    SystemLauncher launcher;
    const QString shell = launcher.FindProgram(QStringLiteral("sh"));
    ASSERT_FALSE(shell.isEmpty());
    struct Case {
        const char* script;
        int minMs, maxMs;
    };
    // A program that ends when asked goes at once; one that ignores SIGTERM after the grace.
    for (const Case& c : {Case{"echo $$ > \"$0\"; exec sleep 30", 0, 1500},
                          Case{"trap '' TERM; echo $$ > \"$0\"; sleep 3 & wait", 400, 5000}}) {
        SCOPED_TRACE(c.script);
        const QString pidFile = tree.path(QStringLiteral("pid"));
        QFile::remove(pidFile);
        // StartKept returns an owned handle, null on failure, which keeps the program so it can be
        // ended later.
        std::unique_ptr<StartedProgram> program = launcher.StartKept(
            shell, {QStringLiteral("-c"), QString::fromLatin1(c.script), pidFile}, nullptr);
        ASSERT_NE(program, nullptr);
        QString pid;
        // Waiting for the id also means the trap is in place, since the script sets it before
        // writing, so the request cannot arrive too early.
        for (int i = 0; i < 300 && pid.isEmpty(); ++i) {
            QThread::msleep(10);
            QFile file(pidFile);
            if (file.open(QIODevice::ReadOnly))
                pid = QString::fromLatin1(file.readAll()).trimmed();
        }
        ASSERT_FALSE(pid.isEmpty());
        QElapsedTimer clock;
        clock.start();
        // 500 ms grace: the first case must end within 1.5 s. The second must take at least 400
        // ms, allowing for timer coarseness, and at most 5 s.
        program->EndWithin(500);
        const qint64 took = clock.elapsed();
        EXPECT_GE(took, c.minMs);
        EXPECT_LE(took, c.maxMs);
        // Gone (reaped even while its record is read), or ended and waiting to be reaped.
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray fields = stat.readAll();
            // An empty read means the process was reaped between open and read.
            if (fields.isEmpty())
                continue;
            // The state letter follows the command name's closing parenthesis and a blank.
            // Searching for the last ')' copes with a name that itself holds ')'. "Z" means the
            // process ended but is not yet reaped.
            const qsizetype close = fields.lastIndexOf(')');
            EXPECT_EQ(fields.mid(close + 2, 1), "Z");
        }
    }
}

}  // namespace
}  // namespace korvane
