// The house's floors, read from the #include lines of every file under src/: each include points
// down (a concern reaches only the concerns before it), logic files never reach a ui/ header,
// and only ui/ files (and the executable's main.cpp) include a widget header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// From the ground up; each concern is a floor of its own.
const QStringList kFloors = {
    QStringLiteral("common/platform"), QStringLiteral("state"),    QStringLiteral("common"),
    QStringLiteral("results"),         QStringLiteral("settings"), QStringLiteral("search"),
    QStringLiteral("actions"),         QStringLiteral("generate"), QStringLiteral("playlists"),
    QStringLiteral("shell"),           QStringLiteral("options"),  QStringLiteral("app"),
};

// Menu entries and shortcuts live in QtGui since Qt 6, but belong with the widgets.
const QStringList kWidgetLevelGuiHeaders = {
    QStringLiteral("QAction"), QStringLiteral("QActionGroup"), QStringLiteral("QShortcut")};

// The floor of a path relative to src/ (a file or a quoted include), -1 for none.
int FloorOf(const QString& path) {
    int found = -1;
    qsizetype longest = -1;
    for (int floor = 0; floor < kFloors.size(); ++floor) {
        const QString& folder = kFloors[floor];
        if (path.startsWith(folder + QLatin1Char('/')) && folder.size() > longest) {
            found = floor;
            longest = folder.size();
        }
    }
    return found;
}

bool InUiFolder(const QString& path) {
    return path.split(QLatin1Char('/')).contains(QStringLiteral("ui"));
}

bool IsWidgetHeader(QString header, const QSet<QString>& widgetHeaders) {
    if (header == QLatin1String("QtWidgets") || header.startsWith(QLatin1String("QtWidgets/"))) {
        return true;
    }
    if (header.startsWith(QLatin1String("QtGui/"))) {
        header.remove(0, 6);
    }
    return widgetHeaders.contains(header) || kWidgetLevelGuiHeaders.contains(header);
}

// What is wrong with one #include of one file (its path relative to src/), empty when nothing.
// `quoted` is an include in double quotes (a file of ours), else one in angle brackets.
QString Violation(const QString& file, const QString& header, bool quoted,
                  const QSet<QString>& widgetHeaders) {
    const int own = FloorOf(file);
    if (own < 0) {
        return file + QStringLiteral(" is on no floor: put it in one of ") +
               kFloors.join(QStringLiteral(", "));
    }
    if (!quoted) {
        const bool executable = file == QLatin1String("app/main.cpp");
        if (!InUiFolder(file) && !executable && IsWidgetHeader(header, widgetHeaders)) {
            return file + QStringLiteral(" includes the widget header <") + header +
                   QStringLiteral("> outside a ui/ folder");
        }
        return {};
    }
    if (header.endsWith(QLatin1String(".moc"))) {
        return {};
    }
    const int target = FloorOf(header);
    if (target < 0) {
        return file + QStringLiteral(" includes \"") + header +
               QStringLiteral("\", which names no floor (include by the path from src/)");
    }
    if (target > own) {
        return file + QStringLiteral(" includes \"") + header + QStringLiteral("\": floor ") +
               kFloors[target] + QStringLiteral(" is above its own floor ") + kFloors[own];
    }
    if (!InUiFolder(file) && InUiFolder(header) && file != QLatin1String("app/main.cpp")) {
        return file + QStringLiteral(" includes \"") + header +
               QStringLiteral("\": logic outside ui/ includes a ui/ header");
    }
    return {};
}

struct Include {
    QString header;
    bool quoted = false;
};

std::vector<Include> IncludesOf(const QString& text) {
    static const QRegularExpression line(
        QStringLiteral(R"(^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"])"),
        QRegularExpression::MultilineOption);
    std::vector<Include> includes;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        includes.push_back({match.captured(2).trimmed(), match.captured(1) == QLatin1String("\"")});
    }
    return includes;
}

