// The options read at start, put into the panels' controls through their typed setters.
#include "app/ui/frmSearch.h"
#include "settings/OptionDefaults.h"
#include "state/AppState.h"

namespace korvane {

namespace {

// The criteria panel's attribute box of each attribute option.
struct AttribBox {
    // This is a pointer to the byte option whose value the box takes. The table of member pointers
    // lets one loop set all ten boxes.
    std::uint8_t OptionSettings::*member;
    int box;
};
constexpr AttribBox kAttribBoxes[] = {
    {&OptionSettings::bytReadOnly, kBoxReadOnly},
    {&OptionSettings::bytHidden, kBoxHidden},
    {&OptionSettings::bytSystem, kBoxSystem},
    {&OptionSettings::bytArchive, kBoxArchive},
    {&OptionSettings::byt64, kBox64},
    {&OptionSettings::byt128, kBox128},
    {&OptionSettings::byt256, kBox256},
    {&OptionSettings::byt512, kBox512},
    {&OptionSettings::bytAlias, kBoxAlias},
    {&OptionSettings::bytCompressed, kBoxCompressed},
};

}  // namespace

void frmSearch::ApplyOptionsToControls() {
    const OptionSettings& options = state_.options;
    const auto& marks = options.readerMarks;

    // Each option is applied only when its flag in readerMarks is set; otherwise the control keeps
    // its current state.
    if (marks.includeSubFoldersEnabled) {
        criteria_->SetIncludeSubFoldersEnabled(options.blnAllowUserSelectSubfolders);
    }
    if (marks.includeSubFoldersValue) {
        criteria_->SetIncludeSubFolders(options.blnDefaultToIncludeSubfolders);
    }
    if (marks.filesVsDirs) {
        criteria_->SelectObjectKind(options.bytFilesVsDirs);
    }
    // The attribute boxes are set from their bytes with no flag check.
    for (const AttribBox& attrib : kAttribBoxes) {
        criteria_->SetAttributeBox(attrib.box, options.*attrib.member);
    }
    // Only the first default search folder goes into the folder box.
    criteria_->SetDirText(options.strDefSearchFolder[0]);

    list_->SetColumnWidths();
    // An intSortOrder of 1 means descending, and every other value ascending.
    const auto order = state_.columns.intSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    list_->SetSortIndicator(state_.columns.intSortKey, order, state_.columns.blnSorted);
}

}  // namespace korvane
