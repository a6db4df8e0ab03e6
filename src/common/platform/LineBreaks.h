#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace korvane {

// Text files break their lines with LF, CR LF or CR alone, whichever system wrote them; every
// reader of lines finds its line ends here.
struct LineBreak {
    qsizetype at = -1;    // where the line break begins; -1 when the text holds none
    qsizetype width = 0;  // 2 for CR LF, 1 for LF or CR alone
    // A CR that is the last character: the LF of a CR LF may still follow in text not read yet.
    bool crAtEnd = false;
};

// The first line break in `text` at or after `from`.
LineBreak FindLineBreak(QByteArrayView text, qsizetype from);
LineBreak FindLineBreak(QStringView text, qsizetype from);

}  // namespace korvane
