#include <gtest/gtest.h>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/Collation.h"
#include "results/ResultList.h"
#include "results/Sorting.h"

namespace korvane {
namespace {

// The name order of a list many blocks long (its keys made and its parts sorted and merged on
// several threads) is the plain one: the collation key of the folded name, the folded name,
// the name as written, the folder, with names that fold alike in one group and the same name
// in the same folder in one place. Names in ASCII with and without capitals beside names
// beyond it, keys longer than the packed prefix, the same name in many folders, spacer rows.
TEST(NameOrderTest, ManyRowsSortAsOneSortOnThePlainKeyWould) {
    struct Restore {
        QLocale before = QLocale();
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    const QStringList stems = {"edith",   "Edith",   "ÉDITH", "Édith", "zoë",  "Zoe", "straße",
                               "STRASSE", "Äpfel",   "apfel", "_x",    "10",   "9",   "ǅemal",
                               "σίσυφος", "ΣΊΣΥΦΟΣ", "ﬁle",   "file",  "FILE", "a b", "a-b"};
    const QStringList tails = {"", ".mp3", ".MP3", " a long tail that outruns the packed part",
                               " (Live at the Opéra, 1987).flac"};
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Swedish, QLocale::Sweden), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        ResultListModel model;
        std::mt19937 random(7);
        std::vector<std::uint32_t> folders;
        for (const char* path : {"/m/b", "/m/a", "/m/Ä", "/m/a/sub"})
            folders.push_back(model.InternFolder(QString::fromUtf8(path), QString::fromUtf8(path)));
        constexpr int kRows = 30000;
        for (int i = 0; i < kRows; ++i) {
            ResultRow row;
            row.name = stems[int(random() % stems.size())] + QString::number(random() % 40) +
                       tails[int(random() % tails.size())];
            row.folder = folders[random() % folders.size()];
            model.AppendRow(std::move(row));
        }
        model.FlushPending();
        for (int row = 0; row < kRows; row += 5000)
            model.InsertSpacerRow(row);
        const std::vector<int> rows = RowsWithText(model);

        const Collation& collation = Collation::Current();
        struct Plain {
            std::string key;
            QString folded;
            QString name;
            QString folder;
        };
        std::vector<Plain> plain(size_t(model.RowCount()));
        for (const int row : rows) {
            Plain& p = plain[size_t(row)];
            p.name = model.Row(row).name;
            p.folded = p.name.toCaseFolded();
            collation.AppendKey(p.folded, p.key);
            p.folder = model.Folder(model.Row(row).folder).path;
        }
        auto group = [&](int row) {
            return std::tie(plain[size_t(row)].key, plain[size_t(row)].folded);
        };
        auto place = [&](int row) {
            const Plain& p = plain[size_t(row)];
            return std::tie(p.key, p.folded, p.name, p.folder);
        };
        std::vector<int> expected = rows;
        std::sort(expected.begin(), expected.end(), [&](int a, int b) {
            return std::make_tuple(place(a), a) < std::make_tuple(place(b), b);
        });
        const std::vector<CellKey> keys = ColumnKeys(model, NameColumn);
        EXPECT_EQ(SortedRowOrder(model, NameColumn, false, keys, rows), expected);

        // Groups and places numbered from 0 in that order; descending reverses the groups and
        // keeps the order within each.
        std::uint32_t groups = 0;
        std::uint32_t places = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int row = expected[i];
            if (i > 0 && group(expected[i - 1]) != group(row))
                ++groups;
            if (i > 0 && place(expected[i - 1]) != place(row))
                ++places;
            ASSERT_EQ(model.NameGroup(row), groups) << i;
            ASSERT_EQ(model.NameRank(row), places) << i;
            ASSERT_EQ(keys[size_t(row)].number, qint64(groups)) << i;
        }
        std::vector<int> descending = expected;
        std::stable_sort(descending.begin(), descending.end(),
                         [&](int a, int b) { return model.NameGroup(a) > model.NameGroup(b); });
        EXPECT_EQ(SortedRowOrder(model, NameColumn, true, keys, rows), descending);
    }
}

}  // namespace
}  // namespace korvane
