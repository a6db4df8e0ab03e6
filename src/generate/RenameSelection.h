#pragma once

#include <QString>

#include "state/AppState.h"

namespace korvane {

// The selected objects as the renames read them. The arrays are sized by the rows of the
// result list, so they may hold more entries than lngSelUBound counts; an index past either
// end reads as no object.

inline bool ObjectRemains(const AppState& state, long index) {
    const SelectionArrays& s = state.selection;
    return index >= 0 && index <= s.lngSelUBound && size_t(index) < s.strSelPathName.size() &&
           !s.strSelPathName[size_t(index)].isEmpty();
}

inline QString SelectedPath(const AppState& state, long index) {
    const SelectionArrays& s = state.selection;
    return index >= 0 && size_t(index) < s.strSelPathName.size() ? s.strSelPathName[size_t(index)]
                                                                 : QString();
}

inline QString SelectedName(const AppState& state, long index) {
    const SelectionArrays& s = state.selection;
    return index >= 0 && size_t(index) < s.strSelName.size() ? s.strSelName[size_t(index)]
                                                             : QString();
}

// The path handed to the file system (the short form, which is the path itself here).
inline QString SelectedWorkingPath(const AppState& state, long index) {
    const SelectionArrays& s = state.selection;
    if (index >= 0 && size_t(index) < s.strSelShortPath.size() &&
        !s.strSelShortPath[size_t(index)].isEmpty())
        return s.strSelShortPath[size_t(index)];
    return SelectedPath(state, index);
}

inline bool SelectedIsFile(const AppState& state, long index) {
    const SelectionArrays& s = state.selection;
    return index >= 0 && size_t(index) < s.blnSelIsFile.size() && s.blnSelIsFile[size_t(index)];
}

}  // namespace korvane
