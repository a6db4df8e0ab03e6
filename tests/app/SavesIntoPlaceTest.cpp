// The writers that save a file under a temporary name and rename it into place, taken together:
// the folder is reached by its own bytes, and a save killed half-way leaves nothing that the
// next save into that folder does not clear.
#include <QString>

#include <functional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include "common/TemporaryTextFile.h"
#include "common/platform/Clock.h"
#include "common/platform/FileSystem.h"
#include "settings/DefaultSearchFolders.h"
#include "shell/ShortcutFiles.h"
#include "state/AppState.h"
#include "support/FakePrompter.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Takes every "|"-separated folder of a list as it stands.
class PlainListParser : public LocationListParser {
public:
    void ParseLocationList(AppState&, const QString& list, SearchFolderTable& table) override {
        int count = 0;
        for (const QString& folder : list.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            table.strSearchFolder[size_t(++count)] = folder;
        table.intSearchFolderCount = count;
    }
};

void SaveTextFile(const QString& folder, bool replace) {
    FileSystem fs;
    TemporaryTextFile file(fs, folder + QStringLiteral("/list.txt"));
    if (!file.Open().ok())
        return;
    file.WriteLine(u"one");
    if (file.Finish(0644).ok())
        replace ? file.ReplaceInPlace() : file.PutInPlace();
}

void SaveDefaultSearchList(const QString& folder) {
    FileSystem fs;
    FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    test::FakePrompter prompter;
    PlainListParser parser;
    AppState state;
    state.platform.fs = &fs;
    state.platform.clock = &clock;
    state.platform.prompter = &prompter;
    state.paths.strDataFolder = folder;
    state.defaultSearch.bytDefSearchIndex = 0;
    state.options.strDefSearchFolder[0] = QStringLiteral("/x|/y");
    state.options.strDefSearchFolderTitle[0] = QStringLiteral(" Home Folder ");
    CreateMPLFromDefaultSearch(state, parser, QStringLiteral("Home Folder"));
    EXPECT_TRUE(prompter.asked.empty()) << prompter.asked.front().text.toStdString();
}

// One writer: the file it saves in a folder, what that file holds before (empty: no file) and
// after the save.
struct Writer {
    const char* name;
    QByteArray file;
    QByteArray before;
    QByteArray after;
    std::function<void(const QString& folder)> save;
};

void PrintTo(const Writer& writer, std::ostream* out) {
    *out << writer.name;
}

const Writer kWriters[] = {
    {"text file, new", "list.txt", "", "one\r\n", [](const QString& f) { SaveTextFile(f, false); }},
    {"text file, rewritten", "list.txt", "old\r\n", "one\r\n",
     [](const QString& f) { SaveTextFile(f, true); }},
    {"shortcut", "a.lnk", "old", "new",
     [](const QString& f) { ShortcutFiles().Replace(f + QStringLiteral("/a.lnk"), "new"); }},
    {"default search list", "Home Folder.mpl", "", "/x\r\n/y\r\n*EOF\r\n", SaveDefaultSearchList},
};

std::set<QByteArray> NamesIn(const QByteArray& folder) {
    std::set<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

QByteArray Contents(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// A folder whose name is not UTF-8, with the writer's file as it is before the save.
class SavesIntoPlace : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(folderBytes.constData(), 0755), 0);
        if (!GetParam().before.isEmpty())
            WriteBefore();
    }
    // Qt's own removal of the tree would leave such a name behind.
    void TearDown() override { FileSystem().DeleteFolder(folder); }
    void WriteBefore() {
        const int fd = ::open(file().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, GetParam().before.constData(), size_t(GetParam().before.size())),
                  GetParam().before.size());
        ::close(fd);
    }
    QByteArray file() const { return folderBytes + '/' + GetParam().file; }

    test::TempTree tree;
    const QByteArray folderBytes = EncodePathBytes(tree.root()) + "/caf\xe9 \xff";
    const QString folder = DecodePathBytes(folderBytes);
};

TEST_P(SavesIntoPlace, TheFileArrivesInTheFolderNamedByItsBytes) {
    GetParam().save(folder);
    EXPECT_EQ(Contents(file()), GetParam().after);
    EXPECT_EQ(NamesIn(folderBytes), std::set<QByteArray>{GetParam().file});
    // Nothing went to a folder of a look-alike name.
    EXPECT_EQ(NamesIn(EncodePathBytes(tree.root())), std::set<QByteArray>{"caf\xe9 \xff"});
}

TEST_P(SavesIntoPlace, WhatAKilledSaveLeftTheNextSaveClears) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Any write now kills the run (SIGXFSZ) with its temporary made and partly written.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_FSIZE, &none);
        GetParam().save(folder);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::set<QByteArray> left = NamesIn(folderBytes);
    left.erase(GetParam().file);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.begin()->startsWith(".korvane-")) << left.begin()->constData();
    EXPECT_EQ(Contents(file()), GetParam().before.isEmpty() ? "<missing>" : GetParam().before);

    GetParam().save(folder);
    EXPECT_EQ(Contents(file()), GetParam().after);
    EXPECT_EQ(NamesIn(folderBytes), std::set<QByteArray>{GetParam().file});
}

INSTANTIATE_TEST_SUITE_P(Writers, SavesIntoPlace, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
                             return name.toStdString();
                         });

}  // namespace
}  // namespace korvane
