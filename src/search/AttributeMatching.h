#pragma once

#include <array>
#include <cstdint>

#include "state/OptionSettings.h"

namespace korvane {

// The ten attribute boxes in the order the masks are built from them, with their bits.
enum AttributeBox : int {
    kBoxReadOnly,
    kBoxHidden,
    kBoxSystem,
    kBoxArchive,
    kBoxAlias,
    kBoxCompressed,
    kBox256,
    kBox512,
    kBox64,
    kBox128,
    kAttributeBoxCount
};
inline constexpr std::array<int, kAttributeBoxCount> kAttributeBoxBits = {1,    2,   4,   32, 1024,
                                                                          2048, 256, 512, 64, 128};
// The ten bits together; the word of an object is masked to them before it is tested.
inline constexpr int kKnownAttributeBits = 4071;

struct AttributeMasks {
    int intAttribMustHave = 0;
    int intAttribMayHave = 0;
};

// Turns the ten box states (in AttributeBox order) into the two masks.
AttributeMasks BuildSelectedAttributesVariable(const std::array<int, kAttributeBoxCount>& states);

// True when an object with this attribute word passes: it carries no bit outside the allowed
// mask and every required bit. `isFile` false drops the directory bit of a folder's word.
bool DoesObjectMatchAttributesSelected(int word, bool isFile, const AttributeMasks& masks);

// The bits whose presence decides the test (those not left to "either").
int DecidingAttributeBits(const AttributeMasks& masks);

}  // namespace korvane
