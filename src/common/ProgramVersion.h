#pragma once

#include <QString>

namespace korvane {

// The program's version, taken from the project's version when it is built.
inline constexpr int kProgramVersionMajor = KORVANE_VERSION_MAJOR;
inline constexpr int kProgramVersionMinor = KORVANE_VERSION_MINOR;
inline constexpr int kProgramVersionRevision = KORVANE_VERSION_REVISION;

// "1.0.0": major, minor and revision, each without leading zeros, a revision of 0 included.
inline QString ProgramVersionText() {
    return QString::number(kProgramVersionMajor) + QLatin1Char('.') +
           QString::number(kProgramVersionMinor) + QLatin1Char('.') +
           QString::number(kProgramVersionRevision);
}

}  // namespace korvane
