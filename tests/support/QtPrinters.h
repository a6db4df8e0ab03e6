#pragma once

#include <QRect>
#include <QString>

#include <ostream>

// Lets GoogleTest show texts in failure messages instead of their bytes. Every test source gets
// this header first (see tests/CMakeLists.txt), so all of them print a QString the same way.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// Window places read as x,y widthxheight.
inline void PrintTo(const QRect& rect, std::ostream* os) {
    *os << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}
