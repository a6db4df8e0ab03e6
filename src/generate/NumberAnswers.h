#pragma once

#include <QString>

#include <optional>

namespace korvane {

// What the numeric-list and Make Folders questions say of a typed whole number: the answer in
// double quotes and " is not valid." when it is blank, " is not numeric." when it holds
// anything but the digits 0 to 9; empty when it is digits only.
QString WholeNumberRefusal(const QString& answer);

// Digits read as a number of the 32-bit range (up to 2,147,483,647); nothing past it.
std::optional<qint64> WithinLongRange(const QString& digits);

}  // namespace korvane
