#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/platform/FreedesktopTrash.h"
#include "common/platform/Mounts.h"
#include "support/MountsTable.h"
#include "support/NotAFile.h"
#include "support/TempTree.h"

namespace korvane {
namespace {

// Points HOME and XDG_DATA_HOME at a fresh temporary folder for one test, so the user's real
// trash is never touched.
class ScopedTrashHome {
public:
    explicit ScopedTrashHome(const QString& dataHome = {})
        : oldHome_(qgetenv("HOME")), oldData_(qgetenv("XDG_DATA_HOME")) {
        home_ = dir_.path() + QStringLiteral("/home");
        data_ = dataHome.isEmpty() ? dir_.path() + QStringLiteral("/data") : dataHome;
        QDir().mkpath(home_);
        qputenv("HOME", QFile::encodeName(home_));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_));
    }
    ~ScopedTrashHome() {
        qputenv("HOME", oldHome_);
        qputenv("XDG_DATA_HOME", oldData_);
        // Qt's own removal skips names that are not UTF-8.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir_.path()});
    }
    QString home() const { return home_; }
    QString trash() const { return data_ + QStringLiteral("/Trash"); }

private:
    QTemporaryDir dir_;
    QByteArray oldHome_;
    QByteArray oldData_;
    QString home_;
    QString data_;
};

QByteArray Bytes(const QString& path) {
    return EncodePathBytes(path);
}

bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

void MakeFile(const QByteArray& path, const QByteArray& contents = "data") {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, contents.constData(), contents.size()), contents.size());
    ::close(fd);
}

