#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "results/ResultList.h"
#include "shell/ContextMenu.h"
#include "shell/ExternalProgramsLookup.h"
#include "shell/ShellFixture.h"
#include "shell/ui/ShellContextMenu.h"

namespace korvane {
namespace {

using test::ShellFixture;

class ContextMenuTest : public ShellFixture {
protected:
    // Builds a ContextObject for a path relative to the fixture tree, so cases can name files
    // briefly.
    ContextObject Object(int row, const QString& relative, bool isFolder = false) {
        return {row, tree.path(relative), isFolder};
    }
    // Reduces objects to their paths, keeping order, so whole plans compare in one assertion.
    static QStringList Paths(const std::vector<ContextObject>& objects) {
        QStringList paths;
        for (const ContextObject& object : objects) {
            paths << object.path;
        }
        return paths;
    }
    // Lists entry texts without separators, so the comparisons don't depend on how entries are
    // grouped.
    static QStringList Entries(const QMenu& menu) {
        QStringList entries;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                entries << action->text();
            }
        }
        return entries;
    }
    // Finds a menu entry or submenu by object name, returning null when absent.
    template <class T = QAction>
    static T* Entry(const QMenu& menu, const char* name) {
        return menu.findChild<T*>(QLatin1String(name));
    }
};

TEST_F(ContextMenuTest, SelectionRuleAndTheObjectsOfOneFolder) {
    // A/gone.txt is never created, and a/4.txt differs from A/ only in case, so the folder match
    // must be exact.
    for (const char* file : {"A/1.txt", "A/2.txt", "A/3.txt", "a/4.txt", "B/5.txt"}) {
        tree.AddFile(QLatin1String(file));
    }
    // Rows are out of list order on purpose; the expected lists follow this vector's order, not
    // row numbers.
    const std::vector<ContextObject> selected = {Object(1, "A/1.txt"),    Object(3, "a/4.txt"),
                                                 Object(4, "A/2.txt"),    Object(5, "B/5.txt"),
                                                 Object(6, "A/gone.txt"), Object(7, "A/3.txt")};
    struct Case {
        const char* what;
        ContextObject clicked;
        bool clickedSelected;
        bool shiftOrCtrl;
        bool selectOnly, focus, show;
        QStringList objects;
    };
    // Expected objects put the clicked one first, then the others in this list, without repeating
    // a path. For example, Ctrl on row 8 (A/3.txt) gives A/3, A/1, A/2 and drops row 7, which has
    // the same path. A clicked object whose file is gone, or whose path is empty, gives no menu
    // and no objects.
    const std::vector<Case> cases = {
        {"unselected row alone",
         Object(9, "A/3.txt"),
         false,
         false,
         true,
         false,
         true,
         {tree.path("A/3.txt")}},
        {"selected row: the others of its folder, exact case, in list order",
         Object(4, "A/2.txt"),
         true,
         false,
         false,
         true,
         true,
         {tree.path("A/2.txt"), tree.path("A/1.txt"), tree.path("A/3.txt")}},
        {"Ctrl: selection kept, clicked first",
         Object(9, "B/5.txt"),
         false,
         true,
         false,
         false,
         true,
         {tree.path("B/5.txt")}},
        {"Ctrl on an unselected row listing a selected object again",
         Object(8, "A/3.txt"),
         false,
         true,
         false,
         false,
         true,
         {tree.path("A/3.txt"), tree.path("A/1.txt"), tree.path("A/2.txt")}},
        {"vanished clicked object: no menu",
         Object(6, "A/gone.txt"),
         true,
         false,
         false,
         true,
         false,
         {}},
        {"empty path: no menu", ContextObject{2, {}, false}, false, false, true, false, false, {}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all cases share one loop.
        SCOPED_TRACE(c.what);
        const ContextMenuPlan plan =
            PlanContextMenu(state, c.clicked, c.clickedSelected, c.shiftOrCtrl, selected);
        EXPECT_EQ(plan.selectOnlyClicked, c.selectOnly);
        EXPECT_EQ(plan.focusClicked, c.focus);
        EXPECT_EQ(plan.show, c.show);
        EXPECT_EQ(Paths(plan.objects), c.objects);
    }
}

TEST_F(ContextMenuTest, EntriesAndOpenWith) {
    // Sets up the program that the Text Editor entry under Open With stands for.
    FindNotepad(state);
    const std::vector<ContextObject> texts = {Object(0, "a.txt"), Object(1, "b c.txt")};
    // With no file manager, the top level has no Properties entry.
    fileManager.available = false;
    ShellContextMenu menu(state, texts);
    EXPECT_EQ(Entries(menu), (QStringList{"Open", "Open With", "Open Containing Folder",
                                          "Copy Path", "Move to Trash"}));
    QMenu* openWith = Entry<QMenu>(menu, "mnuContextOpenWith");
    ASSERT_NE(openWith, nullptr);
    EXPECT_EQ(Entries(*openWith), QStringList{"Text Editor"});

    fileManager.available = true;
    // Built after availability is turned on, so Properties is listed, and last.
    ShellContextMenu pictures(state, {Object(0, "p.png")});
    EXPECT_EQ(Entries(pictures).last(), "Properties");
    for (QAction* action : pictures.actions()) {
        if (action->menu() != nullptr) {
            EXPECT_EQ(Entries(*action->menu()), (QStringList{"Image Viewer", "Other Viewer"}));
            // Picks the second viewer, so the started command shows which program ran and that it
            // gets --open and the path.
            action->menu()->actions().at(1)->trigger();
        }
    }
    EXPECT_EQ(Started(), (std::vector<QStringList>{{"other", "--open", tree.path("p.png")}}));

    // A folder gets its own Open With list, not the one for files.
    ShellContextMenu folders(state, {Object(0, "sub", true)});
    for (QAction* action : folders.actions()) {
        if (action->menu() != nullptr) {
            EXPECT_EQ(Entries(*action->menu()), QStringList{"Files"});
        }
    }
}

TEST_F(ContextMenuTest, CommandsActOnTheMenusObjects) {
    const QString a = tree.AddFile(QStringLiteral("d/a.txt"), "a");
    const QString b = tree.AddFile(QStringLiteral("d/b c.txt"), "b");
    // Uses a path with a space to check that paths pass through unchanged.
    const std::vector<ContextObject> objects = {{0, a, false}, {1, b, false}};
    ShellContextMenu menu(state, objects);

    Entry(menu, "mnuContextOpen")->trigger();
    EXPECT_EQ(launcher.opened, (QStringList{a, b}));

    Entry(menu, "mnuContextCopyPath")->trigger();
    // Copy Path joins the paths with a single newline, in object order.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), a + "\n" + b);

    Entry(menu, "mnuContextOpenContainingFolder")->trigger();
    EXPECT_EQ(fileManager.shown, (std::vector<QStringList>{{a, b}}));
    fileManager.available = false;
    launcher.opened.clear();
    // Without a file manager, the command falls back to opening the shared parent folder once, not
    // once per file.
    Entry(menu, "mnuContextOpenContainingFolder")->trigger();
    EXPECT_EQ(launcher.opened, QStringList{tree.path("d")});

    fileManager.available = true;
    // A new menu is built here, so it is built while the file manager is available and has a
    // Properties entry.
    ShellContextMenu withProperties(state, objects);
    Entry(withProperties, "mnuContextProperties")->trigger();
    EXPECT_EQ(fileManager.properties, (std::vector<QStringList>{{a, b}}));
}

TEST_F(ContextMenuTest, MoveToTrashAsksFirst) {
    OpenLogs();
    const QString a = tree.AddFile(QStringLiteral("d/a.txt"), "a");
    const QString b = tree.AddFile(QStringLiteral("d/b.txt"), "b");
    ShellContextMenu menu(state, {{0, a, false}, {1, b, false}});
    state.options.blnAutoMode = true;  // asked all the same

    prompter.Answer(vbNo);
    Entry(menu, "mnuContextMoveToTrash")->trigger();
    EXPECT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b));
    // Asks Yes/No with No as the default button, so pressing Enter keeps the files.
    EXPECT_EQ(prompter.Last().style, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_TRUE(prompter.Last().text.startsWith("Move these 2 objects to the trash?\r\n\r\n" + a));

    prompter.Answer(vbYes);
    Entry(menu, "mnuContextMoveToTrash")->trigger();
    EXPECT_FALSE(QFileInfo::exists(a) || QFileInfo::exists(b));
    // Each path is handed to the trash in object order, and the log names the count and every
    // path.
    EXPECT_EQ(trash.tried, (std::vector<QString>{a, b}));
    const QString log = ActionLog();
    EXPECT_TRUE(
        log.contains(" User selected Move to Trash from the context menu for 2 object(s)."));
    EXPECT_TRUE(log.contains(a));
    EXPECT_TRUE(log.contains(b));
}

