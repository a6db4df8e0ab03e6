#pragma once

#include <QColor>

#include <cstdint>

namespace korvane {

// Colours are kept as the option file and the list store them, 0x00BBGGRR.
inline QColor ColourFromBgr(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace korvane
