#pragma once

#include <QString>

#include <vector>

namespace korvane {

// A Version cell (" 1.2. 3.4") read as its numbers, for comparing versions part by part.
// Empty for an empty cell; a part without digits reads as -1.
std::vector<qint64> ParseVersion(const QString& cell);

// Orders versions from the highest down, each part compared as a number (10.0 above 9.0);
// missing trailing parts count as 0, and an empty version comes after every other one.
// Returns < 0 when `a` comes first, > 0 when `b` does, 0 when they are equal.
int CompareVersionsDescending(const std::vector<qint64>& a, const std::vector<qint64>& b);

}  // namespace korvane
