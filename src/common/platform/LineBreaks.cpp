#include "common/platform/LineBreaks.h"

#include <algorithm>
#include <cstring>

namespace korvane {

namespace {

// The text is searched a stretch at a time, each stretch for a LF and, before it, for a CR, by
// fast searches for one character; the stretch keeps a text that holds only one kind of line
// break from being searched to its end for the other kind at every line.
constexpr qsizetype kStretch = 256;

template <typename Unit>
LineBreak Found(const Unit* text, qsizetype size, qsizetype at, Unit lf) {
    if (at + 1 == size)
        return {at, 1, true};
    return {at, text[at + 1] == lf ? 2 : 1, false};
}

}  // namespace

LineBreak FindLineBreak(QByteArrayView view, qsizetype from) {
    const char* text = view.data();
    const qsizetype size = view.size();
    for (qsizetype start = std::max<qsizetype>(from, 0); start < size; start += kStretch) {
        const size_t length = size_t(std::min(kStretch, size - start));
        const auto* lf = static_cast<const char*>(std::memchr(text + start, '\n', length));
        const size_t beforeLf = lf ? size_t(lf - (text + start)) : length;
        if (const auto* cr = static_cast<const char*>(std::memchr(text + start, '\r', beforeLf)))
            return Found(text, size, qsizetype(cr - text), '\n');
        if (lf)
            return {qsizetype(lf - text), 1, false};
    }
    return {};
}

LineBreak FindLineBreak(QStringView view, qsizetype from) {
    const char16_t* text = view.utf16();
    const qsizetype size = view.size();
    for (qsizetype start = std::max<qsizetype>(from, 0); start < size; start += kStretch) {
        const QStringView stretch = view.sliced(start, std::min(kStretch, size - start));
        const qsizetype lfAt = stretch.indexOf(QChar(u'\n'));
        const qsizetype crAt = (lfAt < 0 ? stretch : stretch.first(lfAt)).indexOf(QChar(u'\r'));
        if (crAt >= 0)
            return Found(text, size, start + crAt, u'\n');
        if (lfAt >= 0)
            return {start + lfAt, 1, false};
    }
    return {};
}

}  // namespace korvane
