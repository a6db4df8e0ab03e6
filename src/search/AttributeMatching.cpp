/*
 * Turns the attribute boxes' states into two masks and tests an object's attribute word against
 * them: a checked box requires its bit, a grey box allows it either way, and any other state
 * forbids it.
 */
#include "search/AttributeMatching.h"

#include "common/platform/FileSystem.h"

namespace korvane {

AttributeMasks BuildSelectedAttributesVariable(const std::array<int, kAttributeBoxCount>& states) {
    AttributeMasks masks;
    for (int box = 0; box < kAttributeBoxCount; ++box) {
        if (states[box] == AttribChecked)
            masks.intAttribMustHave += kAttributeBoxBits[box];
    }
    masks.intAttribMayHave = masks.intAttribMustHave;
    for (int box = 0; box < kAttributeBoxCount; ++box) {
        if (states[box] == AttribGrey)
            masks.intAttribMayHave += kAttributeBoxBits[box];
    }
    return masks;
}

bool DoesObjectMatchAttributesSelected(int word, bool isFile, const AttributeMasks& masks) {
    if (!isFile)
        word &= ~kAttrDirectory;
    // Bits the program does not know (volume, directory, anything newer) never decide.
    word &= kKnownAttributeBits;
    // Example: ReadOnly checked and Hidden grey give must 1 and may 3; word 3 passes, word 5 fails
    // here, word 2 fails below.
    if ((word & ~masks.intAttribMayHave) != 0)
        return false;
    if ((masks.intAttribMustHave & ~word) != 0)
        return false;
    return true;
}

int DecidingAttributeBits(const AttributeMasks& masks) {
    const int either = masks.intAttribMayHave & ~masks.intAttribMustHave;
    return kKnownAttributeBits & ~either;
}

}  // namespace korvane
