/*
 * Tests the long-path routines on a FileSystem object with Windows path limits and an open action
 * log. FakeShortNames lets each test choose which folders have short forms. The tests check the
 * returned paths, the codes and limits written back through references, and the folders created on
 * the way. They also check the prompt built for the user and the answers kept in state and logged.
 */
#include <gtest/gtest.h>

#include <map>

#include "LogFixture.h"
#include "common/LongPaths.h"
#include "common/PathHelpers.h"
#include "common/platform/FileSystem.h"
#include "common/platform/Mounts.h"
#include "common/platform/ShortNames.h"

namespace korvane {
namespace {

// Short forms for a few folders, as a file system that keeps them would give them.
class FakeShortNames : public ShortNames {
public:
    std::map<QString, QString> forms;
    // Only paths put in forms have a short form; any other path gets an empty string.
    QString ShortPathName(const QString& path) const override {
        const auto it = forms.find(path);
        return it == forms.end() ? QString() : it->second;
    }
};

class LongPathsTest : public test::LogFixture {
protected:
    LongPathsTest() {
        state.platform.fs = &fs;
        state.platform.limits = PathLimits::Windows();
        state.options.blnFileLog = true;
        OpenLogs();
    }
    // Rereads the whole action log on each call, so a check sees every line written so far.
    QString Log() const { return Read(state.paths.strActionLogFile); }