TEST_F(ContextMenuTest, RightClickActsOnTheRowUnderThePointer) {
    ResultListModel model;
    auto add = [&](const QString& name) {
        ResultRow row;
        row.name = name;
        row.kind = ResultRow::kFile;
        row.folder = model.InternFolder(tree.root(), tree.root());
        // Cuts after the root and its separator, so the relative part starts at the file name.
        row.relativeCut = static_cast<std::uint16_t>(tree.root().size() + 1);
        tree.AddFile(name);
        model.AppendRow(std::move(row));
    };
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        add(QLatin1String(name));
    }
    // Pushes the appended rows into the model before the view reads it.
    model.FlushPending();
    QTreeView list;
    list.setModel(&model);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.resize(400, 300);
    list.show();
    list.selectionModel()->select(model.index(0, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Escape closes the menu without a command.
    QStringList shown;
    // ShowContextMenu blocks while the menu is open, so this zero-delay timer runs inside the
    // menu's loop. It records the objects and closes the menu with Escape.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<ShellContextMenu*>(QApplication::activePopupWidget())) {
            shown = Paths(menu->Objects());
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    const QPoint third = list.visualRect(model.index(2, 0)).center();
    // Row 2 is unselected and no key is held, so the selection moves to that row alone.
    ShowContextMenu(state, list, model, third, Qt::NoModifier, host);
    EXPECT_EQ(shown, QStringList{tree.path("three.txt")});
    EXPECT_TRUE(list.selectionModel()->isRowSelected(2, {}));
    EXPECT_FALSE(list.selectionModel()->isRowSelected(0, {}));
    // One rebuild per shown menu; the empty-area click leaves the count unchanged.
    EXPECT_EQ(host.rebuilds, 1);
    EXPECT_TRUE(launcher.opened.isEmpty() && launcher.started.empty());
    EXPECT_TRUE(prompter.asked.empty());

    // Below the last row: nothing.
    ShowContextMenu(state, list, model, QPoint(5, 290), Qt::NoModifier, host);
    EXPECT_EQ(host.rebuilds, 1);
}

}  // namespace
}  // namespace korvane
