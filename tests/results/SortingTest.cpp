#include <gtest/gtest.h>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/Collation.h"
#include "common/platform/PathBytes.h"
#include "results/Grouping.h"
#include "results/ResultList.h"
#include "results/Sorting.h"

namespace korvane {
namespace {

// The name order of a list many blocks long (its keys made and its parts sorted and merged on
// several threads) is the plain one: the collation key of the folded name, the folded name,
// the name as written, the folder, with names that fold alike in one group and the same name
// in the same folder in one place. Names in ASCII with and without capitals beside names
// beyond it and names holding bytes that are not UTF-8 (apart when those bytes differ, in one
// group when only the case does), keys longer than the packed prefix, the same name in many
// folders, spacer rows.
TEST(NameOrderTest, ManyRowsSortAsOneSortOnThePlainKeyWould) {
    struct Restore {
        QLocale before = QLocale();
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    QStringList stems = {"edith",   "Edith",   "ÉDITH", "Édith", "zoë",  "Zoe", "straße",
                         "STRASSE", "Äpfel",   "apfel", "_x",    "10",   "9",   "ǅemal",
                         "σίσυφος", "ΣΊΣΥΦΟΣ", "ﬁle",   "file",  "FILE", "a b", "a-b"};
    for (const char* bytes : {"caf\xe9", "CAF\xe9", "Caf\xe8"})
        stems << DecodePathBytes(bytes);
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
            p.folded = CaseFolded(p.name);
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

// Bytes that are not UTF-8 are no letters: texts that differ in them are kept apart, texts that
// differ only in the case of their letters are one group, in the name and in the path columns.
TEST(NameOrderTest, BytesThatAreNotUtf8KeepTextsApart) {
    ResultListModel model;
    for (const char* bytes : {"Caf\xe9", "caf\xe9", "Caf\xe8"}) {
        ResultRow row;
        row.name = DecodePathBytes(bytes);
        row.folder = model.InternFolder("/m/" + row.name, "/m/" + row.name);
        row.relativeCut = 3;
        model.AppendRow(std::move(row));
    }
    model.FlushPending();
    for (const int column : {NameColumn, PathSubItem, PathNameSubItem, PathNameNoSrchSubItem}) {
        SCOPED_TRACE(ColumnHeader(column).toStdString());
        const std::vector<CellKey> keys = ColumnKeys(model, column);
        EXPECT_EQ(CompareKeys(keys[0], keys[1]), 0);
        EXPECT_NE(CompareKeys(keys[0], keys[2]), 0);
    }
}

// Every other column sorts a list many blocks long (its keys made, its parts sorted and merged on
// several threads) as one plain sort would: a text column on the collation key of its folded
// cell, then that folded cell; a counting column on its number; rows that tie in the name's
// place, then as listed. Descending reverses the keys and keeps the order of the ties; a group
// is a run of equal keys. Names, folders and types in capitals and small letters, with accents,
// digits, leading and trailing blanks, bytes that are not UTF-8; folders that share a long
// part; folder rows among the files; the same object listed twice; spacer rows.
TEST(ColumnOrderTest, ManyRowsSortAsOneSortOnThePlainKeyWould) {
    struct Restore {
        QLocale before = QLocale();
        ~Restore() { QLocale::setDefault(before); }
    } restore;
    QStringList names = {"Edith.mp3", "edith.mp3", "ÉDITH.mp3",  "Zoë", "zoe",   "straße",
                         "STRASSE",   "file2.txt", "file10.txt", "10",  "9",     " lead",
                         "trail ",    "a b",       "a-b",        "   ", "Äpfel", "apfel"};
    names << "a name long enough to outrun the packed part of its key (Opéra).flac";
    QStringList folders = {"/music/Ärger", "/music/a",     "/music/A",
                           "/music/a b",   "/music/a/sub", "/"};
    folders << "/music/b/a folder name that outruns the packed part";
    for (const char* bytes : {"caf\xe9.mp3", "Caf\xe9.mp3", "CAF\xe8.mp3", "\xff"})
        names << DecodePathBytes(bytes);
    folders << "/music/" + DecodePathBytes("\xe9t\xe9") << "/music/" + DecodePathBytes("\xc9T\xe9");
    const QStringList types = {"MP3 audio", "mp3 AUDIO", "Ärger", "", "  Unknown", "ärger"};
    const qint64 sizes[] = {0, 1, 1000, 5'000'000'000LL};
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Swedish, QLocale::Sweden), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        ResultListModel model;
        std::mt19937 random(11);
        constexpr int kRows = 30000;
        for (int i = 0; i < kRows; ++i) {
            ResultRow row;
            row.name = names[int(random() % names.size())];
            const QString folder = folders[int(random() % folders.size())];
            if (random() % 16 == 0) {
                row.kind = ResultRow::kFolder;
                const QString path = folder + (folder.endsWith('/') ? "" : "/") + row.name;
                row.folder = model.InternFolder(path, path);
            } else {
                row.folder = model.InternFolder(folder, folder);
            }
            row.size = sizes[random() % std::size(sizes)];
            row.typeText = model.InternText(types[int(random() % types.size())]);
            row.relativeCut = std::uint16_t(random() % 4 == 0 ? random() % 12 : 7);
            model.AppendRow(std::move(row));
        }
        model.FlushPending();
        for (int row = 0; row < kRows; row += 5000)
            model.InsertSpacerRow(row);
        const std::vector<int> rows = RowsWithText(model);
        ColumnKeys(model, NameColumn);  // the places in name order the ties are broken on

        for (const int column :
             {TypeSubItem, PathSubItem, PathNameSubItem, PathNameNoSrchSubItem, SizeSubItem}) {
            SCOPED_TRACE(ColumnHeader(column).toStdString());
            // The plain key of every row: the collation key and the folded text, or the number.
            std::vector<std::tuple<std::string, QString, qint64>> plain(size_t(model.RowCount()));
            for (const int row : rows) {
                const QString cell = model.CellText(row, column);
                auto& [key, folded, number] = plain[size_t(row)];
                if (IsNumericColumn(column)) {
                    QString digits;
                    for (const QChar c : cell) {
                        if (c.isDigit())
                            digits += c;
                    }
                    number = digits.isEmpty() ? kEmptyNumber : digits.toLongLong();
                } else {
                    folded = CaseFolded(cell);
                    Collation::Current().AppendKey(folded, key);
                }
            }
            std::vector<int> ascending = rows;
            std::sort(ascending.begin(), ascending.end(), [&](int a, int b) {
                if (plain[size_t(a)] != plain[size_t(b)])
                    return plain[size_t(a)] < plain[size_t(b)];
                if (model.NameRank(a) != model.NameRank(b))
                    return model.NameRank(a) < model.NameRank(b);
                return a < b;
            });
            std::vector<int> descending = ascending;
            std::stable_sort(descending.begin(), descending.end(),
                             [&](int a, int b) { return plain[size_t(b)] < plain[size_t(a)]; });
            const std::vector<CellKey> keys = ColumnKeys(model, column);
            EXPECT_EQ(SortedRowOrder(model, column, false, keys, rows), ascending);
            EXPECT_EQ(SortedRowOrder(model, column, true, keys, rows), descending);

            std::set<std::tuple<std::string, QString, qint64>> distinct;
            for (const int row : rows)
                distinct.insert(plain[size_t(row)]);
            long items = 0;
            GroupedOrder(ascending, keys, items);
            EXPECT_EQ(GroupCount(items, long(rows.size())), long(distinct.size()));
        }
    }
}

}  // namespace
}  // namespace korvane