    FileSystem fs;
};

TEST_F(LongPathsTest, LimitsOutOfRangeAreWrittenBack) {
    // Each check starts code at 9, so a call that leaves the code unwritten is caught.
    std::uint8_t code = 9;
    // 0, 300 and -1 all come back as 247 for the short-name search, and 0 and 260 come back as 259
    // for mixing, through the reference argument.
    for (int given : {0, 300, -1}) {
        int limit = given;
        GetShortPathNameReturnCodes(state, "/a", false, code, limit);
        EXPECT_EQ(limit, 247) << given;
    }
    for (int given : {0, 260}) {
        int limit = given;
        MixShortAndLongPath(state, "/a/b", "/A/B", limit);
        EXPECT_EQ(limit, 259) << given;
    }
}

TEST_F(LongPathsTest, ShorteningCodes) {
    // Folder parts of 226 characters: a path with a 40-character name is over the target (247).
    const auto part = [&](char fill) {
        // The root, a slash and (225 - root length) fill characters always make 226 characters,
        // whatever the temporary root. With the 45-character name the path is 271 characters.
        return tree.root() + "/" + QString(225 - tree.root().size(), QLatin1Char(fill));
    };
    const QString name = "/" + QString(40, 'n') + ".txt";
    FakeShortNames shortNames;
    state.platform.shortNames = &shortNames;
    // The 'f' folder is made beforehand, so only the 'm' case below has to create folders.
    tree.AddFolder(GetObjectName(part('f')));
    shortNames.forms[part('f')] = "/DDDDDD~1/FFFFFF~1";
    std::uint8_t code = 9;
    int limit = 0;

    // Over the absolute limit: unchanged, code 0 (500 characters); 499 is tried.
    const QString tooLong = "/" + QString(499, 'x');
    EXPECT_EQ(GetShortPathNameReturnCodes(state, tooLong, false, code), tooLong);
    EXPECT_EQ(code, ShortPathUnchanged);

    // Fits at once: unchanged with whole False, code 3.
    code = 9;
    EXPECT_EQ(GetShortPathNameReturnCodes(state, "/short/path", false, code), "/short/path");
    EXPECT_EQ(code, ShortPathWithinLimit);

    // Shortened by its leading folders to fit.
    code = 9;
    const QString shortened =
        GetShortPathNameReturnCodes(state, part('f') + name, false, code, limit);
    EXPECT_EQ(shortened, "/DDDDDD~1/FFFFFF~1" + name);
    EXPECT_EQ(code, ShortPathWithinLimit);

    // A missing folder part is made (and logged) first, since only an existing folder has a
    // short form.
    code = 9;
    const QString missing = part('m') + "/two";
    shortNames.forms[missing] = "/MMMMMM~1/TWO";
    // Both the 226-character 'm' folder and its "two" subfolder exist before the short form is
    // looked up.
    EXPECT_EQ(GetShortPathNameReturnCodes(state, missing + name, false, code),
              "/MMMMMM~1/TWO" + name);
    EXPECT_EQ(code, ShortPathWithinLimit);
    EXPECT_TRUE(fs.FolderExists(missing));
    EXPECT_TRUE(Log().contains(" Created " + part('m')));
    EXPECT_TRUE(Log().contains(" Created " + missing));

    // On a mount that is not there the climb gives up at its root: nothing is made, and
    // without a short form the path comes back unchanged, code 0.
    FixedMounts mounts({MountEntry{tree.path("gone"), {}, {}, DriveKind::Fixed, false}});
    state.platform.mounts = &mounts;
    code = 9;
    // The root, "/gone/" and (230 - root length) characters make 236 characters, and 281 with the
    // name, so the path is over the target.
    const QString gone = tree.path("gone") + "/" + QString(230 - tree.root().size(), 'g');
    EXPECT_EQ(GetShortPathNameReturnCodes(state, gone + name, false, code), gone + name);
    EXPECT_EQ(code, ShortPathUnchanged);
    EXPECT_FALSE(fs.Exists(tree.path("gone")));
    // mounts is a local, so the state must not keep pointing at it after the test.
    state.platform.mounts = nullptr;
}

TEST_F(LongPathsTest, WithoutShortNamesNothingShortensAndTheCodeIsAlwaysWritten) {
    // Under Linux limits the path comes back unchanged although it is longer than the given limit
    // of 100, and the code reports it as under the maximum path.
    state.platform.limits = PathLimits::Linux();
    tree.AddFolder("a");
    const QString path = tree.path("a") + "/" + QString(200, 'n');
    std::uint8_t code = 9;
    int limit = 100;
    EXPECT_EQ(GetShortPathNameReturnCodes(state, path, false, code, limit), path);
    EXPECT_EQ(code, ShortPathUnderMaxPath);

    // A result over the path limit gets a code too, never the stale one.
    state.platform.limits = PathLimits::Windows();
    code = 9;
    // The path is over 300 characters, past the Windows limit. With false only a fresh code is
    // required; with true the code must be ShortPathStillOver259.
    const QString over = tree.path("a") + "/" + QString(300, 'n');
    GetShortPathNameReturnCodes(state, over, false, code);
    EXPECT_NE(code, 9);
    code = 9;
    GetShortPathNameReturnCodes(state, over, true, code);
    EXPECT_EQ(code, ShortPathStillOver259);
}

TEST_F(LongPathsTest, LongPathPartAndMixing) {
    // The slashes sit at indexes 2, 99 and 259. The part is the 99 characters before the slash at
    // 99, and position moves to 100, just past that slash. A string with no slash gives an empty
    // part and position 0.
    QString path(300, 'x');
    path[2] = '/';
    path[99] = '/';
    path[259] = '/';
    int position = 0;
    EXPECT_EQ(GetLongPathPart(state, path, position), path.left(99));
    EXPECT_EQ(position, 100);
    EXPECT_EQ(GetLongPathPart(state, QString(300, 'x'), position), "");
    EXPECT_EQ(position, 0);

    int limit = 20;
    // The long path is 28 characters and the full short form 23, both over the limit of 20, so the
    // fully shortened mix comes back here as well.
    EXPECT_EQ(MixShortAndLongPath(state, "/Program Files/Tool/data.txt", "/PROGRA~1/Tool/data.txt",
                                  limit),
              "/PROGRA~1/Tool/data.txt");
    // A name too long for any mix: the most shortened mix comes back.
    limit = 5;
    EXPECT_EQ(MixShortAndLongPath(state, "/Long Folder/name.txt", "/LONGFO~1/name.txt", limit),
              "/LONGFO~1/name.txt");
}

TEST_F(LongPathsTest, CreatesMissingFoldersAndLogsEach) {
    QString path = tree.path("one/two/three/file.txt");
    // path is passed by reference and comes back as its folder part, without the file name.
    CreateMissing247Folder(state, path, false);
    EXPECT_TRUE(fs.FolderExists(tree.path("one/two/three")));
    EXPECT_EQ(path, tree.path("one/two/three"));
    EXPECT_TRUE(Log().contains(" Created " + tree.path("one")));
    EXPECT_TRUE(Log().contains(" Created " + tree.path("one/two/three")));
}

TEST_F(LongPathsTest, TheWalksTellTheUserAndStop) {
    prompter.Answer(vbOK);
    // "/x/" plus 260 characters makes the 263 the message reports.
    const QString text = "/x/" + QString(260, 'p');
    EXPECT_TRUE(NotifyPathTooLong(state, text, {}, "FindFilesInSubFolders", "frmSearch"));
    EXPECT_EQ(prompter.Last().kind, "MsgBox");
    EXPECT_EQ(
        prompter.Last().text,
        "\r\n\r\nRoutine - FindFilesInSubFolders is attempting to search with this: \r\n\r\n" +
            text + "\r\n\r\nIt contains 263 characters. That search string is to long to used.");
    EXPECT_TRUE(Log().contains("That search string is to long to used."));
}

// One routine's prompt: newFile is passed as the last argument, and buttons lists the expected
// object names in order.
struct PromptCase {
    const char* routine;
    bool newFile;
    std::vector<QString> buttons;
};

TEST_F(LongPathsTest, ThePromptOffersTheButtonsOfEachRoutine) {
    const std::vector<QString> all = {"cmdSkip", "cmdContinue", "cmdSkipAll", "cmdContinueAll",
                                      "cmdCancel"};
    const PromptCase cases[] = {
        {"FindFilesAtRoot", false, {"cmdCancel"}},
        {"FindFilesInSubFolders", false, {"cmdSkip", "cmdSkipAll", "cmdCancel"}},
        {"RenameAsTitle", false, all},
        {"SpecialRuleConvert", false, all},
        {"CopyToTextFile", true, {"cmdSkip", "cmdContinue", "cmdCancel"}},
        {"CopyToTextFile", false, all},
        {"CopyObject", false, all},
        {"RenameFromTextFile", false, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine);
        // Clearing the kept answer makes each routine prompt afresh.
        state.answers.bytLongPathAnswer = 0;
        prompter.Answer(LongPathSkip);
        NotifyPathTooLong(state, "/src/x", "/dest/" + QString(260, 'y'), c.routine, "frmDialog",
                          c.newFile);
        const PromptRequest& request = prompter.Last().request;
        EXPECT_EQ(request.window, "frmAsk259");
        EXPECT_EQ(request.caption,
                  "Skip or Continue with objects exceeding 259 characters in their path.");
        // Closing the window counts as Skip.
        EXPECT_EQ(request.closeAnswer, LongPathSkip);
        std::vector<QString> names;
        for (const auto& b : request.buttons)
            names.push_back(b.objectName);
        // FindFilesAtRoot offers only Cancel, and CopyToTextFile with a new file offers no "all"
        // buttons.
        EXPECT_EQ(names, c.buttons);
        EXPECT_TRUE(state.answers.blnLongPathAsked);
    }
}

TEST_F(LongPathsTest, AnswersAreKeptAndLogged) {
    // "/dest/" plus 260 characters makes the 266 the message gives.
    const QString dest = "/dest/" + QString(260, 'y');
    prompter.Answer(LongPathContinueAll);
    NotifyPathTooLong(state, "/src/a", dest, "CopyObject", "frmDialog");
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathContinueAll);
    EXPECT_TRUE(prompter.Last().text.startsWith(
        "Routine - CopyObject is attempting to copy\\move\\rename this "
        "object: \r\n\r\n/src/a\r\n\r\nto: \r\n\r\n" +
        dest + "\r\n\r\nThe new location\\name is 266 characters in length. "));
    const auto asked = prompter.asked.size();
    // An answer for all stands: no second prompt, but a log line for each object.
    NotifyPathTooLong(state, "/src/b", dest, "CopyObject", "frmDialog");
    EXPECT_EQ(prompter.asked.size(), asked);
    const QString log = Log();
    EXPECT_TRUE(
        log.contains(" User selected to continue all actions that would exceed 259 characters."));
    // The log writes a backslash before an "r" twice, so that it cannot pass for a line break.
    EXPECT_TRUE(log.contains(" User selected to copy\\move\\\\rename /src/b -- to -- " + dest +
                             " even though the long path exceeds 259 characters"));

    // Cancel.
    state.answers.bytLongPathAnswer = 0;
    // The earlier ContinueAll answer was cleared above, so the Cancel prompt is shown.
    prompter.Answer(LongPathCancel);
    NotifyPathTooLong(state, "/list.m3u", "/list/" + QString(260, 'z'), "CopyToTextFile",
                      "frmDialog", true);
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathCancel);
    EXPECT_TRUE(Log().contains(" User selected to cancel using /list/"));
}

TEST_F(LongPathsTest, AutomaticModeSkipsAllWithoutAsking) {
    // In automatic mode the answer becomes SkipAll with no prompt, and the log still records a
    // skip as the user's choice.
    state.options.blnAutoMode = true;
    NotifyPathTooLong(state, "/src/a", "/d/" + QString(260, 'y'), "MoveObject", "frmDialog");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(state.answers.bytLongPathAnswer, LongPathSkipAll);
    EXPECT_TRUE(Log().contains(" User selected to skip the action from /src/a -- to -- "));
}

}  // namespace
}  // namespace korvane