// Qt cannot open a name that is not UTF-8, so the tests read with the system's calls.
QByteArray ReadAll(const QByteArray& path) {
    QByteArray data;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) {
        return data;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

struct TrashInfo {
    QByteArray rawPath;  // as written, percent-encoded
    QByteArray path;     // decoded
    QByteArray deletionDate;
    bool wellFormed = false;
};

TrashInfo ReadTrashInfo(const QByteArray& file) {
    TrashInfo info;
    const QList<QByteArray> lines = ReadAll(file).split('\n');
    info.wellFormed = !lines.isEmpty() && lines.front() == "[Trash Info]";
    for (const QByteArray& line : lines) {
        if (line.startsWith("Path=")) {
            info.rawPath = line.mid(5);
            info.path = QByteArray::fromPercentEncoding(info.rawPath);
        } else if (line.startsWith("DeletionDate=")) {
            info.deletionDate = line.mid(13);
        }
    }
    return info;
}

QList<QByteArray> Names(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

TEST(PathBytesTest, RoundTripsAnyBytes) {
    const QList<QByteArray> cases = {
        "/plain/name.txt",
        "/with blank/and%percent+plus#hash",
        "/Gr\xc3\xbc\xc3\x9f"
        "e/\xe2\x82\xac/\xf0\x9f\x8e\xb5",
        "/latin1 \xe9t\xe9/\xff\xfe\x80",
        "/overlong \xc0\xaf and surrogate \xed\xa0\x80 and cut \xe2\x82",
        // U+FEFF (EF BB BF, "\357\273\277") is a character of a name like any other, first,
        // inside, alone or twice.
        "\357\273\277bom.wav",
        "/a\357\273\277b/\357\273\277",
        "\357\273\277\357\273\277x",
        "\xef\xbb\xbf\xff",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().constData());
        EXPECT_EQ(EncodePathBytes(DecodePathBytes(bytes)), bytes);
    }
    // Valid UTF-8 reads as the letters it spells.
    EXPECT_EQ(DecodePathBytes("/Gr\xc3\xbc\xc3\x9f"
                              "e"),
              QStringLiteral("/Grüße"));
    EXPECT_EQ(DecodePathBytes("\357\273\277bom.wav"), QStringLiteral("\uFEFFbom.wav"));
}

TEST(PathBytesTest, PercentEncodesAllButUnreservedAndSlash) {
    EXPECT_EQ(PercentEncodeTrashPath("/a b/100%+#?&=;~_-.Z9"),
              QByteArray("/a%20b/100%25%2B%23%3F%26%3D%3B~_-.Z9"));
    EXPECT_EQ(PercentEncodeTrashPath("/\xc3\xbc\xff"), QByteArray("/%C3%BC%FF"));
}

// Each name is trashed as a file and as a folder into the home trash; the files/ entry holds the
// object and the info file's Path= decodes to exactly the original bytes.
TEST(FreedesktopTrashTest, HomeTrashKeepsEveryNameRestorable) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const QByteArray root = Bytes(home.home()) + "/objects";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    const QList<QByteArray> names = {
        "plain.txt",
        "with blank",
        "100% sure",
        "a+b",
        "#hash",
        "Gr\xc3\xbc\xc3\x9f"
        "e \xe2\x82\xac",
        "not utf8 \xff\xfe\xe9",
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const bool folder : {false, true}) {
        for (const QByteArray& baseName : names) {
            const QByteArray name = (folder ? "dir " : "") + baseName;
            SCOPED_TRACE(name.toHex().constData());
            const QByteArray path = root + '/' + name;
            if (folder) {
                ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
                MakeFile(path + "/inner.txt", QByteArray(5000, 'x'));
            } else {
                MakeFile(path);
            }
            const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
            ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
            EXPECT_FALSE(Exists(path));
            const QByteArray trashRoot = Bytes(home.trash());
            EXPECT_EQ(Bytes(outcome.trashedAs), trashRoot + "/files/" + name);
            EXPECT_TRUE(Exists(trashRoot + "/files/" + name + (folder ? "/inner.txt" : "")));

            const TrashInfo info = ReadTrashInfo(trashRoot + "/info/" + name + ".trashinfo");
            EXPECT_TRUE(info.wellFormed);
            EXPECT_EQ(info.path, path);
            EXPECT_EQ(info.rawPath, PercentEncodeTrashPath(path));
            EXPECT_FALSE(info.rawPath.contains(' '));
            const QDateTime deleted =
                QDateTime::fromString(QString::fromLatin1(info.deletionDate), Qt::ISODate);
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromLatin1(info.deletionDate))
                    .hasMatch())
                << info.deletionDate.constData();
            EXPECT_GE(deleted, before.addSecs(-1));
            EXPECT_LE(deleted, QDateTime::currentDateTime().addSecs(1));
        }
    }
    // The trash folders are private to the user.
    struct stat st {};
    ASSERT_EQ(::stat(Bytes(home.trash() + QStringLiteral("/info")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Every trashed folder has its size-cache line: disk usage, the info file's mtime, the
    // percent-encoded name. The lines are written together, once the command is done.
    EXPECT_FALSE(Exists(Bytes(home.trash()) + "/directorysizes"));
    trash.Flush();
    const QList<QByteArray> lines = ReadAll(Bytes(home.trash()) + "/directorysizes").split('\n');
    int folderLines = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        ASSERT_EQ(fields.size(), 3) << line.constData();
        const QByteArray name = QByteArray::fromPercentEncoding(fields[2]);
        EXPECT_TRUE(name.startsWith("dir ")) << line.constData();
        EXPECT_GE(fields[0].toLongLong(), 5000) << line.constData();
        struct stat info {};
        ASSERT_EQ(::stat((Bytes(home.trash()) + "/info/" + name + ".trashinfo").constData(), &info),
                  0);
        EXPECT_EQ(fields[1].toLongLong(), qint64(info.st_mtime));
        ++folderLines;
    }
    EXPECT_EQ(folderLines, names.size());
}

// Thousands of objects of one name all reach the trash, each under its own name, also when an
// earlier run (another trash object) left many of that name there already.
TEST(FreedesktopTrashTest, ManyObjectsOfOneNameAllGetTheirOwnName) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    const QByteArray root = Bytes(home.home());
    constexpr int kRuns = 2;
    constexpr int kPerRun = 1200;  // more than a search of taken names would have allowed
    std::set<QByteArray> trashedAs;
    for (int run = 0; run < kRuns; ++run) {
        FreedesktopTrash trash(mounts);
        for (int i = 0; i < kPerRun; ++i) {
            const QByteArray folder =
                root + "/r" + QByteArray::number(run) + "_" + QByteArray::number(i);
            ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
            MakeFile(folder + "/cover.jpg", folder);
            const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(folder + "/cover.jpg"));
            ASSERT_EQ(outcome.kind, TrashOutcome::Trashed)
                << i << outcome.description.toStdString();
            const QByteArray as = Bytes(outcome.trashedAs);
            EXPECT_TRUE(trashedAs.insert(as).second) << as.constData();
            EXPECT_EQ(ReadAll(as), folder);
            const TrashInfo info = ReadTrashInfo(Bytes(home.trash()) + "/info/" +
                                                 as.mid(as.lastIndexOf('/') + 1) + ".trashinfo");
            EXPECT_EQ(info.path, folder + "/cover.jpg");
        }
    }
    EXPECT_EQ(trashedAs.size(), size_t(kRuns * kPerRun));
}

