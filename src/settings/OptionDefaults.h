#pragma once

#include <QString>

#include <array>

#include "state/OptionSettings.h"

namespace korvane {

// The caption colour of an attribute box for its state, as 0xBBGGRR: blue for unchecked, red
// for ticked, black for grey.
constexpr int AttribCaptionColour(int state) {
    return state == AttribChecked ? 0x0000FF : state == AttribGrey ? 0x000000 : 0xFF0000;
}

// The state a three-state attribute box shows for an attribute state.
constexpr Qt::CheckState AttribCheckState(int state) {
    return state == AttribChecked ? Qt::Checked
           : state == AttribGrey  ? Qt::PartiallyChecked
                                  : Qt::Unchecked;
}

// The user's documents folder, the default of the first default search entry; the home folder
// while there is no documents folder.
QString DefaultDocumentsFolder();

// The values the options take when there is no option file.
void NoFileDefaults(OptionSettings& options);

// Which keys a read of the option file found; KeyMissingDefaults fills in the rest.
struct OptionKeysFound {
    bool blnAutoOptions = false;
    bool blnSkipNTFS = false;
    bool blnErrorLog = false;
    bool blnFileLog = false;
    std::array<bool, 10> attrib{};  // in the order of kAttribOptions
    bool slot0 = false;
    bool sngDefWebSeconds = false;
    bool strDefWebSize = false;
    bool listItems = false;  // any column line at all
};

// The values of the options a read file had no (usable) line for; options whose key-missing
// default is their start value are left alone.
void KeyMissingDefaults(OptionSettings& options, const OptionKeysFound& found);

}  // namespace korvane
