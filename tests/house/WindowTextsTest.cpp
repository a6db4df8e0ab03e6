// The texts a person reads in the program's windows speak this desktop: no text that can reach a
// window names a Windows program, place or setting. The check reads every string literal under
// src/; the action log and the error log keep their texts as first written, so literals handed
// to a log writer are left aside, as are the statements a "Names Windows on purpose" comment
// marks (a program file's own platform, say).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

bool IsIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Calls whose texts go to the logs, never to a window.
bool IsLogWriter(const QString& name) {
    return name.startsWith(QLatin1String("Log")) || name == QLatin1String("WriteToActionLog");
}

// A string literal, or a run of them read as one text; exempt when it goes to a log or stands
// in a marked statement.
struct Literal {
    qsizetype begin = 0;  // the opening quote
    qsizetype end = 0;    // after the closing quote
    QString text;
    bool exempt = false;
};

// Every string literal of a C++ source with what encloses it; comments, character literals and
// preprocessor lines are passed over.
std::vector<Literal> ReadLiterals(const QString& s) {
    static const QString kMarker = QStringLiteral("names windows on purpose");
    std::vector<Literal> literals;
    QStringList calls;  // the name before every open parenthesis
    int depth = 0;
    bool marked = false;
    int markedDepth = 0;
    qsizetype markedCalls = 0;
    bool lineStart = true;
    const qsizetype n = s.size();
    auto mark = [&](const QString& comment) {
        if (comment.contains(kMarker, Qt::CaseInsensitive)) {
            marked = true;
            markedDepth = depth;
            markedCalls = calls.size();
        }
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('\n')) {
            ++i;
            lineStart = true;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (lineStart && c == QLatin1Char('#')) {
            // A directive runs to the end of the line, continued lines included.
            qsizetype j = i;
            while (j < n && !(s[j] == QLatin1Char('\n') && s[j - 1] != QLatin1Char('\\')))
                ++j;
            i = j;
            continue;
        }
        lineStart = false;
        if (s.mid(i, 2) == QLatin1String("//")) {
            qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            mark(s.mid(i, j - i));
            i = j;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            mark(s.mid(i, j - i));
            i = j;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A digit separator (1'000) is no character literal.
            qsizetype k = i - 1;
            while (k >= 0 && (s[k].isLetterOrNumber() || s[k] == QLatin1Char('\'')))
                --k;
            if (k + 1 < i && s[k + 1].isDigit()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && s[j] != QLatin1Char('\''))
                j += s[j] == QLatin1Char('\\') ? 2 : 1;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('"')) {
            Literal literal;
            literal.begin = i;
            const bool raw =
                i > 0 && s[i - 1] == QLatin1Char('R') &&
                (i < 2 || !IsIdentifierChar(s[i - 2]) || QStringLiteral("8LuU").contains(s[i - 2]));
            if (raw) {
                const qsizetype open = s.indexOf(QLatin1Char('('), i);
                const QString close =
                    QLatin1Char(')') + s.mid(i + 1, open - i - 1) + QLatin1Char('"');
                const qsizetype stop = s.indexOf(close, open);
                literal.text = s.mid(open + 1, stop - open - 1);
                literal.end = stop + close.size();
            } else {
                qsizetype j = i + 1;
                while (j < n && s[j] != QLatin1Char('"')) {
                    if (s[j] == QLatin1Char('\\'))
                        ++j;
                    ++j;
                }
                literal.text = s.mid(i + 1, j - i - 1);
                literal.end = j + 1;
            }
            literal.exempt = marked || std::any_of(calls.cbegin(), calls.cend(), IsLogWriter);
            literals.push_back(literal);
            i = literal.end;
            continue;
        }
        if (c == QLatin1Char('(')) {
            qsizetype k = i - 1;
            while (k >= 0 && s[k].isSpace())
                --k;
            const qsizetype last = k;
            while (k >= 0 && IsIdentifierChar(s[k]))
                --k;
            calls.push_back(s.mid(k + 1, last - k));
        } else if (c == QLatin1Char(')')) {
            if (!calls.isEmpty())
                calls.removeLast();
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            --depth;
            if (marked && depth == markedDepth)
                marked = false;  // the marked block or definition ends here
        } else if (c == QLatin1Char(';')) {
            if (marked && depth == markedDepth && calls.size() == markedCalls)
                marked = false;  // the marked statement ends here
        }
        ++i;
    }
    return literals;
}

// The texts of one source file that may be shown in a window: runs of literals that the compiler
// joins ("a" "b") or that are added together (QStringLiteral("a") + QStringLiteral("b")) count as
// one text, so a word split over two pieces is still read whole.
std::vector<Literal> WindowTexts(const QString& source) {
    static const QRegularExpression kComments(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kJoin(QStringLiteral(
        R"(^\s*(\)\s*\+\s*(QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)\s*\()?\s*$)"));
    std::vector<Literal> texts;
    for (const Literal& literal : ReadLiterals(source)) {
        const bool joined =
            !texts.empty() &&
            kJoin
                .match(source.mid(texts.back().end, literal.begin - texts.back().end)
                           .remove(kComments))
                .hasMatch();
        if (joined) {
            Literal& run = texts.back();
            run.text += literal.text;
            run.end = literal.end;
            run.exempt = run.exempt || literal.exempt;
        } else {
            texts.push_back(literal);
        }
    }
    std::erase_if(texts, [](const Literal& text) { return text.exempt; });
    return texts;
}

// A Windows program, place, version or setting that has no place in a window here.
bool NamesWindowsThing(const QString& text) {
    static const QRegularExpression kNames(
        QStringLiteral(R"(\bWindows\b|\bWINDOWS\b|\bVista\b|\bMicrosoft\b|)"
                       R"((?i:notepad|wordpad|winamp|\bexplorer\b|control panel|\bregistry\b|)"
                       R"(recycle bin|msinfo))"));
    return kNames.match(text).hasMatch();
}

QStringList Offending(const QString& source) {
    QStringList found;
    for (const Literal& text : WindowTexts(source)) {
        if (NamesWindowsThing(text.text))
            found << text.text;
    }
    return found;
}

TEST(WindowTextsTest, TheScanFindsWindowTextsAndLeavesLogTextsAside) {
    struct Case {
        const char* name;
        const char* source;
        QStringList found;
    };
    const Case cases[] = {
        {"a message",
         R"(Box(state, QStringLiteral("Open it in Notepad."), vbOKOnly);)",
         {"Open it in Notepad."}},
        {"a tool tip",
         "button->setToolTip(tr(\"Shows the Recycle Bin\"));",
         {"Shows the Recycle Bin"}},
        {"an action-log line",
         R"(Log(state, QStringLiteral(" Deleted to the recycle bin."));)",
         {}},
        {"a log line after its stamp",
         R"(WriteToActionLog(state, LogTime(state) + QStringLiteral(" seen in Explorer"));)",
         {}},
        {"an error-log record",
         R"(LogError(state, 1, {}, {}, {}, QString(Q("in the registry")));)",
         {}},
        {"a word split over added pieces",
         "const QString t = QStringLiteral(\"Edit it in Note\") +\n    QStringLiteral(\"pad.\");",
         {"Edit it in Notepad."}},
        {"a word split over joined pieces",
         "MsgBox(QStringLiteral(\"Personalization in Control \"\n"
         "    \"Panel.\"));",
         {"Personalization in Control Panel."}},
        {"a raw text", "const char* t = R\"(Use WinAmp)\";", {"Use WinAmp"}},
        {"comments and includes",
         "#include \"shell/Notepad.h\"\n// opens Notepad\n/* Windows */ int x = 1'000;",
         {}},
        {"quotes in character literals",
         "t = QLatin1Char('\"') + QStringLiteral(\"Windows\") + QLatin1Char('\\'');",
         {"Windows"}},
        {"a marked statement, and the next one",
         "// Names Windows on purpose: a program file's platform.\n"
         "return QStringLiteral(\"WINDOWS 32-bit\");\n"
         "t = QStringLiteral(\"Windows Vista\");",
         {"Windows Vista"}},
        {"a marked definition",
         "// Names Windows on purpose: kept for the log.\n"
         "QString Report() {\n    if (a) { b(); }\n    return QStringLiteral(\"in Explorer\");\n}\n"
         "QString Shown() { return QStringLiteral(\"in Explorer\"); }",
         {"in Explorer"}},
        {"words that only look alike",
         R"(t = QStringLiteral("windows of the program; explorers");)",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Offending(QString::fromUtf8(c.source)), c.found);
    }
}

TEST(WindowTextsTest, NoWindowTextNamesAWindowsProgramPlaceOrSetting) {
    QDirIterator files(QStringLiteral(KORVANE_SOURCE_DIR),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int filesRead = 0;
    size_t textsRead = 0;
    QStringList offending;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        ++filesRead;
        const std::vector<Literal> texts = WindowTexts(source);
        textsRead += texts.size();
        for (const Literal& text : texts) {
            if (NamesWindowsThing(text.text)) {
                const qsizetype line = source.first(text.begin).count(QLatin1Char('\n')) + 1;
                offending << path.mid(int(qstrlen(KORVANE_SOURCE_DIR)) + 1) + QLatin1Char(':') +
                                 QString::number(line) + QStringLiteral(": ") + text.text;
            }
        }
    }
    // The whole program was read, not an empty folder.
    EXPECT_GT(filesRead, 100);
    EXPECT_GT(textsRead, 2000u);
    EXPECT_TRUE(offending.isEmpty()) << "Word these for this desktop:\n"
                                     << offending.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace korvane