// A command looks at each trash and each folder once. What it learnt must not mislead it when
// things change between two of its objects: a trash emptied by removing its folders, a folder
// put where another was, a folder replaced by a link that leads elsewhere.
TEST(FreedesktopTrashTest, WhatACommandLearntIsNotTakenOnTrustWhenThingsChange) {
    struct Case {
        const char* change;
        std::function<void(const QByteArray& folder, const QByteArray& trash)> make;
        QByteArray realFolder;  // where the second object then lies, below the home folder
    };
    const Case cases[] = {
        {"nothing", [](const QByteArray&, const QByteArray&) {}, "/d"},
        {"the trash's folders removed",
         [](const QByteArray&, const QByteArray& trash) {
             QProcess::execute(QStringLiteral("rm"),
                               {QStringLiteral("-rf"), DecodePathBytes(trash + "/files"),
                                DecodePathBytes(trash + "/info")});
         },
         "/d"},
        {"the whole trash removed",
         [](const QByteArray&, const QByteArray& trash) {
             QProcess::execute(QStringLiteral("rm"),
                               {QStringLiteral("-rf"), DecodePathBytes(trash)});
         },
         "/d"},
        {"another folder put in its place",
         [](const QByteArray& folder, const QByteArray&) {
             ASSERT_EQ(::rename(folder.constData(), (folder + ".old").constData()), 0);
             ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
             MakeFile(folder + "/second");
         },
         "/d"},
        {"a link to another folder put in its place",
         [](const QByteArray& folder, const QByteArray&) {
             const QByteArray elsewhere = folder + "-elsewhere";
             ASSERT_EQ(::mkdir(elsewhere.constData(), 0755), 0);
             MakeFile(elsewhere + "/second");
             ASSERT_EQ(::rename(folder.constData(), (folder + ".old").constData()), 0);
             ASSERT_EQ(::symlink(elsewhere.constData(), folder.constData()), 0);
         },
         "/d-elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ScopedTrashHome home;
        FixedMounts mounts({});
        FreedesktopTrash trash(mounts);
        const QByteArray folder = Bytes(home.home()) + "/d";
        const QByteArray trashRoot = Bytes(home.trash());
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        MakeFile(folder + "/first");
        MakeFile(folder + "/second");
        ASSERT_EQ(trash.MoveToTrash(DecodePathBytes(folder + "/first")).kind,
                  TrashOutcome::Trashed);
        c.make(folder, trashRoot);
        const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(folder + "/second"));
        ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
        EXPECT_FALSE(Exists(Bytes(home.home()) + c.realFolder + "/second"));
        EXPECT_EQ(Bytes(outcome.trashedAs), trashRoot + "/files/second");
        EXPECT_EQ(ReadTrashInfo(trashRoot + "/info/second.trashinfo").path,
                  Bytes(home.home()) + c.realFolder + "/second");
    }
}

TEST(FreedesktopTrashTest, SameNamesInTheSameSecondBothSurvive) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const QByteArray root = Bytes(home.home());
    QList<QByteArray> originals;
    for (const char* folder : {"one", "two", "three"}) {
        ASSERT_EQ(::mkdir((root + '/' + folder).constData(), 0755), 0);
        originals.push_back(root + '/' + folder + "/same name.txt");
        MakeFile(originals.back(), QByteArray(folder));
    }
    std::set<QByteArray> trashedAs;
    for (const QByteArray& path : originals) {
        const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
        ASSERT_EQ(outcome.kind, TrashOutcome::Trashed);
        trashedAs.insert(Bytes(outcome.trashedAs));
    }
    ASSERT_EQ(trashedAs.size(), 3u);
    // Each files/ entry keeps its own contents and its own info file names where it came from.
    for (const QByteArray& entry : trashedAs) {
        const QByteArray name = entry.mid(entry.lastIndexOf('/') + 1);
        const TrashInfo info = ReadTrashInfo(Bytes(home.trash()) + "/info/" + name + ".trashinfo");
        const QByteArray folder = info.path.split('/').at(info.path.split('/').size() - 2);
        EXPECT_EQ(ReadAll(entry), folder);
    }
}

