// The size and date conditions and the reading of an object's date and size.
#include "search/SearchCriteria.h"
#include "search/SearchFixture.h"

namespace korvane {
namespace {

// Both bounds are UTC and kD1 is the earlier one, so they serve as the low and high ends of every
// date range below.
const QDateTime kD1(QDate(2020, 3, 1), QTime(12, 0), Qt::UTC);
const QDateTime kD2(QDate(2020, 6, 1), QTime(12, 0), Qt::UTC);

// InvalidDate is true for a bad day, month and year combination: 29 February passes in 2000 and
// 2024 but fails in 2001 and 1900, and day 0, month 0 and month 13 all fail.
TEST(CalendarTest, EveryYearIsValidAndOnlyRealDaysAndTimesPass) {
    struct Case {
        int day, month, year;
        bool invalid;
    };
    const Case dates[] = {
        {1, 1, 1970, false}, {31, 12, 2030, false}, {29, 2, 2000, false}, {29, 2, 2024, false},
        {29, 2, 2001, true}, {29, 2, 1900, true},   {31, 4, 2020, true},  {0, 5, 2020, true},
        {1, 13, 2020, true}, {1, 0, 2020, true},    {31, 1, 1601, false}, {30, 11, 9999, false},
    };
    for (const Case& c : dates) {
        EXPECT_EQ(InvalidDate(c.day, c.month, c.year), c.invalid)
            << c.day << "/" << c.month << "/" << c.year;
    }
    // InvalidTime accepts hours 0 to 23 and minutes and seconds 0 to 59; each value just outside
    // those ranges, including -1, is rejected.
    EXPECT_FALSE(InvalidTime(0, 0, 0));
    EXPECT_FALSE(InvalidTime(23, 59, 59));
    EXPECT_TRUE(InvalidTime(24, 0, 0));
    EXPECT_TRUE(InvalidTime(12, 60, 0));
    EXPECT_TRUE(InvalidTime(12, 0, 60));
    EXPECT_TRUE(InvalidTime(-1, 0, 0));
}

// Mode 3 tests size and date together, with a size range of 100 to 200 and a date range of kD1 to
// kD2; only the code varies between cases.
SizeDateCriteria Both(int code) {
    SizeDateCriteria c;
    c.intSizeDateMode = 3;
    c.intSizeDateCode = code;
    c.size1 = 100;
    c.size2 = 200;
    c.date1 = kD1;
    c.date2 = kD2;
    return c;
}

TEST(SizeDateTest, TheNineCodesTestBothHalvesWithInclusiveBounds) {
    struct Case {
        int code;
        qint64 size;
        QDateTime date;
        bool passes;
    };
    const QDateTime between = kD1.addDays(10);
    // The cases probe each code at its edges. For code 9, a size of 100 or 200 with kD1 or kD2
    // passes, while 201 bytes or one second past kD2 fails, so both ranges include their bounds.
    const Case cases[] = {
        {9, 100, kD1, true},
        {9, 200, kD2, true},
        {9, 201, between, false},
        {9, 150, kD2.addSecs(1), false},
        {10, 100, between, true},
        {10, 101, between, false},
        {12, 100, between, true},
        {12, 99, between, false},
        {17, 150, kD1, true},
        {17, 150, kD1.addSecs(-1), false},
        {18, 5, kD2, true},
        {20, 5000, kD1, true},
        {20, 5000, kD1.addSecs(-1), false},
        {33, 150, kD1, true},
        {33, 150, kD1.addSecs(1), false},
        {34, 100, kD1, true},
        {36, 100, kD1, true},
        {36, 99, kD1, false},
        // Any other sum passes nothing.
        {3, 150, between, false},
        {24, 150, between, false},
        {0, 150, between, false},
        {13, 150, between, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Both() builds fresh criteria for each case, so no case inherits settings from an earlier
        // one.
        EXPECT_EQ(FoundFileMeetsSizeAndDateCriteria(Both(c.code), c.date, c.size), c.passes)
            << c.size << " " << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(SizeDateTest, OneConditionByItsTextAndNoneLetsEverythingThrough) {
    SizeDateCriteria c;
    // Size1 lies beyond the 32-bit range and size2 is below size1, which is why the "Range" case
    // with 2500000000 fails.
    c.size1 = 3000000000;
    c.size2 = 2000000000;
    c.date1 = kD1;
    // With the mode left as constructed, even an invalid date and a size of 1 pass.
    EXPECT_TRUE(FoundFileMeetsSizeAndDateCriteria(c, QDateTime(), 1));
    // Mode 1 tests the size condition alone.
    c.intSizeDateMode = 1;
    struct Case {
        const char* condition;
        qint64 size;
        bool passes;
    };
    const Case sizes[] = {
        {"At Least", 3000000000, true}, {"At Least", 2999999999, false},
        {"At Most", 3000000000, true},  {"At Most", 3000000001, false},
        {"Range", 2500000000, false},  // the first bound above the second lets nothing through
        {"range", 3000000000, false},   {"", 3000000000, false},
    };
    for (const Case& s : sizes) {
        c.sizeCondition = QString::fromLatin1(s.condition);
        EXPECT_EQ(FoundFileMeetsSizeAndDateCriteria(c, QDateTime(), s.size), s.passes)
            << s.condition << " " << s.size;
    }
    // A date condition set but unticked is not tested.
    c.dateCondition = QStringLiteral("Since");
    // The mode is still 1, so the "Since" date is ignored and a date ten years before kD1 passes
    // on size alone.
    c.sizeCondition = QStringLiteral("At Least");
    EXPECT_TRUE(FoundFileMeetsSizeAndDateCriteria(c, kD1.addYears(-10), 3000000000));

    // Mode 2 tests the date alone, so a size of 0 is never checked; "Since" passes at exactly kD1
    // and fails one second earlier.
    c.intSizeDateMode = 2;
    EXPECT_TRUE(FoundFileMeetsSizeAndDateCriteria(c, kD1, 0));
    EXPECT_FALSE(FoundFileMeetsSizeAndDateCriteria(c, kD1.addSecs(-1), 0));
    // "Before" also includes its bound: kD1 passes for files and folders, while one second later
    // fails for an empty file.
    c.dateCondition = QStringLiteral("Before");
    EXPECT_TRUE(FoundFileMeetsSizeAndDateCriteria(c, kD1, 0));
    EXPECT_TRUE(FoundFolderMeetsDateCriteria(c, kD1));
    EXPECT_FALSE(FoundEmptyFileMeetsDateCriteria(c, kD1.addSecs(1)));
    // A date that could not be read fails every date condition.
    EXPECT_FALSE(FoundFolderMeetsDateCriteria(c, QDateTime()));
    EXPECT_FALSE(FoundFileMeetsSizeAndDateCriteria(c, QDateTime(), 0));
    // Back in size-only mode, a folder's date is not tested, so even an invalid date passes.
    c.intSizeDateMode = 1;
    EXPECT_TRUE(FoundFolderMeetsDateCriteria(c, QDateTime()));
}

using ObjectDateTest = test::SearchFixture;

// The ObjectInfo passed in is used as it stands. A null modified time becomes an invalid object
// date and a line in the action log, stamped by the fixed clock and naming the folder and name
// joined as "/a/b", with no prompt shown.
TEST_F(ObjectDateTest, AnUnreadableTimeIsLoggedAndNeverReplaced) {
    // As the walk found it: the readers take what was looked up and look up nothing again.
    ObjectInfo info;
    info.kind = ObjectKind::File;
    info.modified = QDateTime();  // beyond what a date can hold
    // Starting from kD1 shows that the reader overwrites the object's date with the invalid one
    // instead of keeping or substituting a date.
    ObjectDateAndSize object{kD1, 0};
    ASSERT_TRUE(GetFileDate(state, DateType::Modified, QStringLiteral("b"), QStringLiteral("/a"),
                            QStringLiteral("/a"), &object, &info));
    EXPECT_FALSE(object.dtmObjectDate.isValid());
    EXPECT_TRUE(ActionLog().contains(QStringLiteral(
        "12/14/2026 09:30:00 - this object was found to have a bad Date = Modified Date. The "
        "object is /a/b")));
    EXPECT_TRUE(prompter.asked.empty());

    // 1999 milliseconds after the epoch is read as exactly 1 second: the sub-second part is
    // dropped.
    info.modified = QDateTime::fromMSecsSinceEpoch(1999, Qt::UTC);
    ASSERT_TRUE(GetDirDate(state, DateType::Modified, QStringLiteral("/a/b"),
                           QStringLiteral("/a/b"), &object, &info));
    EXPECT_EQ(object.dtmObjectDate, QDateTime::fromSecsSinceEpoch(1, Qt::UTC));  // ms dropped
}

// An unknown date type makes the reader return false after an OK-only "Error in date type" prompt
// and a log line.
TEST_F(ObjectDateTest, AnUnknownDateTypeIsReportedAndTheObjectLeftOut) {
    ObjectInfo info;
    info.kind = ObjectKind::File;
    info.modified = kD1;
    ObjectDateAndSize object;
    prompter.Answer(vbOK);
    EXPECT_FALSE(GetDirDate(state, DateType::Unknown, QStringLiteral("/x"), QStringLiteral("/x"),
                            &object, &info));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, QStringLiteral("Error in date type"));
    EXPECT_EQ(prompter.asked[0].style, int(vbOKOnly));
    EXPECT_TRUE(ActionLog().contains(
        QStringLiteral(" - this object was found to have a bad date type. The object is /x")));
    // In auto mode the same call still returns false, but the prompt count stays at 1, so no
    // second prompt is shown.
    state.options.blnAutoMode = true;
    EXPECT_FALSE(GetDirDate(state, DateType::Unknown, QStringLiteral("/x"), QStringLiteral("/x"),
                            &object, &info));
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(ObjectDateTest, TheReadersGiveDateAndSizeAndLeaveThemWhenNothingIsThere) {
    // 3000000000 bytes exceeds a signed 32-bit value, and the comparison below expects the exact
    // count back.
    tree.AddFileOfSize(QStringLiteral("big.bin"), 3000000000);
    const QDateTime when(QDate(1970, 6, 1), QTime(8, 0, 5));
    tree.SetModified(QStringLiteral("big.bin"), when);
    ObjectDateAndSize object;
    // Without an ObjectInfo, the reader looks the file up on disk itself.
    ASSERT_TRUE(GetFileDate(state, DateType::Modified, QStringLiteral("big.bin"), tree.root(),
                            tree.root(), &object));
    EXPECT_EQ(object.dblObjectSize, 3000000000);
    EXPECT_EQ(object.dtmObjectDate, when);

    ObjectDateAndSize folder;
    // The size is seeded with 7 and expected to still be 7, showing that GetDirDate sets only the
    // date.
    folder.dblObjectSize = 7;
    ASSERT_TRUE(GetDirDate(state, DateType::Created, tree.root(), tree.root(), &folder));
    EXPECT_TRUE(folder.dtmObjectDate.isValid());
    EXPECT_EQ(folder.dblObjectSize, 7);

    const ObjectDateAndSize before = object;
    // A missing file makes the reader return false and leaves the earlier date and size untouched.
    EXPECT_FALSE(GetFileDate(state, DateType::Modified, QStringLiteral("none"), tree.root(),
                             tree.root(), &object));
    EXPECT_EQ(object.dtmObjectDate, before.dtmObjectDate);
    EXPECT_EQ(object.dblObjectSize, before.dblObjectSize);
}

TEST_F(ObjectDateTest, SearchesFindLargeFilesAndDatesOutsideTheOldYearWindow) {
    // 4294967296 is 2 to the 32nd power; the "exactly 4 GiB" case sets both range bounds to it, so
    // only this file can pass.
    tree.AddFileOfSize(QStringLiteral("four.bin"), 4294967296);
    tree.AddFileOfSize(QStringLiteral("three.bin"), 3000000000);
    tree.AddFile(QStringLiteral("small.bin"), "x");
    tree.AddFile(QStringLiteral("old.txt"), "o");
    tree.AddFile(QStringLiteral("future.txt"), "f");
    tree.AddFolder(QStringLiteral("Old"));
    tree.SetModified(QStringLiteral("old.txt"), QDateTime(QDate(1970, 1, 2), QTime(0, 0)));
    tree.SetModified(QStringLiteral("future.txt"), QDateTime(QDate(2030, 7, 1), QTime(0, 0)));
    tree.SetModified(QStringLiteral("Old"), QDateTime(QDate(1975, 1, 1), QTime(0, 0)));

    struct Case {
        const char* what;
        FilesVsDirs kind;
        int mode;
        const char* size;
        qint64 s1, s2;
        const char* date;
        QDateTime d1, d2;
        QStringList expected;
    };
    const QDateTime y1960(QDate(1960, 1, 1), QTime(0, 0));
    const QDateTime y2000(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime y2029(QDate(2029, 1, 1), QTime(0, 0));
    const QDateTime y2031(QDate(2031, 1, 1), QTime(0, 0));
    const Case cases[] = {
        {"at least 3 GB",
         FindFiles,
         1,
         "At Least",
         3000000000,
         0,
         "",
         {},
         {},
         {"four.bin", "three.bin"}},
        {"at most 3 GB",
         FindFiles,
         1,
         "At Most",
         3000000000,
         0,
         "",
         {},
         {},
         {"future.txt", "old.txt", "small.bin", "three.bin"}},
        {"exactly 4 GiB", FindFiles, 1, "Range", 4294967296, 4294967296, "", {}, {}, {"four.bin"}},
        {"since 1960",
         FindFiles,
         2,
         "",
         0,
         0,
         "Since",
         y1960,
         {},
         {"four.bin", "future.txt", "old.txt", "small.bin", "three.bin"}},
        {"before 2000", FindAllObjects, 2, "", 0, 0, "Before", y2000, {}, {"Old/", "old.txt"}},
        {"2030 in a range", FindFiles, 2, "", 0, 0, "Range", y2029, y2031, {"future.txt"}},
        {"small and old", FindFiles, 3, "At Most", 10, 0, "Before", y2000, {}, {"old.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchCriteria criteria;
        criteria.kind = c.kind;
        criteria.attributeStates[kBoxArchive] = AttribGrey;
        criteria.attributeStates[kBox512] = AttribGrey;  // the large files are sparse
        SizeDateCriteria& sd = criteria.sizeDate;
        sd.intSizeDateMode = c.mode;
        sd.sizeCondition = QString::fromLatin1(c.size);
        sd.dateCondition = QString::fromLatin1(c.date);
        // Only the "small and old" case uses mode 3, and its code combines the at-most size test
        // with the before-date test.
        if (c.mode == 3) {
            sd.intSizeDateCode = SizeDateCriteria::kAtMost + SizeDateCriteria::kBefore;
        }
        sd.size1 = c.s1;
        sd.size2 = c.s2;
        sd.date1 = c.d1.toUTC();
        sd.date2 = c.d2.toUTC();
        // The "*" pattern matches every name, so the size and date settings alone decide which
        // objects are listed.
        EXPECT_EQ(Search(criteria, QStringLiteral("*")), SearchEnd::Normal);
        // Names() is sorted and marks folders with "/", so the mixed "before 2000" case expects
        // "Old/" ahead of "old.txt".
        EXPECT_EQ(host.Names(), c.expected);
    }
}

}  // namespace
}  // namespace korvane
