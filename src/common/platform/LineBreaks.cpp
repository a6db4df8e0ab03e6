#include "common/platform/LineBreaks.h"

#include <algorithm>

namespace korvane {

namespace {

// The text is searched a stretch at a time, each stretch for a LF and, before it, for a CR, by
// the library's fast searches for one character; the stretch keeps a text that holds only one
// kind of line break from being searched to its end for the other kind at every line.
constexpr qsizetype kStretch = 256;

template <typename View, typename Char>
LineBreak Find(View text, qsizetype from, Char lf, Char cr) {
    const qsizetype size = text.size();
    for (qsizetype start = std::max<qsizetype>(from, 0); start < size; start += kStretch) {
        const View stretch = text.sliced(start, std::min(kStretch, size - start));
        const qsizetype lfAt = stretch.indexOf(lf);
        const qsizetype crAt = (lfAt < 0 ? stretch : stretch.first(lfAt)).indexOf(cr);
        if (crAt >= 0) {
            const qsizetype at = start + crAt;
            if (at + 1 == size)
                return {at, 1, true};
            return {at, text[at + 1] == lf ? 2 : 1, false};
        }
        if (lfAt >= 0)
            return {start + lfAt, 1, false};
    }
    return {};
}

}  // namespace

LineBreak FindLineBreak(QByteArrayView text, qsizetype from) {
    return Find(text, from, '\n', '\r');
}

LineBreak FindLineBreak(QStringView text, qsizetype from) {
    return Find(text, from, QChar(u'\n'), QChar(u'\r'));
}

}  // namespace korvane