TEST(FreedesktopTrashTest, NamesTooLongForTheInfoFileAreShortened) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    // 250 bytes: fits the folder, but not with ".trashinfo" appended. The cut must not split
    // the two-byte letters.
    const QByteArray name = QByteArray("\xc3\xa4").repeated(125);
    const QByteArray path = Bytes(home.home()) + '/' + name;
    MakeFile(path);
    const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
    ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
    const QByteArray stored =
        Bytes(outcome.trashedAs).mid(Bytes(outcome.trashedAs).lastIndexOf('/') + 1);
    EXPECT_LE(stored.size() + 10, 255);
    EXPECT_EQ(EncodePathBytes(DecodePathBytes(stored)), stored);
    EXPECT_FALSE(DecodePathBytes(stored).contains(QChar(0xDCC3)));
    EXPECT_EQ(ReadTrashInfo(Bytes(home.trash()) + "/info/" + stored + ".trashinfo").path, path);
}

TEST(FreedesktopTrashTest, MissingObjectIsNotFound) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    EXPECT_EQ(trash.MoveToTrash(home.home() + QStringLiteral("/nothing here")).kind,
              TrashOutcome::NotFound);
    EXPECT_EQ(trash.MoveToTrash(home.home() + QStringLiteral("/no folder/nothing")).kind,
              TrashOutcome::NotFound);
}

// An object put back leaves the trash as it found it: no info file, and for a folder no line in
// the size cache. A move puts its source back after the trashing step has ended and written the
// size cache, so the line goes from the file.
TEST(FreedesktopTrashTest, AnObjectPutBackLeavesNoEntryBehind) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const QByteArray root = Bytes(home.home()) + "/objects";
    ASSERT_EQ(::mkdir(root.constData(), 0755), 0);
    for (const QByteArray name : {"back", "stays"}) {
        ASSERT_EQ(::mkdir((root + "/" + name).constData(), 0755), 0);
        MakeFile(root + "/" + name + "/inner.txt");
    }
    MakeFile(root + "/file back.txt");
    const TrashOutcome folder = trash.MoveToTrash(DecodePathBytes(root + "/back"));
    const TrashOutcome file = trash.MoveToTrash(DecodePathBytes(root + "/file back.txt"));
    ASSERT_EQ(trash.MoveToTrash(DecodePathBytes(root + "/stays")).kind, TrashOutcome::Trashed);
    ASSERT_EQ(folder.kind, TrashOutcome::Trashed);
    ASSERT_EQ(file.kind, TrashOutcome::Trashed);
    trash.Flush();
    EXPECT_TRUE(trash.PutBack(folder.trashedAs, DecodePathBytes(root + "/back")).ok());
    EXPECT_TRUE(trash.PutBack(file.trashedAs, DecodePathBytes(root + "/file back.txt")).ok());
    EXPECT_TRUE(Exists(root + "/back/inner.txt"));
    EXPECT_TRUE(Exists(root + "/file back.txt"));
    const QByteArray trashRoot = Bytes(home.trash());
    EXPECT_FALSE(Exists(trashRoot + "/info/back.trashinfo"));
    EXPECT_FALSE(Exists(trashRoot + "/info/file back.txt.trashinfo"));
    EXPECT_TRUE(Exists(trashRoot + "/info/stays.trashinfo"));
    const QByteArray sizes = ReadAll(trashRoot + "/directorysizes");
    EXPECT_FALSE(sizes.contains(" back\n")) << sizes.constData();
    EXPECT_TRUE(sizes.contains(" stays\n")) << sizes.constData();
}

