#include <gtest/gtest.h>

#include <cerrno>

#include "common/platform/PathBytes.h"
#include "generate/RenameFromSelfSearch.h"
#include "support/RenameFixture.h"

namespace korvane {
namespace {

using test::RenameFixture;

const QString kWarningStart = " You have selected to rename a folder object or an empty file, ";

class RenameFromSelfSearchTest : public RenameFixture {
protected:
    RenameFromSelfSearchTest() { state.action.strAction = "RenameFromSelfSearch"; }
    void Run(const QByteArray& list) {
        listFile = tree.AddFile("prefixes.txt", list);
        RenameContext context = Context();
        RenameFromSelfSearch(context, listFile);
    }
    QString listFile;
};

// The earliest line of a file that holds a keyword decides, then the keyword listed first; case
// is ignored for the search and kept for the name.
TEST_F(RenameFromSelfSearchTest, TheEarliestLineAndThenTheListDecide) {
    struct Case {
        const char* label;
        QByteArray list;
        QByteArray contents;
        const char* expected;
    };
    const Case cases[] = {
        {"line 3 before line 5", "Invoice\r\nReceipt\r\n*EOF",
         "one\r\ntwo\r\nyour receipt\r\nfour\r\nINVOICE\r\n", "(Receipt) f.txt"},
        {"one line, list order", "Invoice\r\nReceipt\r\n*EOF", "receipt and invoice\r\n",
         "(Invoice) f.txt"},
        {"illegal characters", "A/B\r\n*EOF", "see a/b here\n", "(A-B) f.txt"},
        {"empty lines passed over", "\r\n\r\nTax\r\n\r\n*EOF", "tax\n", "(Tax) f.txt"},
        {"no end mark", "Tax\r\nFee", "a fee\n", "(Fee) f.txt"},
        {"after the end mark", "Tax\r\n*EOF\r\nFee\r\n", "a fee, a tax\n", "(Tax) f.txt"},
        {"binary", "Key\r\n*EOF", QByteArray("\x00\x01\xff\xfe junk \x00 key \x00", 17),
         "(Key) f.txt"},
        {"a long line", "needle\r\n*EOF", QByteArray(200000, 'x') + "needle", "(needle) f.txt"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = QStringLiteral("case%1/").arg(k++);
        state.selection = SelectionArrays{};
        SelectFile(folder + "f.txt", c.contents);
        Run(c.list);
        EXPECT_EQ(Names(folder), QStringList{c.expected});
        EXPECT_EQ(Read(listFile), c.list);  // the list is never changed
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// A file that holds no keyword keeps its name, with a log line, and the next file is searched.
TEST_F(RenameFromSelfSearchTest, AFileWithoutAKeywordKeepsItsName) {
    const QString none = SelectFile("f/none.txt", "nothing here\n");
    SelectFile("f/some.txt", "a tax\n");
    Run("Tax\r\nFee\r\n*EOF");
    EXPECT_EQ(Names("f"), QStringList({"(Tax) some.txt", "none.txt"}));
    EXPECT_TRUE(Logged(" Was unable to rename " + none +
                       " since none of the prefixes was found inside it."));
}

// Folders and empty files cannot be searched: one box at the first of them, a log line for
// each; Automatic Mode shows none.
TEST_F(RenameFromSelfSearchTest, FoldersAndEmptyFilesAreToldOnce) {
    const QString warning =
        kWarningStart +
        "Docs nothing to search. \r\n\r\n\r\n\r\nFor this action, you will get no "
        "more warnings about names like this.\r\n\r\nThe warnings are placed in "
        "the Action Log, if you have turned it on.\r\n\r\n\r\n\r\nTurning on "
        "'Automatic Mode' will stop this message completely.";
    SelectFolder("g/Docs");
    SelectFile("g/empty.txt");
    SelectFile("g/full.txt", "tax");
    prompter.Answer(vbOK);
    Run("Tax\r\n*EOF");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, warning);
    EXPECT_TRUE(Logged(warning));
    EXPECT_TRUE(Logged(kWarningStart + "empty.txt nothing to search. "));
    EXPECT_EQ(Names("g"), QStringList({"(Tax) full.txt", "Docs", "empty.txt"}));

    prompter.asked.clear();
    state.selection = SelectionArrays{};
    Select(tree.path("g/Docs"), false);
    state.options.blnAutoMode = true;
    Run("Tax\r\n*EOF");
    EXPECT_TRUE(prompter.asked.empty());
}

// The list must exist and hold at least 5 bytes.
TEST_F(RenameFromSelfSearchTest, AShortOrMissingListEndsAtOnce) {
    SelectFile("h/a.txt", "abcd");
    prompter.Answer(vbOK);
    Run("abcd");
    EXPECT_EQ(prompter.Last().text, "List of Prefixes for renaming, File is empty.");
    prompter.Answer(vbOK);
    RenameContext context = Context();
    RenameFromSelfSearch(context, tree.path("missing.txt"));
    EXPECT_EQ(prompter.Last().text, "File not found");
    EXPECT_EQ(Names("h"), QStringList{"a.txt"});
}

// A list that is a link named in bytes that are not UTF-8 is measured where the link leads.
TEST_F(RenameFromSelfSearchTest, AListLinkNamedInAnyBytesIsRead) {
    const QString list = tree.AddFile("prefixes.txt", "Tax\r\n*EOF");
    int k = 0;
    for (const QByteArray& odd : {QByteArray("\xff"), QByteArray("\357\273\277")}) {
        SCOPED_TRACE(odd.toHex().constData());
        const QString folder = QStringLiteral("link%1/").arg(k++);
        state.selection = SelectionArrays{};
        SelectFile(folder + "f.txt", "a tax\n");
        const QString link = tree.AddLink(DecodePathBytes(odd + "list" + odd + ".txt"), list);
        RenameContext context = Context();
        RenameFromSelfSearch(context, link);
        EXPECT_EQ(Names(folder), QStringList{"(Tax) f.txt"});
    }
    EXPECT_TRUE(prompter.asked.empty());
}

// A taken new name gets the rename text; a long new path answered Skip leaves its file and the
// next file is searched from the first keyword again.
TEST_F(RenameFromSelfSearchTest, TakenAndLongNamesAreHandledByTheRenameStep) {
    SelectFile("i/a.txt", "tax");
    tree.AddFile("i/(Tax) a.txt");
    Run("Tax\r\n*EOF");
    EXPECT_EQ(Names("i"), QStringList({"(Tax) a.txt", "(Tax) a_1.txt"}));

    state.selection = SelectionArrays{};
    state.platform.limits = PathLimits::Windows();
    const QString longName(260 - int(tree.root().size()) - 3 - 6, 'l');
    SelectFile("j/" + longName, "tax");
    SelectFile("j/b.txt", "tax");
    prompter.Answer(LongPathSkip);
    Run("Tax\r\n*EOF");
    EXPECT_TRUE(prompter.asked[0].request.text.contains("Routine - RenameFromSelfSearch"));
    EXPECT_EQ(Names("j"), QStringList({"(Tax) b.txt", longName}));
}

// A file that cannot be read ends the rename with the unexpected-error report and a record.
TEST_F(RenameFromSelfSearchTest, AFileThatCannotBeReadEndsTheRename) {
    SelectFile("k/a.txt", "tax");
    SelectFile("k/b.txt", "tax");
    fs.FailNth(test::FsStep::OpenForReading, 2, EACCES);  // the list is the first
    prompter.Answer(vbOK);
    Run("Tax\r\n*EOF");
    EXPECT_TRUE(prompter.Last().text.startsWith("unexpected error 70 "));
    EXPECT_TRUE(ErrorLog().contains(" Routine : RenameFromSelfSearch"));
    EXPECT_EQ(Names("k"), QStringList({"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace korvane
