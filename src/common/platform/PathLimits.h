#pragma once

namespace korvane {

// The longest path and name the system takes. Every limit the program derives from the path
// limit keeps its distance from it, so tests can set small values and run the same rules.
struct PathLimits {
    int maxPath = 4095;        // PATH_MAX - 1
    int nameMax = 255;         // bytes in one name
    int absoluteLimit = 4095;  // a longer path is never shortened

    int ShorteningTarget() const {
        return maxPath - 12;
    }  // a folder part short enough to add a name
    int NearLimit() const { return maxPath - 5; }
    int WarnLimit() const { return maxPath - 29; }
    int AbsoluteLimit() const {
        return absoluteLimit;
    }  // equals maxPath here: nothing can be shortened

    static PathLimits Linux() { return {}; }
    static PathLimits Windows() { return {259, 255, 499}; }
};

}  // namespace korvane
