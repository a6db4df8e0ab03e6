#include "common/platform/LineBreaks.h"

namespace korvane {

namespace {

template <typename View, typename Char>
LineBreak Find(View text, qsizetype from, Char lf, Char cr) {
    const qsizetype size = text.size();
    for (qsizetype at = from; at < size; ++at) {
        const Char c = text[at];
        if (c == lf)
            return {at, 1, false};
        if (c == cr) {
            if (at + 1 == size)
                return {at, 1, true};
            return {at, text[at + 1] == lf ? 2 : 1, false};
        }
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
