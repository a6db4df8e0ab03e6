/*
 * Tests for the environment-variable table and for path conversion. BuildEnvVarTable keeps
 * variables whose values are single existing folders, taken from the process, system and user
 * sources in the order a SavedEnvList gives. RemoveEnvVarAndRestorePath and ExpandedForLookUp
 * expand %NAME%, $NAME, ${NAME} and ~ markers. HoldsVariableMarker detects markers left
 * unexpanded, and ConvertPathToEnvVar turns a leading folder back into a marker. The fixture
 * points AppState at a FakeEnvironment and a file system over a TempTree, and SetTable fills the
 * table directly.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "common/ActionLog.h"
#include "common/EnvVars.h"
#include "common/platform/Environment.h"
#include "state/AppState.h"
#include "support/FaultyFileSystem.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

class EnvVarsTest : public ::testing::Test {
protected:
    EnvVarsTest() {
        state.platform.fs = &fs;
        state.platform.env = &env;
        home = tree.AddFolder(QStringLiteral("home"));
        tmp = tree.AddFolder(QStringLiteral("tmp"));
        sys = tree.AddFolder(QStringLiteral("sys"));
        tree.AddFolder(QStringLiteral("home/user"));
        shell = tree.AddFile(QStringLiteral("sh"));
    }

    std::vector<QString> Names() const { return state.envVars.strEnvVarName; }

    // Fills the parallel name, value and include vectors, then sets the count and last index to
    // match. Last is count minus one, so 5 entries give 4.
    void SetTable(std::vector<std::tuple<QString, QString, bool>> entries) {
        ClearEnvVarTable(state.envVars);
        for (const auto& [name, value, include] : entries) {
            state.envVars.strEnvVarName.push_back(name);
            state.envVars.strEnvVarValue.push_back(value);
            state.envVars.blnEnvVarInclude.push_back(include);
        }
        state.envVars.bytEnvVarCount = static_cast<int>(entries.size());
        state.envVars.intEnvVarLast = state.envVars.bytEnvVarCount - 1;
    }

    test::TempTree tree;
    test::FaultyFileSystem fs;
    FakeEnvironment env;
    AppState state;
    QString home, tmp, sys, shell;
};

TEST_F(EnvVarsTest, OnlySingleExistingFoldersEnterInSourceOrder) {
    // Only HOME, TMPDIR and tmpdir pass among the process entries. The others are a list, a file,
    // a value that is not a path, a per-drive entry or a folder that is missing.
    env.process = {
        {QStringLiteral("HOME"), home},
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin;") + tmp},  // a list
        {QStringLiteral("SHELL"), shell},                                  // a file
        {QStringLiteral("LANG"), QStringLiteral("C.UTF-8")},               // no path
        {QStringLiteral("=C:"), tmp},                                      // per-drive entry
        {QStringLiteral("GONE"), tree.path(QStringLiteral("missing"))},
        {QStringLiteral("TMPDIR"), tmp},
        {QStringLiteral("tmpdir"), tmp},  // names differing in case are different entries
    };
    env.system = {{QStringLiteral("HOME"), sys}, {QStringLiteral("SYSDIR"), sys}};
    // USERDIR's value is expanded through the process HOME before its folder is checked.
    env.user = {{QStringLiteral("USERDIR"), QStringLiteral("%HOME%/user")},
                {QStringLiteral("SYSDIR"), home}};
    BuildEnvVarTable(state, SavedEnvList{});
    // Process entries come first, then system ones, then user ones. A name already taken keeps its
    // first source's value, so SYSDIR holds the system value, not the user's.
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("HOME"), QStringLiteral("TMPDIR"),
                                             QStringLiteral("tmpdir"), QStringLiteral("SYSDIR"),
                                             QStringLiteral("USERDIR")}));
    // The process value wins over the system's, and user values are expanded.
    EXPECT_EQ(state.envVars.strEnvVarValue[0], home);
    EXPECT_EQ(state.envVars.strEnvVarValue[3], sys);
    EXPECT_EQ(state.envVars.strEnvVarValue[4], home + QStringLiteral("/user"));
    // With no saved list, no entry is included.
    EXPECT_EQ(state.envVars.blnEnvVarInclude, std::vector<bool>(5, false));
    EXPECT_EQ(state.envVars.bytEnvVarCount, 5);
    EXPECT_EQ(state.envVars.intEnvVarLast, 4);
}

TEST_F(EnvVarsTest, SavedEntriesKeepTheirOrderAndFlagsWithoutGaps) {
    env.process = {{QStringLiteral("NEW"), sys},
                   {QStringLiteral("TEMP"), tmp},
                   {QStringLiteral("windir"), home},
                   {QStringLiteral("LATE"), home}};
    // Saved names up to position last take their places and include flags in saved order. A name
    // no longer set is dropped without leaving a gap, and an entry past last counts as new and is
    // not included.
    SavedEnvList saved;
    saved.last = 2;
    saved.names[0] = QStringLiteral("windir");
    saved.include[0] = true;
    saved.names[1] = QStringLiteral("GONE");  // no longer set: leaves no gap
    saved.include[1] = true;
    saved.names[2] = QStringLiteral("TEMP");
    saved.names[3] = QStringLiteral("LATE");  // beyond the last position: treated as new
    saved.include[3] = true;
    BuildEnvVarTable(state, saved);
    EXPECT_EQ(Names(), (std::vector<QString>{QStringLiteral("windir"), QStringLiteral("TEMP"),
                                             QStringLiteral("NEW"), QStringLiteral("LATE")}));
    EXPECT_EQ(state.envVars.blnEnvVarInclude, (std::vector<bool>{true, false, false, false}));
}

// 150 process folders and one saved system folder offered to a table that holds 101.
TEST_F(EnvVarsTest, MoreThanAHundredAndOneFoldersFillTheTableWithoutError) {
    env.process.clear();
    for (int i = 0; i < 150; ++i) {
        env.process.emplace_back(QStringLiteral("P%1").arg(i), tmp);
    }
    env.system = {{QStringLiteral("SYSDIR"), sys}};
    SavedEnvList saved;
    saved.last = 0;
    saved.names[0] = QStringLiteral("SYSDIR");
    saved.include[0] = true;
    BuildEnvVarTable(state, saved);
    // The table stops at 101 entries with no error; the check stops the test here if the count is
    // wrong, before front() and back() are used.
    ASSERT_EQ(state.envVars.bytEnvVarCount, 101);
    EXPECT_EQ(state.envVars.intEnvVarLast, 100);
    // The saved position stays reserved for its variable even when the table fills up.
    EXPECT_EQ(Names().front(), QStringLiteral("SYSDIR"));
    EXPECT_TRUE(state.envVars.blnEnvVarInclude.front());
    // The saved folder takes position 0, P0 to P99 fill the other 100, and P100 onward are
    // dropped.
    EXPECT_EQ(Names().back(), QStringLiteral("P99"));
}

TEST_F(EnvVarsTest, ExpandsKnownMarkersAndLeavesTheRestAsWritten) {
    env.process = {{QStringLiteral("HOME"), home},
                   {QStringLiteral("SUB"), QStringLiteral("share")},
                   {QStringLiteral("NESTED"), QStringLiteral("%HOME%")},
                   {QStringLiteral("EMPTY"), QString()}};
    struct Case {
        QString text;
        QString result;
    };
    // Only exact, known, non-empty names expand, and each only once, so NESTED yields a literal
    // %HOME%. A marker whose value is a full path counts only at the start of a location, while a
    // short value such as share may also stand inside one. Doubled slashes collapse except a
    // leading pair, and ~ expands only alone or before "/" at the start of a location.
    const std::vector<Case> cases = {
        {QStringLiteral("%HOME%/Documents"), home + QStringLiteral("/Documents")},
        {QStringLiteral("%NOPE%/x"), QStringLiteral("%NOPE%/x")},  // unknown: stays
        {QStringLiteral("%EMPTY%/x"), QStringLiteral("%EMPTY%/x")},
        {QStringLiteral("%nope% and %HOME%"), QStringLiteral("%nope% and ") + home},
        {QStringLiteral("50% of %SUB%"), QStringLiteral("50% of share")},
        {QStringLiteral("prog %1 %2"), QStringLiteral("prog %1 %2")},
        {QStringLiteral("/plain/path"), QStringLiteral("/plain/path")},
        {QStringLiteral("%HOME%//a///b"), home + QStringLiteral("/a/b")},
        {QStringLiteral("//server/%SUB%"), QStringLiteral("//server/share")},  // leading // stays
        {QStringLiteral("/a|%HOME%"), QStringLiteral("/a|") + home},
        {QStringLiteral("/mnt/%HOME%"), QStringLiteral("/mnt/%HOME%")},  // a full path inside
        {QStringLiteral("/data%HOME%"), QStringLiteral("/data%HOME%")},
        {QStringLiteral("http://host//%SUB%"), QStringLiteral("http://host/share")},
        {QStringLiteral("%NESTED%/x"), QStringLiteral("%HOME%/x")},  // expanded once only
        {QStringLiteral("%home%"), QStringLiteral("%home%")},        // names are exact
        // The shell's forms and the home folder follow the same rules.
        {QStringLiteral("~"), home},
        {QStringLiteral("~/Music"), home + QStringLiteral("/Music")},
        {QStringLiteral("/a|~/b"), QStringLiteral("/a|") + home + QStringLiteral("/b")},
        {QStringLiteral("~user/x"), QStringLiteral("~user/x")},
        {QStringLiteral("/a/~/b"), QStringLiteral("/a/~/b")},
        {QStringLiteral("$HOME/Music"), home + QStringLiteral("/Music")},
        {QStringLiteral("${HOME}/Music"), home + QStringLiteral("/Music")},
        {QStringLiteral("$HOME//x"), home + QStringLiteral("/x")},
        {QStringLiteral("/srv/$SUB/x"), QStringLiteral("/srv/share/x")},
        {QStringLiteral("$NOPE/x"), QStringLiteral("$NOPE/x")},
        {QStringLiteral("${EMPTY}/x"), QStringLiteral("${EMPTY}/x")},
        {QStringLiteral("/mnt/$HOME"), QStringLiteral("/mnt/$HOME")},  // a full path inside
        {QStringLiteral("/price $5 ${a b}"), QStringLiteral("/price $5 ${a b}")},
        {QStringLiteral("$NESTED/x"), QStringLiteral("%HOME%/x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString path = c.text;
        EXPECT_EQ(RemoveEnvVarAndRestorePath(state, path, QStringLiteral("Folder")), c.result);
    }
    // The caller's text holds the expansion before doubled "/" are collapsed.
    QString path = QStringLiteral("%HOME%//a");
    // The path is passed by reference and receives the expansion before doubled slashes are
    // collapsed.
    RemoveEnvVarAndRestorePath(state, path);
    EXPECT_EQ(path, home + QStringLiteral("//a"));
}

TEST_F(EnvVarsTest, MarkersLeftAfterExpansionAreRecognised) {
    // A marker counts by its form alone, defined or not. A percent pair must enclose a name, and ~
    // counts only alone or before "/" at the start of a location.
    const std::pair<const char*, bool> cases[] = {
        {"%NOPE%/x", true},    {"$NOPE/x", true},    {"${NOPE}", true}, {"~", true},
        {"~/x", true},         {"/a|~", true},       {"/plain", false}, {"50% of 7%", false},
        {"prog %1 %2", false}, {"/price $5", false}, {"~user", false},  {"/a/~", false},
    };
    for (const auto& [text, holds] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HoldsVariableMarker(QString::fromUtf8(text)), holds);
    }
}

TEST_F(EnvVarsTest, AFolderNamedLikeAMarkerIsNotExpanded) {
    env.process = {{QStringLiteral("HOME"), home}};
    const QString literal = tree.AddFolder(QStringLiteral("%HOME%"));
    // An existing folder whose name looks like a marker comes back unchanged.
    EXPECT_EQ(RemoveEnvVarAndRestorePath(state, literal), literal);
}

// "|" separates locations: a variable whose value holds one (a folder named "bar|x") would be
// read as two locations once expanded. It stays as written, with a log line, and never enters
// the table that writes paths in its form.
TEST_F(EnvVarsTest, AVariableHoldingABarIsNotExpandedAndSaysSo) {
    const QString bar = tree.AddFolder(QStringLiteral("bar|x"));
    env.process = {{QStringLiteral("BAR"), bar}, {QStringLiteral("HOME"), home}};
    state.options.blnFileLog = true;
    state.paths.strActionLogFile = tree.path(QStringLiteral("action.log"));
    OpenActionLog(state);
    const QString cases[] = {QStringLiteral("$BAR"), QStringLiteral("%BAR%/sub"),
                             QStringLiteral("~|${BAR}")};
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        // A leading ~ still expands, since the bar check applies only to the variable that holds
        // one.
        const QString expected = text.startsWith(QLatin1Char('~'))
                                     ? home + text.mid(1)
                                     : text;
        EXPECT_EQ(RemoveEnvVarAndRestorePath(state, text), expected);
        // The lookup form follows the same rule, so BAR stays unexpanded in both calls.
        EXPECT_EQ(ExpandedForLookUp(state, text), expected);
    }
    CloseActionLog(state);
    QFile log(state.paths.strActionLogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    // Exactly three copies of the explanation are expected. The text that held the ~ case also
    // names the marker and the whole text it came from.
    EXPECT_EQ(written.count(QStringLiteral(" was not expanded: its value ") + bar +
                            QStringLiteral(" holds \"|\", which would be read as two locations.")),
              3);
    EXPECT_TRUE(written.contains(QStringLiteral(" ${BAR} in ~|${BAR} was not expanded")));
    // BAR's value is an existing folder, yet the rebuilt table leaves it out because of its bar.
    BuildEnvVarTable(state, SavedEnvList{});
    EXPECT_EQ(Names(), std::vector<QString>{QStringLiteral("HOME")});
}

TEST_F(EnvVarsTest, ConvertsTheLeadingFolderAtAFolderBoundary) {
    const QString data = home + QStringLiteral("/data");
    // DATA lies inside HOME, ROOTSLASH's value ends in a slash, and SystemRoot and OFF are not
    // included.
    SetTable({{QStringLiteral("HOME"), home, true},
              {QStringLiteral("DATA"), data, true},
              {QStringLiteral("SystemRoot"), tmp, false},
              {QStringLiteral("OFF"), sys, false},
              {QStringLiteral("ROOTSLASH"), sys + QStringLiteral("/"), true}});
    // Conversion runs only while blnAutoEnvVar is set; once it is cleared, the last check shows
    // paths coming back unchanged.
    state.options.blnAutoEnvVar = true;
    struct Case {
        QString path;
        bool systemRootFirst;
        QString result;
    };
    // The first included table entry whose value ends at a folder boundary wins. home followed by
    // work is not a boundary, and a DATA path turns into %HOME%/data because HOME comes earlier. A
    // value ending in a slash still matches. systemRootFirst lets the excluded SystemRoot be
    // tried. A URL, an already converted path and an empty path stay as they are.
    const std::vector<Case> cases = {
        {home + QStringLiteral("/x.txt"), false, QStringLiteral("%HOME%/x.txt")},
        {home, false, QStringLiteral("%HOME%")},
        {home + QStringLiteral("work/x"), false, home + QStringLiteral("work/x")},
        {data + QStringLiteral("/f"), false, QStringLiteral("%HOME%/data/f")},  // table order
        {sys + QStringLiteral("/f"), false, QStringLiteral("%ROOTSLASH%/f")},
        {tmp + QStringLiteral("/f"), false, tmp + QStringLiteral("/f")},  // not included
        {tmp + QStringLiteral("/f"), true, QStringLiteral("%SystemRoot%/f")},
        {QStringLiteral("http://host/x"), false, QStringLiteral("http://host/x")},
        {QStringLiteral("%HOME%/x"), false, QStringLiteral("%HOME%/x")},
        {QString(), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString converted =
            ConvertPathToEnvVar(state, c.path, QStringLiteral("File"), c.systemRootFirst);
        EXPECT_EQ(converted, c.result);
        // Round trip: with the same values set in the process, expanding a converted path must
        // give the original path back.
        if (!c.path.startsWith(QLatin1Char('%'))) {
            env.process = {{QStringLiteral("HOME"), home},
                           {QStringLiteral("SystemRoot"), tmp},
                           {QStringLiteral("ROOTSLASH"), sys + QStringLiteral("/")}};
            EXPECT_EQ(RemoveEnvVarAndRestorePath(state, converted), c.path);
        }
    }
    state.options.blnAutoEnvVar = false;
    EXPECT_EQ(ConvertPathToEnvVar(state, home + QStringLiteral("/x")), home + QStringLiteral("/x"));
}

}  // namespace
}  // namespace korvane
