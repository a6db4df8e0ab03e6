#pragma once

#include <QString>

namespace korvane {

// The short (8.3) form of an existing path, where the file system keeps one. This system keeps
// none: with no service installed (Platform::shortNames null) the short form of a path is the
// path itself. Tests install a fake to run the shortening rules.
class ShortNames {
public:
    virtual ~ShortNames() = default;
    // The short form of an existing path; the empty text when the path has none or is missing.
    virtual QString ShortPathName(const QString& path) const = 0;
};

}  // namespace korvane