QSet<QString> WidgetHeaders() {
    const QDir dir(QStringLiteral(KORVANE_QT_WIDGETS_HEADERS));
    const QStringList names = dir.entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

TEST(FloorsTest, TheRuleNamesEveryWayUpAndNothingElse) {
    const QSet<QString> widgets = WidgetHeaders();
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget")))
        << "no QtWidgets headers in " << KORVANE_QT_WIDGETS_HEADERS;
    ASSERT_TRUE(widgets.contains(QStringLiteral("QComboBox")));
    ASSERT_FALSE(widgets.contains(QStringLiteral("QString")));

    struct Case {
        const char* file;
        const char* include;  // with its quotes or brackets
        bool allowed;
    };
    const std::vector<Case> cases = {
        // Down, and sideways within a floor.
        {"common/ActionLog.cpp", "\"common/platform/Clock.h\"", true},
        {"common/ui/frmProgress.cpp", "\"state/AppState.h\"", true},
        {"search/ui/SearchCriteriaPanel.cpp", "\"results/ResultListCommands.h\"", true},
        {"search/SearchEngine.cpp", "\"search/FolderReader.h\"", true},
        {"app/ui/frmSearch.h", "\"search/ui/SearchCriteriaPanel.h\"", true},
        {"app/ui/frmSearch.cpp", "\"frmSearch.moc\"", true},
        // Up: to the window, to a later concern, above the ground floor.
        {"search/ui/SearchCriteriaPanel.cpp", "\"app/ui/frmSearch.h\"", false},
        {"common/RecycleBin.cpp", "\"app/StartUp.h\"", false},
        {"results/Sorting.cpp", "\"search/SearchEngine.h\"", false},
        {"shell/Run.cpp", "\"options/OptionEditing.h\"", false},
        {"common/platform/FileSystem.cpp", "\"common/PathHelpers.h\"", false},
        {"state/AppState.h", "\"common/Format.h\"", false},
        // A header named by no floor, a file on no floor, logic reaching a ui/ header.
        {"shell/Run.cpp", "\"frmSearch.h\"", false},
        {"extras/Tool.cpp", "\"state/AppState.h\"", false},
        {"results/Grouping.cpp", "\"common/ui/frmProgress.h\"", false},
        // Widget headers only under ui/ and in the executable's main.cpp.
        {"settings/ui/frmHistory.cpp", "<QComboBox>", true},
        {"app/main.cpp", "<QApplication>", true},
        {"results/Selection.cpp", "<QItemSelectionModel>", true},
        {"results/ResultList.h", "<QColor>", true},
        {"settings/OptionFile.cpp", "<QComboBox>", false},
        {"app/StartUp.cpp", "<QApplication>", false},
        {"results/Selection.cpp", "<QtWidgets/QTreeView>", false},
        {"results/Grouping.cpp", "<QAction>", false},
        {"search/SearchEngine.h", "<QtWidgets>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.include);
        const std::vector<Include> found =
            IncludesOf(QStringLiteral("#include ") + QString::fromLatin1(c.include));
        ASSERT_EQ(found.size(), 1u);
        const QString violation =
            Violation(QString::fromLatin1(c.file), found[0].header, found[0].quoted, widgets);
        EXPECT_EQ(violation.isEmpty(), c.allowed) << violation.toStdString();
        if (!c.allowed) {
            EXPECT_TRUE(violation.startsWith(QString::fromLatin1(c.file)));
        }
    }
    // Indented and spaced directives count; commented-out and other lines do not.
    EXPECT_EQ(IncludesOf(QStringLiteral("  #  include \"app/x.h\"\n// #include \"app/y.h\"\n"
                                        "int include = 0;\n#include <QWidget>"))
                  .size(),
              2u);
}

TEST(FloorsTest, EveryIncludeUnderSrcPointsDown) {
    const QSet<QString> widgets = WidgetHeaders();
    ASSERT_TRUE(widgets.contains(QStringLiteral("QWidget")))
        << "no QtWidgets headers in " << KORVANE_QT_WIDGETS_HEADERS;
    const QDir src(QStringLiteral(KORVANE_SOURCE_DIR));
    ASSERT_TRUE(QFile::exists(src.filePath(QStringLiteral("app/main.cpp"))))
        << "no sources in " << KORVANE_SOURCE_DIR;

    const QStringList suffixes = {QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("cpp"),
                                  QStringLiteral("cc")};
    QStringList violations;
    int files = 0;
    for (QDirIterator it(src.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!suffixes.contains(QFileInfo(path).suffix())) {
            continue;
        }
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString relative = src.relativeFilePath(path);
        const std::vector<Include> includes = IncludesOf(QString::fromUtf8(file.readAll()));
        if (FloorOf(relative) < 0) {
            violations << Violation(relative, QString(), true, widgets);
            continue;
        }
        for (const Include& include : includes) {
            const QString violation = Violation(relative, include.header, include.quoted, widgets);
            if (!violation.isEmpty()) {
                violations << violation;
            }
        }
    }
    EXPECT_GT(files, 50);
    violations.sort();
    EXPECT_TRUE(violations.isEmpty()) << violations.size() << " include(s) break the floors:\n"
                                      << violations.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace korvane
