/*
 * Builds a temporary tree with Data and Music and points KVROOT at its root through a fake
 * environment. It seeds the shared state with a running search's folder, message and action, then
 * parses two location lists into local tables. One list is accepted and one refused, and the
 * seeded values must survive both parses unchanged.
 */
#include <gtest/gtest.h>

#include "common/platform/Environment.h"
#include "search/SearchLocationListParser.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// The list files of the default search entries are written while a search may be running (the
// options window's OK): their parse must leave the running search's table and message alone.
TEST(SearchLocationListParserTest, ParsesIntoTheCallersTableOnly) {
    test::TempTree tree;
    const QString data = tree.AddFolder(QStringLiteral("Data"));
    const QString music = tree.AddFolder(QStringLiteral("Music"));
    FakeEnvironment env;
    // Only KVROOT is defined, so "%KVROOT%" is the only variable the first list can expand.
    env.process = {{QStringLiteral("KVROOT"), tree.root()}};
    test::FakePrompter prompter;
    AppState state;
    state.platform.env = &env;
    state.platform.prompter = &prompter;
    // These sentinel values are checked again at the end to show that neither parse wrote to the
    // shared table, message or action.
    state.searchFolders.strSearchFolder[1] = QStringLiteral("/running");
    state.searchFolders.intSearchFolderCount = 1;
    state.error.strErrMessage = QStringLiteral("a message being built");
    state.action.strAction = QStringLiteral("Copy");

    SearchLocationListParser parser;
    SearchFolderTable own;
    // The trailing "/" after Data and the trailing "|" both disappear: the table gets exactly two
    // entries, at slots 1 and 2, and Data comes back without its slash.
    parser.ParseLocationList(state, QStringLiteral("%KVROOT%/Data/|") + music + QLatin1Char('|'),
                             own);
    EXPECT_EQ(own.intSearchFolderCount, 2);
    EXPECT_EQ(own.strSearchFolder[1], data);
    EXPECT_EQ(own.strSearchFolder[2], music);

    SearchFolderTable refused;
    // Data exists but "gone" does not, and one bad piece empties the whole table rather than
    // keeping Data.
    parser.ParseLocationList(state, data + QStringLiteral("|") + tree.path(QStringLiteral("gone")),
                             refused);
    EXPECT_EQ(refused.intSearchFolderCount, 0);

    EXPECT_EQ(state.searchFolders.intSearchFolderCount, 1);
    EXPECT_EQ(state.searchFolders.strSearchFolder[1], QStringLiteral("/running"));
    EXPECT_EQ(state.error.strErrMessage, QStringLiteral("a message being built"));
    EXPECT_EQ(state.action.strAction, QStringLiteral("Copy"));
    // Even the refused list asks nothing, so this parse raises no prompt of its own.
    EXPECT_TRUE(prompter.asked.empty());
}

}  // namespace
}  // namespace korvane