// The size cache lies in a trash folder that whoever made the file system may have written (a
// stick's .Trash-<uid>). Only a regular file there is read, never waiting and within a bound,
// and only such a file is replaced: anything else stays as it is, the folder goes to the trash
// and comes back all the same, and each step that could not keep the cache says so. The null
// device keeps none without a word.
TEST(FreedesktopTrashTest, TheSizeCacheIsKeptOnlyInARegularFile) {
    struct Case {
        std::string name;
        std::function<bool(test::TempTree&, const QString&)> put;
        bool told;
    };
    std::vector<Case> cases;
    for (const test::StandIn& standIn : test::StandIns(true)) {
        cases.push_back({standIn.name,
                         [standIn](test::TempTree& tree, const QString& at) {
                             return test::PutStandIn(tree, at, standIn);
                         },
                         standIn.standing != test::Standing::NullDevice});
    }
    cases.push_back({"a link to a file",
                     [](test::TempTree& tree, const QString& at) {
                         tree.AddLink(at, tree.AddFile(QStringLiteral("elsewhere"), "8 1 x\n"));
                         return true;
                     },
                     true});
    cases.push_back({"a file too large to be a size cache",
                     [](test::TempTree& tree, const QString& at) {
                         tree.AddFileOfSize(at, (qint64(64) << 20) + 1);
                         return true;
                     },
                     true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        ScopedTrashHome home(tree.path(QStringLiteral("data")));
        tree.AddFolder(QStringLiteral("data/Trash"));
        const QString cache = QStringLiteral("data/Trash/directorysizes");
        if (!c.put(tree, cache)) {
            continue;  // no privilege to make a device here
        }
        const test::Footing before = test::FootingOf(tree.path(cache));
        const QByteArray folder = Bytes(home.home()) + "/album";
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        MakeFile(folder + "/track.flac");
        FixedMounts mounts({});
        FreedesktopTrash trash(mounts);
        const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(folder));
        ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
        trash.Flush();
        const std::vector<TrashFileNotice> added = trash.TakeNotices();
        EXPECT_TRUE(trash.PutBack(outcome.trashedAs, DecodePathBytes(folder)).ok());
        const std::vector<TrashFileNotice> dropped = trash.TakeNotices();
        EXPECT_TRUE(Exists(folder + "/track.flac"));
        EXPECT_EQ(test::FootingOf(tree.path(cache)), before);
        ASSERT_EQ(added.size(), c.told ? 1u : 0u);
        ASSERT_EQ(dropped.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(added.front().path, tree.path(cache));
            EXPECT_TRUE(added.front().adding);
            EXPECT_FALSE(dropped.front().adding);
            EXPECT_FALSE(added.front().failure.description.isEmpty());
        }
        for (const QByteArray& name : Names(Bytes(home.trash()))) {
            EXPECT_FALSE(name.startsWith(".korvane-")) << name.constData();  // no temporary left
        }
    }
}

