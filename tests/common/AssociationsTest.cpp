/*
 * Tests for the desktop-entry layer. ExpandExec turns an Exec line and some files into one
 * argument list per program start. ParseDesktopEntry reads application entries and picks the name
 * for a locale. SystemAssociations picks a default application and lists all applications for a
 * MIME type, reading the directories an XdgFixture builds. Each association test writes entries,
 * defaults, cache lines and added or removed associations into the fixture, then queries a fresh
 * SystemAssociations, so every answer reflects the files as they stand at that moment.
 */
#include <gtest/gtest.h>

#include "common/platform/Associations.h"
#include "support/XdgFixture.h"

namespace korvane {
namespace {

using test::XdgFixture;

// Gives every entry the same file path, so the %k case has a known value to expect. Callers pass
// the icon so that %i has something to expand to.
DesktopEntry Entry(const QString& exec, const QString& name = QStringLiteral("Viewer"),
                   const QString& icon = {}) {
    DesktopEntry entry;
    entry.exec = exec;
    entry.name = name;
    entry.icon = icon;
    entry.filePath = QStringLiteral("/usr/share/applications/viewer.desktop");
    return entry;
}

// Every case runs ExpandExec on an entry named Viewer with the icon viewer-icon. The expected
// value holds one argument list per program start; an empty outer list means the Exec line was
// refused.
TEST(ExecExpansionTest, FieldCodesQuotingAndFilesAsWholeArguments) {
    // Holds quotes, a dollar sign, a semicolon and a newline. It must come back as one unchanged
    // argument, so expansion never splits or reinterprets a file name.
    const QString odd = QStringLiteral("/data/My \"best\" $HOME; rm -rf ~\nnext.txt");
    struct Case {
        const char* what;
        QString exec;
        QStringList files;
        std::vector<QStringList> expected;
    };
    // Worked readings of the table: %u starts the program once per file, so two files give two
    // lists. Without any file code, all files are appended. %U with no files disappears while --x
    // stays. %i becomes two arguments, --icon and the icon. %c becomes the name and %k the entry's
    // file path. %% becomes one percent sign. An unclosed quote or an all-blank line gives no list
    // at all.
    const std::vector<Case> cases = {
        {"single file", "viewer %f", {"/a b/c.txt"}, {{"viewer", "/a b/c.txt"}}},
        {"all files", "viewer --new %F", {"/a", "/b"}, {{"viewer", "--new", "/a", "/b"}}},
        {"one url per start", "viewer %u", {"/a", "/b"}, {{"viewer", "/a"}, {"viewer", "/b"}}},
        {"all urls", "viewer %U", {"http://x/?a=1&b=2"}, {{"viewer", "http://x/?a=1&b=2"}}},
        {"no file code appends", "viewer", {"/a", "/b"}, {{"viewer", "/a", "/b"}}},
        {"no files drops the code", "viewer %U --x", {}, {{"viewer", "--x"}}},
        {"icon, name, entry file",
         "viewer %i --title=%c %k",
         {},
         {{"viewer", "--icon", "viewer-icon", "--title=Viewer",
           "/usr/share/applications/viewer.desktop"}}},
        {"percent", "viewer --rate=100%% %f", {"/a"}, {{"viewer", "--rate=100%", "/a"}}},
        {"retired codes vanish", "viewer %d %D %n %N %v %m %f", {"/a"}, {{"viewer", "/a"}}},
        {"code inside a word", "viewer --file=%f", {"/a b"}, {{"viewer", "--file=/a b"}}},
        {"double quotes and escapes",
         R"("/opt/my app/run" "say \"hi\" \$x \\ \`" %f)",
         {"/a"},
         {{"/opt/my app/run", "say \"hi\" $x \\ `", "/a"}}},
        {"single quotes",
         "sh -c 'exec viewer \"$1\"' sh %f",
         {"/a"},
         {{"sh", "-c", "exec viewer \"$1\"", "sh", "/a"}}},
        {"blanks between words", "  viewer \t %f  ", {"/a"}, {{"viewer", "/a"}}},
        {"odd file stays one argument", "viewer %f", {odd}, {{"viewer", odd}}},
        {"odd file in a list", "viewer %F", {odd, "/b"}, {{"viewer", odd, "/b"}}},
        {"open quote", "viewer \"%f", {"/a"}, {}},
        {"empty", "   ", {"/a"}, {}},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT, so the trace labels a failure with the case's description.
        SCOPED_TRACE(c.what);
        const DesktopEntry entry = Entry(c.exec, QStringLiteral("Viewer"), "viewer-icon");
        EXPECT_EQ(ExpandExec(entry, c.files), c.expected);
    }
}

// Desktop-file value escapes are undone before the line is split by the quoting rules, and \s
// becomes the space that separates tool from --a. The eight backslashes of the C++ literal are
// four in the file text, and only one survives both stages, giving x\y.
TEST(ExecExpansionTest, ValueEscapesComeBeforeTheQuotingRules) {
    // In the file, "\\\\" is one backslash after the value escapes and none inside quotes.
    const auto entry =
        ParseDesktopEntry(QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool\n"
                                         "Exec=tool\\s--a \"x\\\\\\\\y\" %f\nIcon=tool\n"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(ExpandExec(*entry, {QStringLiteral("/f")}),
              (std::vector<QStringList>{{"tool", "--a", "x\\y", "/f"}}));
}

// A Link entry is rejected, and so is an Application entry without Exec. The full entry shows that
// comment lines are skipped and that a later group's Exec does not replace the main one.
TEST(ParseDesktopEntryTest, ReadsApplicationsOnly) {
    EXPECT_FALSE(ParseDesktopEntry(QStringLiteral("[Desktop Entry]\nType=Link\nURL=x\nExec=a\n")));
    EXPECT_FALSE(ParseDesktopEntry(QStringLiteral("[Desktop Entry]\nType=Application\nName=a\n")));
    // With locale de_DE.UTF-8 and no Name[de_DE], Name[de] is chosen; Name[de_CH] names another
    // country and is passed over.
    const auto entry = ParseDesktopEntry(
        QStringLiteral("# comment\n[Desktop Entry]\nType=Application\nName=Editor\n"
                       "Name[de]=Bearbeiter\nName[de_CH]=Editor CH\nExec=edit %U\n"
                       "Terminal=true\nMimeType=text/plain;text/x-log;\n"
                       "[Desktop Action new]\nExec=other\n"),
        QStringLiteral("de_DE.UTF-8"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("Bearbeiter"));
    EXPECT_EQ(entry->exec, QStringLiteral("edit %U"));
    EXPECT_TRUE(entry->terminal);
    // The trailing semicolon of MimeType adds no empty item.
    EXPECT_EQ(entry->mimeTypes, (QStringList{"text/plain", "text/x-log"}));
}

// Installs the programs that the Exec lines name, then registers six text/plain entries.
// gone.desktop runs a program that is not installed, and tried.desktop has a TryExec naming one,
// so both count as unavailable.
class AssociationChainTest : public ::testing::Test {
protected:
    AssociationChainTest() {
        for (const char* program : {"gedit", "kate", "vim", "mousepad", "files", "browser"}) {
            xdg.AddProgram(QLatin1String(program));
        }
        xdg.AddApplication("gedit.desktop", "Gedit", "gedit %U", {"text/plain"});
        xdg.AddApplication("kate.desktop", "Kate", "kate %U", {"text/plain"});
        xdg.AddApplication("mousepad.desktop", "Mousepad", "mousepad %F", {"text/plain"});
        // The trailing list adds raw lines to the entry, here making it a terminal program.
        xdg.AddApplication("vim.desktop", "Vim", "vim %F", {"text/plain"}, "system",
                           {"Terminal=true"});
        xdg.AddApplication("gone.desktop", "Gone", "notinstalled %f", {"text/plain"});
        xdg.AddApplication("tried.desktop", "Tried", "gedit %f", {"text/plain"}, "system",
                           {"TryExec=notinstalled"});
    }

    // Builds a new SystemAssociations on every call so it reads the current files. desktops
    // selects the desktop-specific lists, and (none) marks an empty answer.
    QString DefaultId(const QString& type, const QStringList& desktops = {}) {
        const auto entry = SystemAssociations(xdg.Dirs(desktops)).DefaultApplication(type);
        return entry ? entry->id : QStringLiteral("(none)");
    }
    QStringList AllIds(const QString& type) {
        QStringList ids;
        for (const DesktopEntry& e : SystemAssociations(xdg.Dirs()).ApplicationsFor(type)) {
            ids << e.id;
        }
        return ids;
    }

    XdgFixture xdg;
};

// Each default written here outranks the ones before it: a system default beats a userdata one, a
// user default beats a system one, and a desktop-specific user list beats all of them when its
// desktop is current.
TEST_F(AssociationChainTest, DefaultFollowsTheXdgOrder) {
    xdg.SetDefault("systemdata", "text/plain", {"mousepad.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "mousepad.desktop");
    xdg.SetDefault("userdata", "text/plain", {"vim.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "vim.desktop");
    xdg.SetDefault("system", "text/plain", {"kate.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "kate.desktop");
    // The first two ids name unavailable programs and are skipped, so the third listed id answers.
    xdg.SetDefault("user", "text/plain", {"gone.desktop", "tried.desktop", "gedit.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "gedit.desktop") << "programs not installed are passed";
    xdg.SetDefault("gnome-user", "text/plain", {"mousepad.desktop"});
    EXPECT_EQ(DefaultId("text/plain", {"gnome"}), "mousepad.desktop");
    // The desktop-specific list is read only for its own desktop; another desktop falls back to
    // the plain user list.
    EXPECT_EQ(DefaultId("text/plain", {"kde"}), "gedit.desktop");
}

// With no default set, the chain falls back step by step. With nothing at all, the first available
// entry in id order answers. A cache line beats id order, an added association beats the cache,
// and a removed association takes its ids out of every later step.
TEST_F(AssociationChainTest, WithoutADefaultTheRegisteredApplicationsAnswer) {
    EXPECT_EQ(DefaultId("image/png"), "(none)");
    // The first entry (by id) that names the type, when nothing else says more.
    EXPECT_EQ(DefaultId("text/plain"), "gedit.desktop");
    xdg.Cache("text/plain", {"mousepad.desktop", "kate.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "mousepad.desktop");
    xdg.Associate("user", "Added Associations", "text/plain", {"vim.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "vim.desktop");
    xdg.Associate("user", "Removed Associations", "text/plain",
                  {"vim.desktop", "mousepad.desktop"});
    EXPECT_EQ(DefaultId("text/plain"), "kate.desktop");
    // Only kate and gedit remain for the list: vim and mousepad are removed, and gone and tried
    // are unavailable.
    EXPECT_EQ(AllIds("text/plain"), (QStringList{"kate.desktop", "gedit.desktop"}));
}

// A subtype with no answer of its own borrows its parent's default, and an alias is looked up
// under the type it stands for.
TEST_F(AssociationChainTest, ParentTypesAndAliasesAnswerForATypeWithoutItsOwn) {
    xdg.SetDefault("user", "text/plain", {"kate.desktop"});
    EXPECT_EQ(DefaultId("text/x-csrc"), "kate.desktop");
    xdg.AddApplication("ide.desktop", "IDE", "gedit --ide %f", {"text/x-csrc"});
    EXPECT_EQ(DefaultId("text/x-csrc"), "kate.desktop") << "a parent's default beats a mere entry";
    xdg.SetDefault("user", "text/rtf", {"mousepad.desktop"});
    EXPECT_EQ(DefaultId("application/rtf"), "mousepad.desktop") << "text/rtf is an alias";
    EXPECT_EQ(DefaultId("application/octet-stream"), "(none)");
}

// A user entry with Hidden=true removes the system entry of the same id, so the default list moves
// on to its next id.
TEST_F(AssociationChainTest, UserEntriesHideAndReplaceSystemOnes) {
    xdg.SetDefault("user", "text/plain", {"kate.desktop", "gedit.desktop"});
    xdg.AddApplication("kate.desktop", "Kate", "kate %U", {"text/plain"}, "user", {"Hidden=true"});
    EXPECT_EQ(DefaultId("text/plain"), "gedit.desktop");
    // This user copy replaces the system file of the same id. It is still the answer although it
    // declares no MIME types, because the default list names it by id.
    xdg.AddApplication("gedit.desktop", "My Gedit", "gedit --private %U", {}, "user");
    const auto entry = SystemAssociations(xdg.Dirs()).DefaultApplication("text/plain");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QStringLiteral("My Gedit"));
    EXPECT_TRUE(entry->filePath.endsWith(QStringLiteral("data/applications/gedit.desktop")));
}

// An entry in a subfolder gets an id with its slash turned into a dash. The default comes first
// and the other entries follow in id order, each listed only once.
TEST_F(AssociationChainTest, ApplicationsForListsEachOnceTheDefaultFirst) {
    xdg.AddApplication("kde/editor.desktop", "KDE Editor", "kate --kde %F", {"text/plain"});
    xdg.SetDefault("user", "text/plain", {"kde-editor.desktop"});
    EXPECT_EQ(AllIds("text/plain"),
              (QStringList{"kde-editor.desktop", "gedit.desktop", "kate.desktop",
                           "mousepad.desktop", "vim.desktop"}));
    // The default is set before its entry exists. The entry is then both default and registered,
    // yet it is listed only once.
    xdg.SetDefault("user", "inode/directory", {"files.desktop"});
    xdg.AddApplication("files.desktop", "Files", "files %U", {"inode/directory"});
    EXPECT_EQ(AllIds("inode/directory"), QStringList{"files.desktop"});
}

// No directories are given and the paths do not exist, so the type comes from the name alone. The
// extension matches regardless of case, and a name without one gives application/octet-stream.
TEST(MimeTypeForNameTest, ByNameOnly) {
    const SystemAssociations associations{XdgDirs{}};
    EXPECT_EQ(associations.MimeTypeForName("/x/a.TXT"), "text/plain");
    EXPECT_EQ(associations.MimeTypeForName("/etc/hosts"), "application/octet-stream");
    EXPECT_EQ(associations.MimeTypeForName("/x/song.mp3"), "audio/mpeg");
}

}  // namespace
}  // namespace korvane
