// The start-up argument read as a list of folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <future>

#include "app/CommandLine.h"
#include "common/platform/FileSystem.h"
#include "common/platform/PathBytes.h"
#include "state/AppState.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// A pipe named like a list is refused at once instead of waiting for a writer.
TEST(CommandLineTest, APipeNamedLikeAListIsRefusedWithoutWaiting) {
    test::TempTree tree;
    const QString pipe = tree.path(QStringLiteral("x.mpl"));
    const QByteArray encoded = QFile::encodeName(pipe);
    ASSERT_EQ(::mkfifo(encoded.constData(), 0600), 0);
    FileSystem fs;
    AppState state;
    state.platform.fs = &fs;
    auto reading =
        std::async(std::launch::async, [&state, &pipe] { return CommandLineOptions(state, pipe); });
    const bool returned = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Let a reader that waits on the pipe go, so the test can end.
        const int writer = ::open(encoded.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    const CommandLineResult result = reading.get();
    EXPECT_TRUE(returned) << "the start-up waited on the pipe";
    EXPECT_EQ(result.target, CommandLineResult::None);
    EXPECT_TRUE(result.text.isEmpty());
}

// A folder or file named on the command line in bytes that are not UTF-8 is the object of those
// very bytes: the folder is searched, the file's name is the pattern.
TEST(CommandLineTest, NamesThatAreNotUtf8AreFound) {
    test::TempTree tree;
    FileSystem fs;
    AppState state;
    state.platform.fs = &fs;
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        const QString name = DecodePathBytes(odd + "fold" + QByteArray::number(k++));
        const QString folder = tree.AddFolder(name);
        const QString fileName = DecodePathBytes(odd + "a\xff.txt");
        tree.AddFile(name + "/" + fileName);

        CommandLineResult result = CommandLineOptions(state, folder + "/");
        EXPECT_EQ(result.target, CommandLineResult::Location);
        EXPECT_EQ(result.text, folder);
        result = CommandLineOptions(state, folder + "/" + fileName);
        EXPECT_EQ(result.target, CommandLineResult::Pattern);
        EXPECT_EQ(result.text, fileName);
    }
}

}  // namespace
}  // namespace korvane