// Without a home folder there is no home trash: nothing is made below the root of the file
// system, and the objects that would go there are refused and stay. An empty or relative
// XDG_DATA_HOME is passed over; an absolute one is a home of its own.
TEST(FreedesktopTrashTest, WithoutAHomeThereIsNoHomeTrash) {
    struct Case {
        const char* name;
        std::optional<QByteArray> home;
        std::optional<QByteArray> dataHome;
        bool trash;
    };
    const Case cases[] = {
        {"HOME unset", std::nullopt, std::nullopt, false},
        {"HOME empty", QByteArray(), QByteArray(), false},
        {"HOME relative", QByteArray("home"), QByteArray("data"), false},
        {"XDG_DATA_HOME absolute", std::nullopt, QByteArray("<dir>/data"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTrashHome scoped;
        QTemporaryDir dir;
        const auto set = [&dir](const char* name, const std::optional<QByteArray>& value) {
            if (value) {
                QByteArray text = *value;
                qputenv(name, text.replace("<dir>", QFile::encodeName(dir.path())));
            } else {
                qunsetenv(name);
            }
        };
        set("HOME", c.home);
        set("XDG_DATA_HOME", c.dataHome);
        const QString homeTrash = HomeTrashFolderPath();
        // Asserted: a home trash below the root would be made there by what follows.
        ASSERT_EQ(homeTrash.isEmpty(), !c.trash) << homeTrash.toStdString();
        if (c.trash) {
            EXPECT_EQ(homeTrash, dir.path() + QStringLiteral("/data/Trash"));
        }
        // The object lies on the file system of "/", as a home trash there would.
        const QByteArray path = Bytes(dir.path()) + "/object.txt";
        MakeFile(path);
        struct stat object {};
        struct stat root {};
        ASSERT_EQ(::stat(path.constData(), &object), 0);
        ASSERT_EQ(::stat("/", &root), 0);
        if (object.st_dev != root.st_dev) {
            continue;  // the temporary folder is on a mount of its own
        }
        FixedMounts mounts({});
        FreedesktopTrash trash(mounts);
        const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
        EXPECT_EQ(outcome.kind, c.trash ? TrashOutcome::Trashed : TrashOutcome::Refused)
            << outcome.description.toStdString();
        EXPECT_EQ(Exists(path), !c.trash);
    }
}

// A home trash that cannot be made (its place is taken by a file) refuses the object, which
// stays where it was; this holds for root too, whom permissions would not stop.
TEST(FreedesktopTrashTest, UnusableTrashRefusesAndKeepsTheObject) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    QDir().mkpath(QFileInfo(home.trash()).path());
    MakeFile(Bytes(home.trash()), "in the way");
    const QByteArray path = Bytes(home.home()) + "/keep me.txt";
    MakeFile(path);
    const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
    EXPECT_EQ(outcome.kind, TrashOutcome::Refused);
    EXPECT_NE(outcome.number, 0);
    EXPECT_FALSE(outcome.description.isEmpty());
    EXPECT_TRUE(Exists(path));
}

// When the move itself fails (here: a folder cannot go into its own subfolder), the claimed
// info file is taken back, so the trash lists nothing that is not in it.
TEST(FreedesktopTrashTest, FailedMoveRemovesTheInfoFile) {
    QTemporaryDir dir;
    const QString object = dir.path() + QStringLiteral("/holder");
    ScopedTrashHome home(object + QStringLiteral("/data"));
    QDir().mkpath(object + QStringLiteral("/data"));
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const TrashOutcome outcome = trash.MoveToTrash(object);
    EXPECT_EQ(outcome.kind, TrashOutcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(object));
    EXPECT_TRUE(Names(Bytes(home.trash()) + "/info").isEmpty());
}

// True when `folder` is writable and on another file system than `other`: the home trash there
// and a folder of `other` standing in for a mount of its own.
bool OnAFileSystemOfItsOwn(const QByteArray& folder, const QString& other) {
    struct stat there {};
    struct stat here {};
    return ::stat(folder.constData(), &there) == 0 &&
           ::stat(Bytes(other).constData(), &here) == 0 && there.st_dev != here.st_dev &&
           ::access(folder.constData(), W_OK) == 0;
}

// Objects on another mount go to that mount's own trash, with Path= relative to the mount. The
// temporary folder stands in for the mount (the table says so) while the home trash lies on
// another file system (/dev/shm).
TEST(FreedesktopTrashTest, OtherMountsUseTheirTopFolderTrash) {
    QTemporaryDir top;
    if (!OnAFileSystemOfItsOwn("/dev/shm", top.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    QTemporaryDir shmHome(QStringLiteral("/dev/shm/korvane-trash-test-XXXXXX"));
    ASSERT_TRUE(shmHome.isValid());
    ScopedTrashHome home(shmHome.path());
    FixedMounts mounts({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
                        {top.path(), {}, QStringLiteral("ext4"), DriveKind::Removable, false}});
    if (mounts.MountOf(top.path() + QStringLiteral("/x")).mountPoint != top.path()) {
        GTEST_SKIP() << "the mount table look-up is not available yet";
    }
    FreedesktopTrash trash(mounts);
    const QByteArray topDir = Bytes(top.path());
    const QByteArray uid = QByteArray::number(::getuid());

    struct Case {
        const char* what;
        std::function<void()> prepare;
        QByteArray expectedRoot;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"no .Trash: own .Trash-uid", [] {}, topDir + "/.Trash-" + uid},
        {"sticky .Trash: .Trash/uid",
         [&] {
             ::mkdir((topDir + "/.Trash").constData(), 0777);
             ::chmod((topDir + "/.Trash").constData(), 01777);
         },
         topDir + "/.Trash/" + uid},
        {".Trash without the sticky bit is not used",
         [&] {
             ::mkdir((topDir + "/.Trash").constData(), 0777);
             ::chmod((topDir + "/.Trash").constData(), 0777);
         },
         topDir + "/.Trash-" + uid},
        {".Trash as a link is not used",
         [&] {
             ::mkdir((topDir + "/elsewhere").constData(), 0777);
             ::chmod((topDir + "/elsewhere").constData(), 01777);
             ::symlink("elsewhere", (topDir + "/.Trash").constData());
         },
         topDir + "/.Trash-" + uid},
        {".Trash-uid blocked by a file: refused",
         [&] { MakeFile(topDir + "/.Trash-" + uid, "in the way"); }, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trash.Flush();  // each case is a command of its own
        QProcess::execute(QStringLiteral("rm"),
                          {QStringLiteral("-rf"), top.path() + QStringLiteral("/.Trash"),
                           top.path() + QStringLiteral("/.Trash-") + QString::number(::getuid()),
                           top.path() + QStringLiteral("/elsewhere")});
        c.prepare();
        ::mkdir((topDir + "/music").constData(), 0755);
        const QByteArray path = topDir + "/music/a b%.mp3";
        ::unlink(path.constData());
        MakeFile(path);
        const TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(path));
        if (c.expectedRoot.isEmpty()) {
            EXPECT_EQ(outcome.kind, TrashOutcome::Refused);
            EXPECT_TRUE(Exists(path));
            continue;
        }
        ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
        EXPECT_EQ(Bytes(outcome.trashedAs), c.expectedRoot + "/files/a b%.mp3");
        const TrashInfo info = ReadTrashInfo(c.expectedRoot + "/info/a b%.mp3.trashinfo");
        EXPECT_EQ(info.path, QByteArray("music/a b%.mp3"));
        struct stat st {};
        ASSERT_EQ(::lstat(c.expectedRoot.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
    }
}

// A stick pulled in the middle of a command and another plugged in at its place, with the first
// one's mount id and device number: what the command learnt of the first stick's trash is not
// taken for the second's, which keeps a trash of another kind.
TEST(FreedesktopTrashTest, AStickSwappedDuringACommandUsesItsOwnTrash) {
    QTemporaryDir top;
    if (!OnAFileSystemOfItsOwn("/dev/shm", top.path()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    QTemporaryDir shmHome(QStringLiteral("/dev/shm/korvane-trash-test-XXXXXX"));
    ASSERT_TRUE(shmHome.isValid());
    ScopedTrashHome home(shmHome.path());
    FixedMounts mounts({{QStringLiteral("/"), {}, QStringLiteral("ext4"), DriveKind::Fixed, false},
                        {top.path(), {}, QStringLiteral("vfat"), DriveKind::Removable, false}});
    test::MountsTable table;
    table.Mount(top.path(), 45, "fuse /images/first.img");
    FreedesktopTrash trash(mounts);
    const QByteArray topDir = Bytes(top.path());
    const QByteArray uid = QByteArray::number(::getuid());
    ASSERT_EQ(::mkdir((topDir + "/music").constData(), 0755), 0);
    MakeFile(topDir + "/music/a.mp3");
    MakeFile(topDir + "/music/b.mp3");
    TrashOutcome outcome = trash.MoveToTrash(DecodePathBytes(topDir + "/music/a.mp3"));
    ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
    EXPECT_EQ(Bytes(outcome.trashedAs), topDir + "/.Trash-" + uid + "/files/a.mp3");

    QProcess::execute(QStringLiteral("rm"),
                      {QStringLiteral("-rf"), DecodePathBytes(topDir + "/.Trash-" + uid)});
    ASSERT_EQ(::mkdir((topDir + "/.Trash").constData(), 0777), 0);
    ASSERT_EQ(::chmod((topDir + "/.Trash").constData(), 01777), 0);
    table.Unmount(top.path());
    table.Mount(top.path(), 45, "fuse.fusefat fusefat");
    outcome = trash.MoveToTrash(DecodePathBytes(topDir + "/music/b.mp3"));
    ASSERT_EQ(outcome.kind, TrashOutcome::Trashed) << outcome.description.toStdString();
    EXPECT_EQ(Bytes(outcome.trashedAs), topDir + "/.Trash/" + uid + "/files/b.mp3");
    EXPECT_FALSE(Exists(topDir + "/music/b.mp3"));
}

// What we trash is listed, with its original path, by the desktop's own tools.
TEST(FreedesktopTrashTest, TrashToolsListAndRestoreWhatWasTrashed) {
    const QString trashList = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
    const QString trashRestore = QStandardPaths::findExecutable(QStringLiteral("trash-restore"));
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (trashList.isEmpty() && gio.isEmpty()) {
        GTEST_SKIP() << "neither trash-cli nor gio is installed";
    }
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const QString path = home.home() + QStringLiteral("/Songs & Co/100% a+b #1 Grüße.txt");
    QDir().mkpath(QFileInfo(path).path());
    MakeFile(Bytes(path), "song");
    ASSERT_EQ(trash.MoveToTrash(path).kind, TrashOutcome::Trashed);

    bool listed = false;
    if (!trashList.isEmpty()) {
        QProcess list;
        list.start(trashList, {});
        ASSERT_TRUE(list.waitForFinished(30000));
        const QString out = QString::fromUtf8(list.readAllStandardOutput());
        EXPECT_TRUE(out.contains(path))
            << out.toStdString() << list.readAllStandardError().toStdString();
        listed = true;
        if (!trashRestore.isEmpty()) {
            QProcess restore;
            // trash-restore offers what was trashed from its working folder.
            restore.setWorkingDirectory(QFileInfo(path).path());
            restore.start(trashRestore, {});
            restore.write("0\n");
            restore.closeWriteChannel();
            ASSERT_TRUE(restore.waitForFinished(30000));
            EXPECT_EQ(ReadAll(Bytes(path)), QByteArray("song"))
                << restore.readAllStandardOutput().toStdString()
                << restore.readAllStandardError().toStdString();
        }
    } else {
        QProcess list;
        list.start(gio, {QStringLiteral("trash"), QStringLiteral("--list")});
        ASSERT_TRUE(list.waitForFinished(30000));
        if (list.exitCode() != 0) {
            GTEST_SKIP() << "gio cannot list the trash here: "
                         << list.readAllStandardError().toStdString();
        }
        EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(path));
        listed = true;
    }
    EXPECT_TRUE(listed);
}

// An info file is written whole before it has its name in info/: a reader, or a run killed at
// any moment, meets either no entry or a whole one, never an empty or half-written file. Also
// when names clash and another name is tried. Nothing is left beside the trash folders.
TEST(FreedesktopTrashTest, InfoFilesAreNeverWrittenUnderTheirOwnName) {
    ScopedTrashHome home;
    FixedMounts mounts({});
    FreedesktopTrash trash(mounts);
    const QByteArray root = Bytes(home.home());
    MakeFile(root + "/first");
    ASSERT_EQ(trash.MoveToTrash(DecodePathBytes(root + "/first")).kind, TrashOutcome::Trashed);
    const QByteArray info = Bytes(home.trash()) + "/info";

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, info.constData(),
                                  IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE),
              0);
    QList<QByteArray> originals;
    for (const char* folder : {"one", "two", "three"}) {
        ASSERT_EQ(::mkdir((root + '/' + folder).constData(), 0755), 0);
        originals.push_back(root + '/' + folder + "/first");
        MakeFile(originals.back());
    }
    for (const QByteArray& path : originals) {
        ASSERT_EQ(trash.MoveToTrash(DecodePathBytes(path)).kind, TrashOutcome::Trashed);
    }
    alignas(inotify_event) char buffer[8192];
    int appeared = 0;
    for (ssize_t got = 0; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const QByteArray name = event->len ? QByteArray(event->name) : QByteArray();
            if (!name.endsWith(".trashinfo")) {
                continue;  // the file while it has no name of its own yet
            }
            EXPECT_FALSE(event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) << name.constData();
            appeared += (event->mask & (IN_CREATE | IN_MOVED_TO)) ? 1 : 0;
        }
    }
    ::close(watch);
    EXPECT_EQ(appeared, 3);
    for (const QByteArray& name : Names(info)) {
        EXPECT_TRUE(ReadTrashInfo(info + '/' + name).wellFormed) << name.constData();
    }
    trash.Flush();
    QList<QByteArray> besides = Names(Bytes(home.trash()));
    std::sort(besides.begin(), besides.end());
    EXPECT_EQ(besides, (QList<QByteArray>{"files", "info"}));
}

}  // namespace
}  // namespace korvane
