#pragma once

#include <QString>

#include <array>

namespace korvane {

// The user's options, one member per option-file key, named by the key. Before the option file
// is read every option is false, 0 or empty.
struct OptionSettings {
    bool blnAutoMode = false;             // no questions: the safe answer is taken and logged
    bool blnFileLog = false;              // write the action log
    bool blnSkipNTFS = false;             // pass over unreadable folders without asking or logging
    bool blnAllowAll = false;  // Expert Mode
    bool blnListDupsWhenSearchStringsNotExclusive = false;  // list once per matching pattern
    std::array<bool, 27> blnListItems{};  // shown flags of the result-list columns (1 to 24 stored)
};

}  // namespace korvane
