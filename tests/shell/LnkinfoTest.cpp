#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "shell/LinkBytes.h"
#include "shell/ShellLink.h"

namespace korvane {
namespace {

// What lnkinfo prints of a link: "<tab>Label<tabs>: value" lines, keyed by their label.
std::map<QString, QString> LnkinfoFields(const QString& path, QString* output) {
    QProcess lnkinfo;
    lnkinfo.start(QStringLiteral("lnkinfo"), {path});
    lnkinfo.waitForFinished(30000);
    *output = QString::fromUtf8(lnkinfo.readAllStandardOutput());
    std::map<QString, QString> fields;
    for (const QString& line : output->split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        fields[line.left(colon).trimmed()] = line.mid(colon + 2);
    }
    return fields;
}

// A link another program wrote: ANSI texts, an ID list and a tracker block.
QByteArray OlderLink() {
    test::LinkBytes link;
    link.unicode = false;
    link.idList = QByteArray::fromHex("14001F50E04FD020EA3A6910A2D808002B30309D");
    link.linkInfo = test::LocalLinkInfo("C:\\old\\", "a.txt");
    link.texts[0] = QByteArray("Alt");
    link.texts[3] = QByteArray("-old");
    link.blocks = {test::OpaqueBlock(0xA0000003, 0x60)};
    return link.Build();
}

// A link written by this program reads the same in the tool of another project: the reference
// reader the platform names for the format.
TEST(LnkinfoTest, AnotherReaderSeesWhatThisProgramWrote) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("lnkinfo")).isEmpty())
        << "lnkinfo (Debian package liblnk-utils) is not installed";
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QString target;
        QString description;
        QString workingDir;
        QString arguments;
        QString iconFile;
        int iconIndex;
        QByteArray start;  // the link changed; empty for a new one
    } cases[] = {
        {"ASCII",
         "/usr/bin/gimp",
         "Image editor",
         "/home/anna",
         "--new-instance",
         "/usr/share/icons/gimp.png",
         2,
         {}},
        {"non-Latin",
         "/home/анна/東京/отчёт.txt",
         "Отчёт за май",
         "/home/анна/東京",
         "-x ü",
         "/home/анна/значок.ico",
         0,
         {}},
        {"rewritten older link", "/srv/новый/a.txt", "Neu", "/srv", "-neu", "/srv/a.ico", 1,
         OlderLink()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellLink link = c.start.isEmpty() ? ShellLink::Create() : ShellLink::Parse(c.start);
        QString why;
        ASSERT_TRUE(link.SetTarget(c.target, QString(), &why));
        ASSERT_TRUE(link.SetText(LinkText::Description, c.description, &why));
        ASSERT_TRUE(link.SetText(LinkText::WorkingDir, c.workingDir, &why));
        ASSERT_TRUE(link.SetText(LinkText::Arguments, c.arguments, &why));
        ASSERT_TRUE(link.SetIconLocation(
            c.iconFile + QLatin1Char(',') + QString::number(c.iconIndex), &why));
        link.SetShowCommand(3);
        link.SetHotKey(0x0646);
        const QString path = dir.filePath(QStringLiteral("%1.lnk").arg(c.what));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(link.Serialize());
        file.close();

        QString output;
        const auto fields = LnkinfoFields(path, &output);
        SCOPED_TRACE(output.toStdString());
        const auto field = [&](const char* label) {
            const auto it = fields.find(QString::fromLatin1(label));
            return it == fields.end() ? QStringLiteral("<missing>") : it->second;
        };
        EXPECT_EQ(field("Local path"), c.target);
        EXPECT_EQ(field("Description"), c.description);
        EXPECT_EQ(field("Working directory"), c.workingDir);
        EXPECT_EQ(field("Command line arguments"), c.arguments);
        EXPECT_EQ(field("Icon location"), c.iconFile);
        EXPECT_EQ(field("Icon index"), QString::number(c.iconIndex));

        // This version of lnkinfo prints the target's size in place of the show and hot-key
        // values; those two are checked by reading the file again here.
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        const ShellLink reread = ShellLink::Parse(back.readAll());
        EXPECT_EQ(reread.ShowCommand(), 3u);
        EXPECT_EQ(HotKeyText(*reread.HotKey()), QStringLiteral("Ctrl+Alt+F"));
    }
}

}  // namespace
}  // namespace korvane
